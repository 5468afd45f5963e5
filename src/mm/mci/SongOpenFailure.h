// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace mm::mci {

// Why a song did not open: the message box that follows has no room for it, so standard error
// gets one line with the name as the list gives it, every file looked at for it and the reason.
struct SongOpenFailure {
    std::string given;              // the name as the list gives it
    std::vector<std::string> tried; // the files looked at for it, in the order tried
    std::string reason;             // "not found", "not a regular file", "unreadable (...)", ...
    std::string advice;             // what the user can do about it, where there is something
};

// The line, with its line end: sorvanti: song GIVEN: REASON (tried FILE, FILE...)[; ADVICE]
std::string songOpenFailureLine(const SongOpenFailure& failure);

// Writes the line to standard error, or to `out`.
void reportSongOpenFailure(const SongOpenFailure& failure);
void reportSongOpenFailure(const SongOpenFailure& failure, std::ostream& out);

} // namespace mm::mci
