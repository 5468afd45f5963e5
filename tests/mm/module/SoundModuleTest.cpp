// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/SoundModule.h"

#include "MediaGenerator.h"
#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "support/ScopedProcessState.h"
#include "support/TempDirectory.h"
#include "support/sound/SoundFixture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ScopedEnvironmentVariable;

// The module this build makes, the one the desktop program of the build tree loads, on this
// program's host table as the desktop program gives it.
TEST(SoundModule, TheProgramFindsTheBuiltModuleWhichPlaysWithTheProgramsCore) {
    ScopedEnvironmentVariable sink("SORVANTI_AUDIO_SINK", "fast");
    ScopedEnvironmentVariable noSoundFont("SORVANTI_SOUNDFONT", "/nonexistent/none.sf2");
    testing_support::TempDirectory directory;
    testing_support::ScopedWorkingDirectory inDirectory(directory.path());
    ASSERT_TRUE(mediagen::writeWav(directory.file("tone.wav"),
                                   mediagen::sweep(0.25, 44100, 300, 600), 44100));
    mm::setSoundStatus("");

    std::string error;
    auto mci = mm::loadProgramSoundModule(error);
    ASSERT_NE(mci, nullptr) << error;
    // The module's engine told the program's own sound status, which the about box shows.
    EXPECT_EQ(mm::soundStatus(), "fast (no sound)");
    // And the SoundFont it could not find, through the same table.
    EXPECT_EQ(mm::soundFontStatus(), "MIDI: cannot read the SoundFont /nonexistent/none.sf2 named "
                                     "by SORVANTI_SOUNDFONT: No such file or directory");
    // Names are resolved by the program's file name resolution.
    EXPECT_EQ(mci->sendString("open missing.wav alias WaveFile", nullptr),
              mm::MCIERR_FILE_NOT_FOUND);

    testing_support::PostedMessages posted;
    EXPECT_EQ(mci->sendString("open TONE.WAV type waveaudio alias WaveFile", nullptr), 0u);
    EXPECT_EQ(mci->sendString("play WaveFile notify", posted.window()), 0u);
    auto messages = posted.waitFor(std::chrono::seconds(20));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, mm::MM_MCINOTIFY);
    EXPECT_EQ(messages[0].wParam, mm::MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(mci->sendString("close WaveFile", nullptr), 0u);
    mci.reset();
    mm::setSoundStatus("");
    mm::setSoundFontStatus("");
}

TEST(SoundModule, FilesThatAreNotTheModuleAreRefusedWithTheReason) {
    testing_support::TempDirectory directory;
    auto text = directory.write("sorvanti-sound.so", "not a shared object\n");
    for (const auto& path : {directory.file("missing.so"), text}) {
        std::string error;
        EXPECT_EQ(mm::loadSoundModule(path, error), nullptr) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
}

// The module copied into a folder of the test, with the given modes and owner.
TEST(SoundModule, AModuleOthersCouldHaveWrittenIsRefusedBeforeItIsOpened) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t moduleMode;
        bool otherOwner;
        const char* reason; // empty: trusted
    };
    const Case cases[] = {
        {"private", 0755, 0644, false, ""},
        {"folder_writable_by_others", 0777, 0644, false, "is writable by others"},
        {"folder_writable_by_group", 0775, 0644, false, "is writable by its group"},
        {"module_writable_by_group", 0755, 0664, false, "is writable by its group"},
        {"module_of_another_user", 0755, 0644, true, "belongs to another user (uid 4242)"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        testing_support::TempDirectory directory;
        auto folder = directory.path() / "lib";
        fs::create_directory(folder);
        auto module = folder / mm::kSoundModuleFileName;
        fs::copy_file(SORVANTI_SOUND_MODULE, module);
        ASSERT_EQ(::chmod(module.c_str(), test.moduleMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), test.folderMode), 0);
        if (test.otherOwner && ::lchown(module.c_str(), 4242, 4242) != 0)
            GTEST_SKIP() << "only root can give a file to another user";
        // A symbolic link from a private folder leads to the same checks.
        auto link = directory.path() / "link.so";
        fs::create_symlink(module, link);
        for (const auto& path : {module, link}) {
            auto reason = mm::untrustedSoundModule(path);
            if (*test.reason == '\0') {
                EXPECT_EQ(reason, std::nullopt) << *reason;
                continue;
            }
            ASSERT_TRUE(reason) << path;
            EXPECT_NE(reason->find(test.reason), std::string::npos) << *reason;
            std::string error;
            EXPECT_EQ(mm::loadSoundModule(path, error), nullptr);
            EXPECT_EQ(error, "the sound module is not loaded: " + *reason);
        }
    }
}

