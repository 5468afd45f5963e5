// SPDX-License-Identifier: GPL-3.0-or-later
#include "os/FileNameResolution.h"

#include "text/Cp932.h"
#include "text/Log.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace os {
namespace {

// Turns a song name as a list spells it, often a Windows path in CP932 or UTF-8, into a file that
// exists on this system. resolveSongName goes from the literal to the guessed: the name's own
// bytes, then each decoding with forward slashes, then a walk that ignores case, and, for drive
// and share names, the folders from placesFor and last the list's own folder. The drive map and
// the mount table are read afresh for each name that gets that far, so changes to them count at
// once. State kept between calls is the places set for testing and the set of map problems already
// reported, each behind its own mutex.
bool isRegularFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// stat follows symbolic links, so a link to a folder counts as one; Wine's dosdevices entries,
// which placesFor offers, are such links.
bool isDirectory(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Maps one capital to one small letter for Latin, Greek, Cyrillic and full-width Latin, and leaves
// every other code point alone. 0xD7 is the multiplication sign in the middle of the Latin-1
// capitals, so it is excepted. For example U+0391 becomes U+03B1.
char32_t foldCodePoint(char32_t c) {
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x391 && c <= 0x3A9) || (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A))
        return c + 0x20;
    // This Cyrillic block lies 0x50 below its small letters, not 0x20: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Works byte by byte, which suits UTF-8: there 0x5C is never part of a longer character.
std::string replaceBackslashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Drops empty components, so "/a//b/" gives "a" and "b". The leading slash is lost too; a caller
// that cares whether the path was absolute must look before splitting.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> components;
    std::size_t at = 0;
    while (at <= path.size()) {
        auto slash = path.find('/', at);
        auto end = slash == std::string::npos ? path.size() : slash;
        if (end > at)
            components.push_back(path.substr(at, end - at));
        // At the last component this steps to size() + 1, which ends the loop; stepping only to
        // size() would repeat for ever.
        at = end + 1;
    }
    return components;
}

std::string joinPath(const std::vector<std::string>& components, std::size_t from = 0) {
    std::string joined;
    for (std::size_t index = from; index < components.size(); ++index)
        joined += (joined.empty() ? "" : "/") + components[index];
    return joined;
}

// The first entry of `directory` whose name folds to the same text as `component`.
std::optional<std::string> findIgnoringCase(const std::string& directory,
                                            const std::string& component) {
    DIR* listing = ::opendir(directory.c_str());
    if (!listing)
        return std::nullopt;
    // Folded once here, since it is compared with every entry of the folder.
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
    // readdir gives entries in no fixed order, so the smallest name in byte order is taken: with
    // "SONG.mp3" and "Song.mp3" both present, the answer is "SONG.mp3" each time.
    return *std::min_element(matches.begin(), matches.end());
}

// Walks `components` down from `start` ("" for the working directory, else a folder ending in
// '/'), each matched exactly or else without regard to case; the file found, or nothing.
std::optional<std::string> walkFrom(std::string resolved,
                                    const std::vector<std::string>& components) {
    for (std::size_t index = 0; index < components.size(); ++index) {
        const std::string& component = components[index];
        if (component == ".")
            continue;
        // opendir needs a name for the working directory, while `resolved` stays empty so that the
        // path returned has no "./" in front.
        std::string directory = resolved.empty() ? "." : resolved;
        std::string exact = resolved + component;
        std::string chosen = component;
        // An exact match wins and saves listing the folder. ".." is passed on as it is, because
        // findIgnoringCase leaves it out of its matches. The choice made at each level is final:
        // if "Music" and "music" both exist, the other one is not tried when the walk fails
        // further down.
        if (component != ".." && !isRegularFile(exact) && !isDirectory(exact)) {
            auto match = findIgnoringCase(directory, component);
            if (!match)
                return std::nullopt;
            // From here on the spelling on disk is used, as the next level has to be opened under
            // its real name.
            chosen = *match;
        }
        resolved += chosen;
        if (index + 1 < components.size())
            resolved += '/';
    }
    // Needed even after every component matched: the last one may be a folder, and with no
    // components at all `resolved` is still just the start.
    if (!isRegularFile(resolved))
        return std::nullopt;
    return resolved;
}

