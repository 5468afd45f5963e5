#include "os/FileNameResolution.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <vector>

namespace os {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Decodes one UTF-8 sequence at `at`; returns its length, or 0 when it is not valid UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint) {
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    unsigned char lead = byte(at);
    std::size_t length = lead < 0x80         ? 1
                         : (lead >> 5) == 6  ? 2
                         : (lead >> 4) == 14 ? 3
                         : (lead >> 3) == 30 ? 4
                                             : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        if ((byte(at + index) & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (byte(at + index) & 0x3F);
    }
    return length;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        char32_t ignored;
        auto length = decodeUtf8(text, at, ignored);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

char32_t foldCodePoint(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

std::string replaceBackslashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The first entry of `directory` whose name folds to the same text as `component`.
std::optional<std::string> findIgnoringCase(const std::string& directory,
                                            const std::string& component) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return std::nullopt;
    const std::string wanted = foldCase(component);
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && foldCase(name) == wanted)
            matches.push_back(name);
    }
    ::closedir(listing);
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::string> walkIgnoringCase(const std::string& path) {
    std::string resolved = path.starts_with('/') ? "/" : "";
    std::size_t at = 0;
    while (at <= path.size()) {
        auto slash = path.find('/', at);
        std::string component =
            path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        at = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (component.empty() || component == ".")
            continue;
        std::string directory = resolved.empty() ? "." : resolved;
        std::string exact = resolved + component;
        std::string chosen = component;
        if (component != ".." && !isRegularFile(exact) && !isDirectory(exact)) {
            auto match = findIgnoringCase(directory, component);
            if (!match)
                return std::nullopt;
            chosen = *match;
        }
        resolved += chosen;
        if (at <= path.size())
            resolved += '/';
    }
    if (!isRegularFile(resolved))
        return std::nullopt;
    return resolved;
}

} // namespace

std::string foldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codePoint;
        auto length = decodeUtf8(utf8, at, codePoint);
        if (length == 0) {
            folded += utf8[at++];
            continue;
        }
        appendUtf8(folded, foldCodePoint(codePoint));
        at += length;
    }
    return folded;
}

std::optional<std::string> cp932ToUtf8(std::string_view bytes) {
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string input(bytes);
    std::string output(bytes.size() * 3 + 4, '\0');
    char* in = input.data();
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    std::size_t result = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
}

std::optional<std::string> resolveFileName(std::string_view name) {
    std::string exact(name);
    if (exact.empty())
        return std::nullopt;
    if (isRegularFile(exact))
        return exact;

    // Backslashes are replaced only after decoding: a CP932 trail byte may be 0x5C.
    std::vector<std::string> candidates;
    if (isValidUtf8(name))
        candidates.push_back(replaceBackslashes(exact));
    if (auto converted = cp932ToUtf8(name); converted && *converted != exact)
        candidates.push_back(replaceBackslashes(*converted));
    for (const auto& candidate : candidates) {
        if (isRegularFile(candidate))
            return candidate;
        if (auto found = walkIgnoringCase(candidate))
            return found;
    }
    return std::nullopt;
}

} // namespace os