// Whoever may rename a folder above the module's may put another module in its place: every folder
// up to the root counts, unless it has the sticky bit, which lets others add names but not rename
// or remove ours.
TEST(SoundModule, EveryFolderUpToTheRootIsCheckedAndOnlyASharedFolderWithoutStickyBitRefuses) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        mode_t parentMode;  // of the folder above the module's own
        const char* reason; // empty: trusted
    };
    const Case cases[] = {
        {"parent_writable_by_others", 0777, "shared is writable by others"},
        {"parent_writable_by_group", 0775, "shared is writable by its group"},
        {"parent_sticky_and_writable_by_all", 01777, ""},
        {"parent_private", 0755, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        testing_support::TempDirectory directory;
        auto parent = directory.path() / "shared";
        auto folder = parent / "deep" / "lib";
        fs::create_directories(folder);
        auto module = folder / mm::kSoundModuleFileName;
        fs::copy_file(SORVANTI_SOUND_MODULE, module);
        ASSERT_EQ(::chmod(module.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0755), 0);
        ASSERT_EQ(::chmod(parent.c_str(), test.parentMode), 0);
        // Reached directly, and through a link from a private folder.
        auto link = directory.path() / "link.so";
        fs::create_symlink(module, link);
        for (const auto& path : {module, link}) {
            auto reason = mm::untrustedSoundModule(path);
            if (*test.reason == '\0') {
                EXPECT_EQ(reason, std::nullopt) << *reason;
                continue;
            }
            ASSERT_TRUE(reason) << path;
            EXPECT_NE(reason->find(test.reason), std::string::npos) << *reason;
            std::string error;
            EXPECT_EQ(mm::loadSoundModule(path, error), nullptr);
            EXPECT_EQ(error, "the sound module is not loaded: " + *reason);
        }
        // A link that lies in the shared folder is refused whatever it leads to.
        if (*test.reason != '\0') {
            auto sharedLink = parent / "link.so";
            fs::create_symlink(module, sharedLink);
            EXPECT_TRUE(mm::untrustedSoundModule(sharedLink));
        }
    }
}

// Modules of another build: the interface number is checked first, then the version.
TEST(SoundModule, AModuleOfAnotherInterfaceOrVersionIsRefusedWithTheReason) {
    struct Case {
        const char* module;
        std::string reason;
    };
    const Case cases[] = {
        {SORVANTI_OTHER_ABI_MODULE, "has module interface " +
                                        std::to_string(mm::kSoundModuleAbi + 1) + ", the program " +
                                        std::to_string(mm::kSoundModuleAbi)},
        {SORVANTI_OTHER_VERSION_MODULE, "was built for another version of the program"},
    };
    for (const auto& test : cases) {
        std::string error;
        EXPECT_EQ(mm::loadSoundModule(test.module, error), nullptr) << test.module;
        EXPECT_NE(error.find(test.module), std::string::npos) << error;
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
    }
}

TEST(SoundModule, OnlyAProgramOfTheBuildTreeLooksForTheTreesModule) {
    auto installed = mm::soundModuleCandidates("/opt/sorvanti/bin/sorvanti");
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].filename(), "sorvanti-sound.so");
    EXPECT_EQ(installed[0].parent_path().filename(), "sorvanti");
    EXPECT_EQ(*installed[0].begin(), "/");
    EXPECT_EQ(*std::next(installed[0].begin()), "opt");
    EXPECT_EQ(*std::next(installed[0].begin(), 2), "sorvanti");

    auto built = mm::soundModuleCandidates(std::filesystem::read_symlink("/proc/self/exe"));
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[1], std::filesystem::path(SORVANTI_SOUND_MODULE));
}

} // namespace