std::optional<std::string> walkIgnoringCase(const std::string& path) {
    return walkFrom(path.starts_with('/') ? "/" : "", splitPath(path));
}

bool equalFolded(std::string_view a, std::string_view b) {
    return foldCase(a) == foldCase(b);
}

// An unset or empty HOME counts as "/", which driveMapDisplayName takes as having no home to
// shorten.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// Takes the variable only when it holds an absolute path; an unset, empty or relative value gives
// the fallback.
std::string variableOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value == '/' ? value : fallback;
}

// Guards testPlaces; hold it for every read and write of that.
std::mutex placesLock;
// While set, activePlaces returns this instead of what the environment says.
std::optional<WindowsPlaces> testPlaces;

// The name's text as this system's file names hold it: UTF-8 as it is, CP932 converted.
std::vector<std::string> decodedCandidates(std::string_view name) {
    std::vector<std::string> candidates;
    if (text::isValidUtf8(name))
        candidates.emplace_back(name);
    // Bytes that are valid UTF-8 may also convert as CP932, so a name can have two readings, UTF-8
    // first. A conversion that changes nothing, as with plain ASCII, is not added twice. When
    // neither reading works the list stays empty.
    if (auto converted = text::cp932ToUtf8(name); converted && *converted != name)
        candidates.push_back(*converted);
    return candidates;
}

// Splits an absolute Windows path: "C:\Music\a.mp3" gives drive 'c' with "Music" and "a.mp3", and
// "\\nas\music\a.mp3" gives server "nas", share "music" and "a.mp3". A drive without a slash after
// the colon, such as "C:a.mp3", is not accepted, as it does not say which folder it starts from.
std::optional<WindowsName> parseWindowsName(const std::string& decoded) {
    std::string path = replaceBackslashes(decoded);
    WindowsName parsed;
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        path[2] == '/') {
        // Lower case here and in parseMapKey lets keyMatches compare letters directly, and fits
        // the folder names placesFor builds. The cast matters because isalpha and tolower are
        // undefined for negative char values.
        parsed.drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        parsed.components = splitPath(path.substr(3));
    } else if (path.starts_with("//") && !path.starts_with("///")) {
        auto parts = splitPath(path.substr(2));
        // \\?\ and \\.\ name devices and long paths, not servers.
        if (parts.size() < 3 || parts[0] == "?" || parts[0] == ".")
            return std::nullopt;
        parsed.server = parts[0];
        parsed.share = parts[1];
        parsed.components.assign(parts.begin() + 2, parts.end());
    } else {
        return std::nullopt;
    }
    // "C:\" alone names a drive but no file.
    if (parsed.components.empty())
        return std::nullopt;
    return parsed;
}

// Holds either a drive letter or a server with a share; drive 0 marks the second kind.
struct MapKey {
    char drive = 0;
    std::string server;
    std::string share;
};

// Accepts "C:", "C:\" and "\\server\share", with either kind of slash. A key stands for a whole
// drive or share, so "C:\Music" is refused.
std::optional<MapKey> parseMapKey(const std::string& key) {
    std::string path = replaceBackslashes(key);
    MapKey parsed;
    if ((path.size() == 2 || (path.size() == 3 && path[2] == '/')) &&
        std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        parsed.drive = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
        return parsed;
    }
    if (!path.starts_with("//"))
        return std::nullopt;
    auto parts = splitPath(path.substr(2));
    if (parts.size() != 2)
        return std::nullopt;
    parsed.server = parts[0];
    parsed.share = parts[1];
    return parsed;
}

