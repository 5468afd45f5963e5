// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Cp932.h"

#include <cerrno>
#include <iconv.h>

namespace text {
namespace {

// One iconv descriptor per conversion; closed on every path.
class Cp932Decoder {
public:
    Cp932Decoder() : m_handle(iconv_open("UTF-8", "CP932")) {}
    ~Cp932Decoder() {
        if (isOpen())
            iconv_close(m_handle);
    }
    Cp932Decoder(const Cp932Decoder&) = delete;
    Cp932Decoder& operator=(const Cp932Decoder&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool isOpen() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    // Decodes as much as it can; stops at the first byte that is not CP932 and says where.
    std::string decode(std::string_view bytes, std::size_t& consumed) {
        std::string out;
        char* in = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPointer = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(m_handle, &in, &inLeft, &outPointer, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
            // E2BIG only says that the 256-byte buffer is full: iconv has moved `in` forward, so
            // the next round goes on with an empty buffer. Any other error leaves `in` at the byte
            // that stopped it.
            if (result == static_cast<std::size_t>(-1) && errno != E2BIG)
                break;
        }
        consumed = bytes.size() - inLeft;
        // Reset the shift state so the next call starts clean.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        return out;
    }

private:
    iconv_t m_handle;
};

} // namespace

bool isCp932LeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
    Cp932Decoder decoder;
    if (!decoder.isOpen())
        return std::nullopt;
    std::size_t consumed = 0;
    std::string text = decoder.decode(bytes, consumed);
    // A lead byte cut off by the end also stays unconsumed, so it fails here as well.
    if (consumed != bytes.size())
        return std::nullopt;
    return text;
}

std::string cp932ToUtf8Replacing(std::string_view bytes, std::string_view replacement) {
    Cp932Decoder decoder;
    std::string text;
    while (!bytes.empty()) {
        std::size_t consumed = 0;
        // Without a converter `consumed` stays 0, so every byte becomes one replacement and the
        // loop still ends.
        if (decoder.isOpen())
            text += decoder.decode(bytes, consumed);
        if (consumed == bytes.size())
            break;
        text += replacement;
        // Drops the decoded part and the one bad byte. With five bytes and the bad one at index 2,
        // consumed is 2, three bytes go, and decoding resumes at index 3.
        bytes.remove_prefix(consumed + 1);
    }
    return text;
}

} // namespace text
