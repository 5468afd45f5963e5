// SPDX-License-Identifier: GPL-3.0-or-later
// The ALSA mixer of this machine's default card, where there is one. The mapping it relies on is
// tested on its own in VolumeMappingTest.

#include "mm/volume/AlsaMixerControl.h"
#include "mm/volume/MixerVolume.h"
#include "mm/volume/WaveOutVolumeFactory.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace mm::volume;

// Runs against the real mixer through one MixerVolume: it reads the packed volume, writes that
// value back and reads again. The name and range are checked first because the control is then
// moved into the MixerVolume and can't be used here afterwards.
TEST(AlsaMixer, WritingTheVolumeItHoldsReadsBackTheSame) {
    std::string error;
    auto control = openAlsaOutputControl(error);
    if (!control)
        GTEST_SKIP() << "no ALSA mixer on this machine (" << error << ")";
    EXPECT_FALSE(control->name().empty());
    EXPECT_LE(control->range().minimum, control->range().maximum);
    MixerVolume volume(std::move(control));
    std::uint32_t before = 0;
    ASSERT_EQ(volume.getVolume(before), mm::MMSYSERR_NOERROR);
    // The same volume again, so the user's mixer is left as it was.
    ASSERT_EQ(volume.setVolume(before), mm::MMSYSERR_NOERROR);
    std::uint32_t after = 0;
    ASSERT_EQ(volume.getVolume(after), mm::MMSYSERR_NOERROR);
    EXPECT_EQ(after, before);
}

// Which branch applies depends on the machine, so the test probes it first and then expects the
// matching backend. The sound server is asked about before the mixer: its control may open as a
// mixer too, yet the software volume must still be chosen.
TEST(VolumeFactory, ChoosesAlsaWhenACardsMixerOpensElseSoftware) {
    std::string error;
    // The control opened here is a temporary, destroyed at the end of this statement, so it is
    // closed again before the factory opens its own.
    bool haveMixer = openAlsaOutputControl(error) != nullptr;
    bool soundServer = isSoundServerControl(describeAlsaDefaultControl());
    std::ostringstream diagnostics;
    auto opened = openWaveOutVolume({std::nullopt, std::nullopt}, diagnostics);
    ASSERT_TRUE(opened.device);
    if (soundServer) {
        EXPECT_EQ(opened.backend, VolumeBackend::Software);
    } else if (haveMixer) {
        EXPECT_EQ(opened.backend, VolumeBackend::Alsa);
    } else {
        EXPECT_EQ(opened.backend, VolumeBackend::Software);
        EXPECT_NE(diagnostics.str().find("using a software volume"), std::string::npos);
    }
}

TEST(VolumeFactory, AskedForAlsaWithoutAMixerFallsBackAndSaysSo) {
    std::string error;
    // The fallback can only be seen where no mixer opens, so a machine that has one skips the
    // test.
    if (openAlsaOutputControl(error))
        GTEST_SKIP() << "this machine has an ALSA mixer";
    std::ostringstream diagnostics;
    auto opened = openWaveOutVolume({VolumeBackend::Alsa, std::nullopt}, diagnostics);
    ASSERT_TRUE(opened.device);
    EXPECT_EQ(opened.backend, VolumeBackend::Software);
    EXPECT_NE(diagnostics.str().find("SORVANTI_VOLUME=alsa"), std::string::npos);
}

TEST(VolumeFactory, SoftwareWhenAskedEvenWithAMixer) {
    std::ostringstream diagnostics;
    auto opened = openWaveOutVolume({VolumeBackend::Software, std::nullopt}, diagnostics);
    ASSERT_TRUE(opened.device);
    EXPECT_EQ(opened.backend, VolumeBackend::Software);
}

// Setting names match exactly and in lower case. An empty or unknown name gives no backend rather
// than a default, which leaves the choice to the caller.
TEST(VolumeFactory, SettingNames) {
    EXPECT_EQ(parseVolumeBackend("alsa"), VolumeBackend::Alsa);
    EXPECT_EQ(parseVolumeBackend("software"), VolumeBackend::Software);
    EXPECT_EQ(parseVolumeBackend("ALSA"), std::nullopt);
    EXPECT_EQ(parseVolumeBackend(""), std::nullopt);
    EXPECT_EQ(parseVolumeBackend("pulse"), std::nullopt);
}

} // namespace
