// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/DialogTemplate.h"

#include <string_view>

// The application's resources: dialog templates, strings, icon and version block.
namespace res {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_PLAYER_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr unsigned IDM_ABOUTBOX = 16;

const ui::DialogTemplate& aboutBoxTemplate();
const ui::DialogTemplate& playerDialogTemplate();

// The string table; empty for ids it does not hold.
std::string_view loadString(int stringId);

struct VersionBlock {
    std::string_view fileVersion;       // "1.0.0.1"
    std::string_view fileVersionString; // "1, 0, 0, 1"
    std::string_view companyName;
    std::string_view fileDescription;
    std::string_view internalName;
    std::string_view legalTrademarks;
    std::string_view originalFilename;
    std::string_view productName;
    std::string_view productVersionString;
};

const VersionBlock& versionBlock();

} // namespace res
