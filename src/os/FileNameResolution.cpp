// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/FileNameResolution.h"

#include "text/Cp932.h"
#include "text/Utf8.h"

#include <algorithm>
#include <dirent.h>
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
        auto [codePoint, length] = text::decodeUtf8(utf8, at);
        if (length == 0) {
            folded += utf8[at++];
            continue;
        }
        text::appendUtf8(folded, foldCodePoint(codePoint));
        at += length;
    }
    return folded;
}

std::optional<std::string> resolveFileName(std::string_view name) {
    std::string exact(name);
    if (exact.empty())
        return std::nullopt;
    if (isRegularFile(exact))
        return exact;

    // Backslashes are replaced only after decoding: a CP932 trail byte may be 0x5C.
    std::vector<std::string> candidates;
    if (text::isValidUtf8(name))
        candidates.push_back(replaceBackslashes(exact));
    if (auto converted = text::cp932ToUtf8(name); converted && *converted != exact)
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
