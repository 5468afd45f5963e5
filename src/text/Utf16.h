// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-16 as Windows programs write text files ("Unicode" in Notepad), in either byte order.
namespace text {

enum class ByteOrder { LittleEndian, BigEndian };

// The UTF-16 bytes (without their byte-order mark) as UTF-8, or nothing when they are not UTF-16
// (an odd byte at the end, a lone surrogate) or the system cannot convert them.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, ByteOrder order);

// The same conversion piece by piece, for text too long to hold whole: any split of the bytes
// into pieces gives the same UTF-8 as the whole. A code unit or surrogate pair cut by the end of
// a piece waits for the next one.
class Utf16Converter {
public:
    explicit Utf16Converter(ByteOrder order);
    ~Utf16Converter();
    Utf16Converter(const Utf16Converter&) = delete;
    Utf16Converter& operator=(const Utf16Converter&) = delete;

    // Whether the system can convert at all; every other call fails when it cannot.
    bool usable() const { return m_handle != nullptr; }
    // Appends the UTF-8 of the next bytes to `out`. False once the bytes are not UTF-16.
    bool convert(std::string_view bytes, std::string& out);
    // Whether the text ended whole: no code unit or surrogate pair left half given.
    bool finish() const { return usable() && !m_failed && m_pendingBytes == 0; }

private:
    void* m_handle = nullptr;
    bool m_failed = false;
    // At most a surrogate pair less one byte waits between pieces.
    char m_pending[4] = {};
    std::size_t m_pendingBytes = 0;
};

} // namespace text
