#include "mm/SoundModule.h"

#include "MediaGenerator.h"
#include "mm/MultimediaNumbers.h"
#include "mm/SoundStatus.h"
#include "support/ScopedProcessState.h"
#include "support/SoundFixture.h"
#include "support/TempDirectory.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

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
