// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

// Where the places that a name written on Windows may live are read from. The program reads
// them from the environment (environmentPlaces); tests give their own (setPlacesForTesting).
struct WindowsPlaces {
    std::string configHome; // $XDG_CONFIG_HOME, else ~/.config: its sorvanti/drives is the map
    std::string winePrefix; // $WINEPREFIX, else ~/.wine: its dosdevices hold Wine's drive links
    std::string wslRoot;    // /mnt: WSL shows drive C: as /mnt/c
    std::string mountsFile; // /proc/self/mounts
    std::string runtimeDir; // $XDG_RUNTIME_DIR: the desktop's share mounts are in its gvfs
};

WindowsPlaces environmentPlaces();
// The places in use: the test's where one has set them, else the environment's.
WindowsPlaces activePlaces();
// Replaces the environment's places for this process, or goes back to them with nothing.
void setPlacesForTesting(std::optional<WindowsPlaces> places);

// A drive letter or a network share of a name written on Windows, and the name's path under it.
struct WindowsName {
    char drive = 0;                      // 'c' for C:\..., 0 for a network name
    std::string server;                  // "nas" for \\nas\music\...
    std::string share;                   // "music"
    std::vector<std::string> components; // the path under the drive or share, UTF-8
};

// The drive or share a name starts with, or nothing: C:\x, c:/x, \\server\share\x (CP932 names
// are read as CP932, and backslashes are separators only after that).
std::optional<WindowsName> windowsName(std::string_view name);

// One line of the drive map: "C: /media/me/Windows" or "\\nas\music /mnt/nas-music".
struct DriveMapping {
    std::string key;    // as written: "C:" or "\\nas\music"
    std::string folder; // the rest of the line
    int line = 0;
};

struct DriveMap {
    std::string path; // the map file read (it need not exist)
    std::vector<DriveMapping> mappings;
    std::vector<std::string> problems; // "line N: ..." for each line that cannot be read
};

// The user's drive map; a missing file is an empty map.
DriveMap readDriveMap(const WindowsPlaces& places);
// The map file's name as a user types it ("~/.config/sorvanti/drives" under the home folder).
std::string driveMapDisplayName(const std::string& path);

struct Resolution {
    std::optional<std::string> path;
    // For a drive or network name that is not found as written: every place looked in, in order.
    std::vector<std::string> tried;
    bool windowsName = false;
    std::string driveMapFile; // where the user maps a drive, as displayed
};

// The file that a media name from a song list means. The name itself wins when it names a file.
// Otherwise, for lists written on Windows, the name is also tried with its CP932 bytes read as
// UTF-8, with backslashes as separators, and with each path component matched without regard to
// case (when several entries match, the first in byte order). A name that starts with a drive
// letter or a network share is then looked for through the user's drive map; where the map names
// no place for it, through Wine's drive links, WSL's /mnt/c, a mounted Windows volume (for C:),
// a CIFS mount and the desktop's share mounts (for a share); and last, its trailing path under
// `listFolder`, longest first. Lines of the drive map that cannot be read are reported on stderr
// once each, unless the caller only asks again where a song was looked for.
enum class MapProblems { Report, Quiet };
Resolution resolveSongName(std::string_view name, const std::string& listFolder = ".",
                           MapProblems problems = MapProblems::Report);

// resolveSongName(name).path.
std::optional<std::string> resolveFileName(std::string_view name);

// "tried: A, B; map the drive in ~/.config/sorvanti/drives" for a name not found; empty for a name
// found or one without a drive or network share.
std::string describeTried(const Resolution& resolution);

// The same text with letters folded for a case-insensitive comparison (ASCII, Latin-1, Greek,
// Cyrillic and full-width Latin letters); bytes that are not UTF-8 are kept as they are.
std::string foldCase(std::string_view utf8);

} // namespace os