bool keyMatches(const MapKey& key, const WindowsName& name) {
    if (name.drive)
        return key.drive == name.drive;
    // The test for no drive comes first, so a share name is never compared with a drive key's
    // empty server and share.
    return !key.drive && equalFolded(key.server, name.server) && equalFolded(key.share, name.share);
}

// Logs each problem once in the life of the process, although the map is read again for name after
// name. The problem text holds the line number and the line, so a line that is edited but still
// wrong is reported anew.
void reportOnce(const DriveMap& map) {
    static std::mutex lock;
    static std::set<std::string> reported;
    std::lock_guard guard(lock);
    for (const auto& problem : map.problems)
        if (reported.insert(map.path + '\n' + problem).second)
            text::programLog(driveMapDisplayName(map.path), ": ", problem);
}

struct Mount {
    std::string device;
    std::string folder;
    std::string type;
};

// The kernel writes blanks, tabs, line feeds and backslashes in mount fields as octal escapes.
std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t at = 0; at < field.size(); ++at) {
        auto octal = [&field](std::size_t index) {
            return field[index] >= '0' && field[index] <= '7';
        };
        // The length test has to come first, as octal() indexes the field without checking.
        if (field[at] == '\\' && at + 3 < field.size() && octal(at + 1) && octal(at + 2) &&
            octal(at + 3)) {
            // "\040" is read as octal 40, which is 32, a blank. The digits were checked above, so
            // stoi does not throw.
            out += static_cast<char>(std::stoi(field.substr(at + 1, 3), nullptr, 8));
            at += 3;
        } else {
            out += field[at];
        }
    }
    return out;
}

// Returns no mounts when the file cannot be opened. Each line is split on blanks before its fields
// are unescaped, so a folder written "/mnt/My\040Music" stays one field.
std::vector<Mount> readMounts(const std::string& file) {
    std::vector<Mount> mounts;
    // The "e" closes the stream's descriptor in any program the process starts.
    FILE* stream = std::fopen(file.c_str(), "re");
    if (!stream)
        return mounts;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, stream) > 0) {
        std::vector<std::string> fields;
        std::string current;
        for (const char* at = line; *at && *at != '\n'; ++at) {
            if (*at == ' ' || *at == '\t') {
                if (!current.empty())
                    fields.push_back(std::move(current));
                // A string that was moved from holds an unspecified value, so it must be cleared
                // before the next field is gathered.
                current.clear();
            } else {
                current += *at;
            }
        }
        if (!current.empty())
            fields.push_back(std::move(current));
        if (fields.size() >= 3)
            mounts.push_back(
                {unescapeMountField(fields[0]), unescapeMountField(fields[1]), fields[2]});
    }
    // getline allocates and grows this one buffer across all calls, so it is freed once, after the
    // loop.
    std::free(line);
    std::fclose(stream);
    return mounts;
}

// gvfs writes characters outside its plain set as %XX in a share folder's name.
std::string unescapePercent(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '%' && at + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[at + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[at + 2]))) {
            // "%2C" becomes 0x2C, a comma. A '%' without two hex digits after it is kept as it
            // stands.
            out += static_cast<char>(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else {
            out += text[at];
        }
    }
    return out;
}

// "smb-share:server=nas,share=music,user=me" names //nas/music.
bool gvfsFolderIsShare(const std::string& entry, const WindowsName& name) {
    constexpr std::string_view kPrefix = "smb-share:";
    if (!entry.starts_with(kPrefix))
        return false;
    std::optional<std::string> server;
    std::optional<std::string> share;
    std::size_t at = kPrefix.size();
    while (at <= entry.size()) {
        auto comma = entry.find(',', at);
        auto end = comma == std::string::npos ? entry.size() : comma;
        auto pair = entry.substr(at, end - at);
        if (auto equals = pair.find('='); equals != std::string::npos) {
            auto key = pair.substr(0, equals);
            // Decoded only after the entry was cut at its commas and equals signs, so an escaped
            // one stays inside the value.
            auto value = unescapePercent(pair.substr(equals + 1));
            if (key == "server")
                server = value;
            else if (key == "share")
                share = value;
        }
        at = end + 1;
    }
    // Both keys must be present, in whatever order they came; others, such as user, are ignored.
    return server && share && equalFolded(*server, name.server) && equalFolded(*share, name.share);
}

