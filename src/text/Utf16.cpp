// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Utf16.h"

#include <cerrno>
#include <iconv.h>

namespace text {

std::optional<std::string> utf16ToUtf8(std::string_view bytes, ByteOrder order) {
    iconv_t handle =
        iconv_open("UTF-8", order == ByteOrder::LittleEndian ? "UTF-16LE" : "UTF-16BE");
    if (handle == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    bool failed = false;
    char buffer[1024];
    while (inLeft > 0 && !failed) {
        char* outPointer = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(handle, &in, &inLeft, &outPointer, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
        // EINVAL (input cut short) and EILSEQ (no UTF-16) both end the conversion unfinished.
        failed = result == static_cast<std::size_t>(-1) && errno != E2BIG;
    }
    iconv_close(handle);
    if (failed)
        return std::nullopt;
    return out;
}

} // namespace text
