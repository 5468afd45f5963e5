// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// The file that a media name from a song list means. The name itself wins when it names a file.
// Otherwise, for lists written on Windows, the name is also tried with its CP932 bytes read as
// UTF-8, with backslashes as separators, and with each path component matched without regard to
// case (when several entries match, the first in byte order). Nothing when no file matches.
std::optional<std::string> resolveFileName(std::string_view name);

// The same text with letters folded for a case-insensitive comparison (ASCII, Latin-1, Greek,
// Cyrillic and full-width Latin letters); bytes that are not UTF-8 are kept as they are.
std::string foldCase(std::string_view utf8);

} // namespace os
