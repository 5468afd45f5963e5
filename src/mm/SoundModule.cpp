// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundModule.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// Set by the build: the program's version, where the installed module lies relative to the
// installed program, and the build tree with the module it builds.
#ifndef SORVANTI_VERSION
#error "SORVANTI_VERSION must be defined by the build"
#endif
#ifndef SORVANTI_SOUND_MODULE_RELATIVE_DIR
#error "SORVANTI_SOUND_MODULE_RELATIVE_DIR must be defined by the build"
#endif
#ifndef SORVANTI_BUILD_DIR
#error "SORVANTI_BUILD_DIR must be defined by the build"
#endif
#ifndef SORVANTI_BUILD_SOUND_MODULE
#error "SORVANTI_BUILD_SOUND_MODULE must be defined by the build"
#endif

namespace mm {
namespace {

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Why the file or folder could be changed by someone other than root or this user, if it could.
// A folder that others may write to but that has the sticky bit (/tmp) lets them add names, not
// rename or remove ours, so it is passed.
std::optional<std::string> writableByOthers(const std::filesystem::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return path.string() + ": " + std::system_category().message(errno);
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        return path.string() + " belongs to another user (uid " + std::to_string(status.st_uid) +
               ")";
    const bool sticky = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)
        return path.string() + " is writable by " +
               ((status.st_mode & S_IWOTH) != 0 ? "others" : "its group");
    return std::nullopt;
}

// The folder and every folder above it up to the root: whoever may rename any of them may put
// another module in our module's place.
std::optional<std::string> folderChainWritableByOthers(const std::filesystem::path& folder) {
    for (auto at = folder;; at = at.parent_path()) {
        if (auto reason = writableByOthers(at))
            return reason;
        if (at == at.parent_path() || at.parent_path().empty())
            return std::nullopt;
    }
}

} // namespace

std::optional<std::string> untrustedSoundModule(const std::filesystem::path& path) {
    std::error_code failed;
    auto resolved = std::filesystem::canonical(path, failed);
    if (failed)
        return path.string() + ": " + failed.message();
    // The folders of the name as given (where a link to the module may lie) and of the file it
    // leads to, each up to the root, and then the file.
    auto given = std::filesystem::absolute(path, failed).lexically_normal();
    if (failed)
        return path.string() + ": " + failed.message();
    for (const auto& folder : {given.parent_path(), resolved.parent_path()})
        if (auto reason = folderChainWritableByOthers(folder))
            return reason;
    return writableByOthers(resolved);
}

std::vector<std::filesystem::path> soundModuleCandidates(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> candidates;
    candidates.push_back(
        (program.parent_path() / SORVANTI_SOUND_MODULE_RELATIVE_DIR / kSoundModuleFileName)
            .lexically_normal());
    // Only a program of this build tree uses the tree's module: an installed program never
    // reaches into a build folder that happens to exist on the machine.
    std::error_code ignored;
    auto buildTree = std::filesystem::weakly_canonical(SORVANTI_BUILD_DIR, ignored);
    if (!buildTree.empty() && isInside(program.lexically_normal(), buildTree))
        candidates.emplace_back(SORVANTI_BUILD_SOUND_MODULE);
    return candidates;
}

namespace {

// The module's entry, once the module is trusted, loaded and of this build; nothing, with the
// reason in `error`, otherwise.
const SoundModuleEntry* openSoundModule(const std::filesystem::path& path, std::string& error) {
    if (auto reason = untrustedSoundModule(path)) {
        error = "the sound module is not loaded: " + *reason;
        return nullptr;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = "cannot load the sound module " + (reason ? std::string(reason) : path.string());
        return nullptr;
    }
    const auto* entry = static_cast<const SoundModuleEntry*>(dlsym(handle, kSoundModuleEntryName));
    std::string refusal;
    if (!entry)
        refusal = " is not a sound module of this program";
    else if (entry->abi != kSoundModuleAbi)
        refusal = " has module interface " + std::to_string(entry->abi) + ", the program " +
                  std::to_string(kSoundModuleAbi);
    else if (!entry->version || std::string(entry->version) != SORVANTI_VERSION)
        refusal = " was built for another version of the program";
    if (!refusal.empty()) {
        error = path.string() + refusal;
        dlclose(handle);
        return nullptr;
    }
    // The module stays loaded for the life of the process: its threads and the SoundFont kept
    // in memory outlive any one service.
    return entry;
}

const SoundModuleEntry* openProgramSoundModule(std::string& error) {
    std::error_code failed;
    auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot tell where the program lies (/proc/self/exe: " + failed.message() + ")";
        return nullptr;
    }
    auto candidates = soundModuleCandidates(program);
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate, failed))
            return openSoundModule(candidate, error);
    error = "no sound module: " + candidates.front().string() + " does not exist";
    return nullptr;
}

} // namespace

std::unique_ptr<MciService> loadSoundModule(const std::filesystem::path& path, std::string& error) {
    const auto* entry = openSoundModule(path, error);
    if (!entry)
        return nullptr;
    return std::unique_ptr<MciService>(entry->createMciService(programSoundHost(), error));
}

std::unique_ptr<MciService> loadProgramSoundModule(std::string& error) {
    const auto* entry = openProgramSoundModule(error);
    if (!entry)
        return nullptr;
    return std::unique_ptr<MciService>(entry->createMciService(programSoundHost(), error));
}

SongProber loadProgramSongProber(std::string& error) {
    const auto* entry = openProgramSoundModule(error);
    if (!entry)
        return nullptr;
    return [probe = entry->probeSong](const std::string& path, const std::string& deviceType) {
        SongProbe result;
        probe(path.c_str(), deviceType.c_str(), &result);
        return result;
    };
}

} // namespace mm
