// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-16 as Windows programs write text files ("Unicode" in Notepad), in either byte order.
namespace text {

enum class ByteOrder { LittleEndian, BigEndian };

// The UTF-16 bytes (without their byte-order mark) as UTF-8, or nothing when they are not UTF-16
// (an odd byte at the end, a lone surrogate) or the system cannot convert them.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, ByteOrder order);

} // namespace text
