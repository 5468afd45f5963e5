#include "mm/SoundModule.h"

#include <dlfcn.h>
#include <system_error>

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

} // namespace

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

std::unique_ptr<MciService> loadSoundModule(const std::filesystem::path& path, std::string& error) {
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
    std::unique_ptr<MciService> service(entry->createMciService(programSoundHost(), error));
    return service;
}

std::unique_ptr<MciService> loadProgramSoundModule(std::string& error) {
    std::error_code failed;
    auto program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        error = "cannot tell where the program lies (/proc/self/exe: " + failed.message() + ")";
        return nullptr;
    }
    auto candidates = soundModuleCandidates(program);
    for (const auto& candidate : candidates)
        if (std::filesystem::exists(candidate, failed))
            return loadSoundModule(candidate, error);
    error = "no sound module: " + candidates.front().string() + " does not exist";
    return nullptr;
}

} // namespace mm
