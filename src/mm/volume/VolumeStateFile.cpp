// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/volume/VolumeStateFile.h"

#include "os/FileDescriptor.h"
#include "os/RegularFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace mm::volume {
namespace {

// A state file is a dozen bytes; anything much longer is not ours.
constexpr std::size_t kMaxStateBytes = 64;

std::string systemError(const std::string& what, int code) {
    return what + ": " + std::strerror(code);
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        auto written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The name of a save's temporary: hidden, the state file's name, a dot and the six characters
// mkstemp fills in. No user names a file like that; "volume.backup" beside it is the user's.
std::string temporaryPrefix(const std::string& stateName) {
    return "." + stateName + ".";
}

bool isOurTemporaryName(const std::string& name, const std::string& stateName) {
    const std::string prefix = temporaryPrefix(stateName);
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t at = prefix.size(); at < name.size(); ++at) {
        char c = name[at];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

void removeStaleTemporaries(const std::filesystem::path& file,
                            std::filesystem::file_time_type::duration minimumAge) {
    std::error_code code;
    const auto now = std::chrono::system_clock::now();
    const std::string stateName = file.filename().string();
    for (std::filesystem::directory_iterator entry(file.parent_path(), code), end;
         !code && entry != end; entry.increment(code)) {
        std::string name = entry->path().filename().string();
        if (!isOurTemporaryName(name, stateName))
            continue;
        // The entry itself, not what a link leads to: a regular file of this user, untouched for
        // long enough.
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != ::geteuid())
            continue;
        auto written = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_mtim.tv_sec) +
                std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
        if (now - written >= minimumAge)
            ::unlink(entry->path().c_str());
    }
}

std::optional<std::filesystem::path> volumeStateFile(const char* xdgStateHome, const char* home) {
    std::filesystem::path base;
    if (xdgStateHome && *xdgStateHome && std::filesystem::path(xdgStateHome).is_absolute())
        base = xdgStateHome;
    else if (home && *home)
        base = std::filesystem::path(home) / ".local" / "state";
    else
        return std::nullopt;
    return base / "sorvanti" / "volume";
}

std::optional<std::filesystem::path> volumeStateFileFromEnvironment() {
    return volumeStateFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string formatVolumeState(std::uint32_t packed) {
    char line[16];
    std::snprintf(line, sizeof line, "0x%08X\n", packed);
    return line;
}

std::optional<std::uint32_t> parseVolumeState(std::string_view text) {
    auto end = text.find_last_not_of(" \t\r\n");
    text = end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
    if (text.size() != 10 || (text.substr(0, 2) != "0x" && text.substr(0, 2) != "0X"))
        return std::nullopt;
    auto digits = text.substr(2);
    std::uint32_t packed = 0;
    auto [rest, code] = std::from_chars(digits.data(), digits.data() + digits.size(), packed, 16);
    if (code != std::errc{} || rest != digits.data() + digits.size())
        return std::nullopt;
    return packed;
}

StateRead readVolumeState(const std::filesystem::path& file, std::uint32_t& packed,
                          std::string* reason) {
    auto unreadable = [reason](int error) {
        if (reason)
            *reason = os::fileErrorText(error);
        return StateRead::Unreadable;
    };
    // A FIFO or device at the state file must not stop the program before its window shows.
    const os::FileDescriptor owned(os::openRegularFileForReading(file.string()));
    if (!owned.isOpen())
        return errno == ENOENT || errno == ENOTDIR ? StateRead::Missing : unreadable(errno);
    const int descriptor = owned.get();
    char buffer[kMaxStateBytes + 1];
    std::size_t length = 0;
    int readError = 0;
    while (length < sizeof buffer) {
        auto got = ::read(descriptor, buffer + length, sizeof buffer - length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            readError = errno;
        if (got <= 0)
            break;
        length += static_cast<std::size_t>(got);
    }
    if (readError != 0)
        return unreadable(readError);
    if (length > kMaxStateBytes)
        return StateRead::NotUnderstood;
    auto value = parseVolumeState({buffer, length});
    if (!value)
        return StateRead::NotUnderstood;
    packed = *value;
    return StateRead::Read;
}

bool writeVolumeState(const std::filesystem::path& file, std::uint32_t packed, std::string& error) {
    std::error_code code;
    std::filesystem::create_directories(file.parent_path(), code);
    if (code) {
        error = "cannot create " + file.parent_path().string() + ": " + code.message();
        return false;
    }
    std::string temporary =
        (file.parent_path() / (temporaryPrefix(file.filename().string()) + "XXXXXX")).string();
    int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        error = systemError("cannot create a file in " + file.parent_path().string(), errno);
        return false;
    }
    // No fsync: every step of a trackbar drag writes here on the UI thread, and a file cut short
    // by a power loss reads as not understood, which starts at full volume.
    bool written = writeAll(descriptor, formatVolumeState(packed));
    int writeError = errno;
    if (::close(descriptor) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        // The temporary goes; the file keeps what it held.
        error = systemError("cannot write " + file.string(), writeError);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        error = systemError("cannot replace " + file.string(), errno);
        ::unlink(temporary.c_str());
        return false;
    }
    removeStaleTemporaries(file, kStaleTemporaryAge);
    return true;
}

} // namespace mm::volume