// Sorted so that the order of the places tried does not hang on readdir. A folder that cannot be
// opened gives no entries; "." and ".." are left in.
std::vector<std::string> sortedEntries(const std::string& folder) {
    std::vector<std::string> entries;
    if (DIR* listing = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(listing))
            entries.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// fuseblk is what FUSE drivers for block devices report, NTFS ones among them. The type alone does
// not prove a Windows volume, so placesFor also looks for a Windows folder on it.
bool isWindowsVolumeType(const std::string& type) {
    for (const char* known : {"ntfs", "ntfs3", "fuseblk", "vfat", "exfat"})
        if (type == known)
            return true;
    return false;
}

bool isCifsType(const std::string& type) {
    return type == "cifs" || type == "smb3";
}

// Gives walkFrom its start: "/mnt/c" becomes "/mnt/c/" and "/" stays, while "" and "." both become
// "", the working directory.
std::string withSlash(const std::string& folder) {
    if (folder.empty() || folder == ".")
        return "";
    return folder.ends_with('/') ? folder : folder + "/";
}

// The folders that may hold what the drive or share held, in the order they are looked in.
std::vector<std::string> placesFor(const WindowsName& name, const DriveMap& map,
                                   const WindowsPlaces& places) {
    std::vector<std::string> folders;
    // Several lines may map the same drive; all their folders are kept, in file order.
    for (const auto& mapping : map.mappings)
        if (auto key = parseMapKey(mapping.key); key && keyMatches(*key, name))
            folders.push_back(mapping.folder);
    // A mapping replaces the guesses below entirely, even if its folder does not exist at the
    // moment.
    if (!folders.empty())
        return folders;
    const auto mounts = readMounts(places.mountsFile);
    if (name.drive) {
        const std::string letter(1, name.drive);
        folders.push_back(places.winePrefix + "/dosdevices/" + letter + ":");
        folders.push_back(places.wslRoot + "/" + letter);
        // A mount does not tell its Windows drive letter. A volume with a Windows folder at its
        // top is taken for C:; for other letters there is no such sign.
        if (name.drive == 'c')
            for (const auto& mount : mounts)
                if (isWindowsVolumeType(mount.type))
                    if (auto windows = findIgnoringCase(mount.folder, "Windows");
                        windows && isDirectory(withSlash(mount.folder) + *windows))
                        folders.push_back(mount.folder);
    } else {
        for (const auto& mount : mounts) {
            if (!isCifsType(mount.type) || !mount.device.starts_with("//"))
                continue;
            // "//nas/music" loses its two slashes and splits into "nas" and "music", to be
            // compared without regard to case.
            auto parts = splitPath(replaceBackslashes(mount.device.substr(2)));
            if (parts.size() >= 2 && equalFolded(parts[0], name.server) &&
                equalFolded(parts[1], name.share))
                folders.push_back(mount.folder);
        }
        if (!places.runtimeDir.empty()) {
            const std::string gvfs = places.runtimeDir + "/gvfs";
            for (const auto& entry : sortedEntries(gvfs))
                if (gvfsFolderIsShare(entry, name))
                    folders.push_back(gvfs + "/" + entry);
        }
    }
    return folders;
}

// Keeps the first mention and the order, since different readings of a name can lead to the same
// place and the list is shown to the user.
void addTried(std::vector<std::string>& tried, std::string place) {
    if (std::find(tried.begin(), tried.end(), place) == tried.end())
        tried.push_back(std::move(place));
}

} // namespace

