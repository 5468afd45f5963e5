#include "ui/DisplayText.h"

#include "account/EventLog.h"

#include <cerrno>
#include <iconv.h>

namespace ui {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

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

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
    Cp932Decoder decoder;
    if (!decoder.isOpen())
        return std::nullopt;
    std::size_t consumed = 0;
    std::string text = decoder.decode(bytes, consumed);
    if (consumed != bytes.size())
        return std::nullopt;
    return text;
}

std::string displayText(std::string_view bytes) {
    if (account::isValidUtf8(bytes))
        return std::string(bytes);
    Cp932Decoder decoder;
    std::string shown;
    while (!bytes.empty()) {
        std::size_t consumed = 0;
        if (decoder.isOpen())
            shown += decoder.decode(bytes, consumed);
        if (consumed == bytes.size())
            break;
        // A byte that starts no CP932 character: show it as unknown and go on after it.
        shown += kReplacement;
        bytes.remove_prefix(consumed + 1);
    }
    return shown;
}

} // namespace ui
