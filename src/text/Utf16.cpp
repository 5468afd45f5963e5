// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf16.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace text {
namespace {

iconv_t handleOf(void* handle) {
    return static_cast<iconv_t>(handle);
}

// Converts as much of the input as iconv can take; stops at a code unit cut short (EINVAL),
// leaving it in the input, or at bytes that are no UTF-16 (EILSEQ, false).
bool convertWhatIsWhole(iconv_t handle, char*& in, std::size_t& inLeft, std::string& out) {
    char buffer[4096];
    while (inLeft > 0) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(handle, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        return errno == EINVAL;
    }
    return true;
}

} // namespace

std::optional<std::string> utf16ToUtf8(std::string_view bytes, ByteOrder order) {
    Utf16Converter converter(order);
    std::string out;
    if (!converter.convert(bytes, out) || !converter.finish())
        return std::nullopt;
    return out;
}

Utf16Converter::Utf16Converter(ByteOrder order) {
    iconv_t handle =
        iconv_open("UTF-8", order == ByteOrder::LittleEndian ? "UTF-16LE" : "UTF-16BE");
    if (handle != reinterpret_cast<iconv_t>(-1))
        m_handle = handle;
}

Utf16Converter::~Utf16Converter() {
    if (m_handle)
        iconv_close(handleOf(m_handle));
}

bool Utf16Converter::convert(std::string_view bytes, std::string& out) {
    if (!m_handle || m_failed)
        return false;
    // First the bytes left over from the last piece, completed from this one.
    while (m_pendingBytes > 0 && !bytes.empty()) {
        const std::size_t taken = std::min(sizeof m_pending - m_pendingBytes, bytes.size());
        std::copy_n(bytes.data(), taken, m_pending + m_pendingBytes);
        char* in = m_pending;
        std::size_t inLeft = m_pendingBytes + taken;
        if (!convertWhatIsWhole(handleOf(m_handle), in, inLeft, out)) {
            m_failed = true;
            return false;
        }
        const std::size_t used = m_pendingBytes + taken - inLeft;
        if (used < m_pendingBytes) {
            // Still cut short: all of this piece went into the pending bytes.
            m_pendingBytes += taken;
            bytes.remove_prefix(taken);
            continue;
        }
        bytes.remove_prefix(used - m_pendingBytes);
        m_pendingBytes = 0;
    }
    if (m_pendingBytes > 0)
        return true; // the whole piece is waiting with them
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    if (!convertWhatIsWhole(handleOf(m_handle), in, inLeft, out)) {
        m_failed = true;
        return false;
    }
    std::copy_n(in, inLeft, m_pending);
    m_pendingBytes = inLeft;
    return true;
}

} // namespace text