WindowsPlaces environmentPlaces() {
    const std::string home = homeFolder();
    WindowsPlaces places;
    places.configHome = variableOr("XDG_CONFIG_HOME", home + "/.config");
    places.winePrefix = variableOr("WINEPREFIX", home + "/.wine");
    places.wslRoot = "/mnt";
    places.mountsFile = "/proc/self/mounts";
    places.runtimeDir = variableOr("XDG_RUNTIME_DIR", "");
    return places;
}

// Returns a copy, so the caller works on without the lock; the environment is read after the lock
// is released.
WindowsPlaces activePlaces() {
    {
        std::lock_guard lock(placesLock);
        if (testPlaces)
            return *testPlaces;
    }
    return environmentPlaces();
}

// Passing nothing goes back to the environment's places.
void setPlacesForTesting(std::optional<WindowsPlaces> places) {
    std::lock_guard lock(placesLock);
    testPlaces = std::move(places);
}

// Judges the text alone, without touching the disk; the UTF-8 reading is preferred when both
// parse.
std::optional<WindowsName> windowsName(std::string_view name) {
    for (const auto& candidate : decodedCandidates(name))
        if (auto parsed = parseWindowsName(candidate))
            return parsed;
    return std::nullopt;
}

// Each line is a key, blanks, and a folder that runs to the end of the line and so may hold blanks
// itself. A file that cannot be opened gives an empty map, but with its path set, which
// describeTried's advice needs.
DriveMap readDriveMap(const WindowsPlaces& places) {
    DriveMap map;
    map.path = places.configHome + "/sorvanti/drives";
    FILE* stream = std::fopen(map.path.c_str(), "re");
    if (!stream)
        return map;
    char* buffer = nullptr;
    std::size_t capacity = 0;
    int number = 0;
    ssize_t length = 0;
    while ((length = ::getline(&buffer, &capacity, stream)) > 0) {
        // Counted before blank lines and comments are skipped, so the number in a message is the
        // one an editor shows.
        ++number;
        std::string line(buffer, static_cast<std::size_t>(length));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        auto keyEnd = line.find_first_of(" \t", start);
        // Without a blank after the key, npos as the length takes the rest of the line; the folder
        // then stays empty and the line ends up among the problems.
        std::string key = line.substr(start, keyEnd == std::string::npos ? keyEnd : keyEnd - start);
        std::string folder;
        if (keyEnd != std::string::npos) {
            auto folderStart = line.find_first_not_of(" \t", keyEnd);
            if (folderStart != std::string::npos) {
                folder = line.substr(folderStart);
                folder.erase(folder.find_last_not_of(" \t") + 1);
            }
        }
        // substr(1) keeps the slash: "~/Music" becomes the home folder followed by "/Music".
        if (folder.starts_with("~/"))
            folder = homeFolder() + folder.substr(1);
        // A bad line is noted and passed over, and the lines after it still count. Folders must be
        // absolute, so a mapping does not depend on the working directory.
        if (!parseMapKey(key) || folder.empty() || !folder.starts_with('/')) {
            map.problems.push_back(
                "line " + std::to_string(number) +
                " is not \"C: /folder\" or \"\\\\server\\share /folder\": " + line.substr(start));
            continue;
        }
        map.mappings.push_back({key, folder, number});
    }
    std::free(buffer);
    std::fclose(stream);
    return map;
}

std::string driveMapDisplayName(const std::string& path) {
    const std::string home = homeFolder();
    // The slash is part of the comparison so that "/home/me2/x" is not shortened when home is
    // "/home/me".
    if (home != "/" && path.starts_with(home + "/"))
        return "~" + path.substr(home.size());
    return path;
}

