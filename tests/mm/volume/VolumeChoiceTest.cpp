// SPDX-License-Identifier: GPL-3.0-or-later
// Which volume the L and R sliders move: the ALSA mixer where ALSA talks to a card, our own
// stream where ALSA's default device is a sound server's plugin (whose mixer is the whole
// desktop's master volume), and whatever SORVANTI_VOLUME asks for.

#include "mm/volume/MixerVolume.h"
#include "mm/volume/SoftwareVolume.h"
#include "mm/volume/WaveOutVolumeFactory.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using namespace mm::volume;

const AlsaControlDescription kCard{true, false, "hw", "HDA-Intel", "HDA Intel PCH"};
const AlsaControlDescription kPulse{true, true, "pulse", "PulseAudio", "PulseAudio"};
const AlsaControlDescription kPipeWire{true, true, "pipewire", "PipeWire", "PipeWire"};
// Configured for the server, which is not running: the plugin cannot open.
const AlsaControlDescription kPulseDown{false, false, "pulse", "", ""};
// No card and no plugin at all.
const AlsaControlDescription kNothing{false, false, "hw", "", ""};
// An external control plugin that does not say whose it is.
const AlsaControlDescription kUnnamedPlugin{true, true, "", "", ""};
// A card-like control whose driver names the server.
const AlsaControlDescription kNamedOnly{true, false, "hw", "PipeWire", "pw"};

TEST(VolumeChoice, CardServerAndTheUsersChoice) {
    struct Row {
        const char* what;
        std::optional<VolumeBackend> requested;
        AlsaControlDescription control;
        VolumeBackend chosen;
    };
    const Row rows[] = {
        {"a card", std::nullopt, kCard, VolumeBackend::Alsa},
        {"PulseAudio's plugin", std::nullopt, kPulse, VolumeBackend::Software},
        {"PipeWire's plugin", std::nullopt, kPipeWire, VolumeBackend::Software},
        {"PulseAudio configured, not running", std::nullopt, kPulseDown, VolumeBackend::Software},
        {"an external control plugin", std::nullopt, kUnnamedPlugin, VolumeBackend::Software},
        {"a driver named PipeWire", std::nullopt, kNamedOnly, VolumeBackend::Software},
        {"nothing at all", std::nullopt, kNothing, VolumeBackend::Alsa},
        {"alsa asked for on PulseAudio", VolumeBackend::Alsa, kPulse, VolumeBackend::Alsa},
        {"software asked for on a card", VolumeBackend::Software, kCard, VolumeBackend::Software},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        int described = 0;
        auto chosen = chooseVolumeBackend(row.requested, [&] {
            ++described;
            return row.control;
        });
        EXPECT_EQ(chosen, row.chosen);
        // What the user asks for is taken without looking at ALSA.
        EXPECT_EQ(described, row.requested ? 0 : 1);
    }
}

class FakeControl : public MixerControl {
public:
    std::string name() const override { return "Master"; }
    MixerRange range() const override { return {0, 100}; }
    MixerChannels channels() const override { return MixerChannels::Stereo; }
    bool read(MixerLevels& levels) override {
        levels = {100, 100};
        return true;
    }
    bool write(const MixerLevels&) override { return true; }
};

// ALSA as the test describes it; counts the mixers opened.
struct FakeAlsa {
    AlsaControlDescription control;
    bool mixerOpens = true;
    int mixersOpened = 0;

    VolumeSystem system() {
        return {[this] { return control; },
                [this](std::string& error) -> std::unique_ptr<MixerControl> {
                    ++mixersOpened;
                    if (mixerOpens)
                        return std::make_unique<FakeControl>();
                    error = "no mixer on the default card: No such file or directory";
                    return nullptr;
                }};
    }
};

TEST(VolumeChoice, OnASoundServerTheServersMixerIsNeverOpened) {
    FakeAlsa alsa{kPulse};
    testing_support::TempDirectory state;
    std::ostringstream diagnostics;
    auto opened =
        openWaveOutVolume({std::nullopt, state.path() / "volume"}, diagnostics, alsa.system());
    EXPECT_EQ(opened.backend, VolumeBackend::Software);
    EXPECT_NE(dynamic_cast<SoftwareVolume*>(opened.device.get()), nullptr);
    // The quit buttons' restore and every slider write go to our own stream: no mixer to touch.
    EXPECT_EQ(alsa.mixersOpened, 0);
    EXPECT_EQ(opened.status,
              "volume: this program's own stream (ALSA's default device is a sound server)");
    // Nothing to warn about: this is the usual desktop.
    EXPECT_EQ(diagnostics.str(), "");
}

TEST(VolumeChoice, StatusSaysWhichVolumeTheSlidersMove) {
    struct Row {
        const char* what;
        std::optional<VolumeBackend> requested;
        AlsaControlDescription control;
        bool mixerOpens;
        VolumeBackend backend;
        const char* status;
        int mixersOpened;
    };
    const Row rows[] = {
        {"a card", std::nullopt, kCard, true, VolumeBackend::Alsa, "volume: ALSA mixer Master", 1},
        {"a card without a mixer", std::nullopt, kCard, false, VolumeBackend::Software,
         "volume: this program's own stream (no ALSA mixer)", 1},
        {"alsa asked for on PulseAudio", VolumeBackend::Alsa, kPulse, true, VolumeBackend::Alsa,
         "volume: ALSA mixer Master", 1},
        {"software asked for on a card", VolumeBackend::Software, kCard, true,
         VolumeBackend::Software, "volume: this program's own stream (SORVANTI_VOLUME=software)",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        FakeAlsa alsa{row.control, row.mixerOpens};
        std::ostringstream diagnostics;
        auto opened = openWaveOutVolume({row.requested, std::nullopt}, diagnostics, alsa.system());
        EXPECT_EQ(opened.backend, row.backend);
        EXPECT_EQ(opened.status, row.status);
        EXPECT_EQ(alsa.mixersOpened, row.mixersOpened);
        if (row.backend == VolumeBackend::Alsa) {
            EXPECT_NE(dynamic_cast<MixerVolume*>(opened.device.get()), nullptr);
        }
    }
}

} // namespace