std::string foldCase(std::string_view utf8) {
    std::string folded;
    folded.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        auto [codePoint, length] = text::decodeUtf8(utf8, at);
        // A byte that does not decode is copied unchanged and stepped over alone; without that
        // step the loop would never end.
        if (length == 0) {
            folded += utf8[at++];
            continue;
        }
        text::appendUtf8(folded, foldCodePoint(codePoint));
        at += length;
    }
    return folded;
}

// Returns at the first file found. With no file, `path` stays unset, and for a Windows name
// `tried` lists the places that were looked in, for describeTried.
Resolution resolveSongName(std::string_view name, const std::string& listFolder,
                           MapProblems problems) {
    Resolution resolution;
    std::string exact(name);
    if (exact.empty())
        return resolution;
    // The raw bytes come first, so a file whose name on disk really holds CP932 bytes or a
    // backslash is found as it is.
    if (isRegularFile(exact)) {
        resolution.path = exact;
        return resolution;
    }

    // Backslashes are replaced only after decoding: a CP932 trail byte may be 0x5C.
    const auto decoded = decodedCandidates(name);
    // One reading is tried both exactly and without case before the next one begins. Relative
    // names are looked up from the working directory here, not from listFolder.
    for (const auto& candidate : decoded) {
        auto path = replaceBackslashes(candidate);
        if (isRegularFile(path)) {
            resolution.path = path;
            return resolution;
        }
        if (auto found = walkIgnoringCase(path)) {
            resolution.path = found;
            return resolution;
        }
    }

    std::vector<WindowsName> names;
    for (const auto& candidate : decoded)
        if (auto parsed = parseWindowsName(candidate))
            names.push_back(*parsed);
    // Leaves windowsName false, so describeTried stays silent about names that no drive mapping
    // could help.
    if (names.empty())
        return resolution;
    resolution.windowsName = true;
    const WindowsPlaces places = activePlaces();
    const DriveMap map = readDriveMap(places);
    if (problems == MapProblems::Report)
        reportOnce(map);
    resolution.driveMapFile = driveMapDisplayName(map.path);

    for (const auto& windows : names) {
        for (const auto& folder : placesFor(windows, map, places)) {
            // A guessed folder that is not there is not listed as tried.
            if (!isDirectory(folder))
                continue;
            addTried(resolution.tried, withSlash(folder) + joinPath(windows.components));
            if (auto found = walkFrom(withSlash(folder), windows.components)) {
                resolution.path = found;
                return resolution;
            }
        }
    }
    // The moved folder: the music copied beside the list, with or without its upper folders.
    for (const auto& windows : names) {
        auto trailing = windows.components;
        if (!windows.share.empty())
            trailing.insert(trailing.begin(), windows.share);
        // Drops one leading folder at a time, longest path first: for "\\nas\music\Rock\a.mp3" it
        // looks for "music/Rock/a.mp3", then "Rock/a.mp3", then "a.mp3" under the list's folder.
        // The fuller match thus wins over a file that merely has the same name.
        for (std::size_t from = 0; from < trailing.size(); ++from) {
            std::vector<std::string> rest(trailing.begin() + static_cast<long>(from),
                                          trailing.end());
            addTried(resolution.tried, withSlash(listFolder) + joinPath(rest));
            if (auto found = walkFrom(withSlash(listFolder), rest)) {
                resolution.path = found;
                return resolution;
            }
        }
    }
    return resolution;
}

std::optional<std::string> resolveFileName(std::string_view name) {
    return resolveSongName(name).path;
}

// Gives text such as "tried: /mnt/c/Music/a.mp3, Music/a.mp3; map the drive in
// ~/.config/sorvanti/drives", and nothing when the file was found or the name was not a Windows
// one.
std::string describeTried(const Resolution& resolution) {
    if (resolution.path || !resolution.windowsName)
        return {};
    std::string text = "tried: ";
    for (std::size_t index = 0; index < resolution.tried.size(); ++index)
        text += (index ? ", " : "") + resolution.tried[index];
    return text + "; map the drive in " + resolution.driveMapFile;
}

} // namespace os
