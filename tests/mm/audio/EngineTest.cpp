// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/OutputVolume.h"
#include "mm/SoundStatus.h"
#include "mm/audio/SilentSink.h"
#include "mm/audio/SinkFactory.h"
#include "mm/decode/SynthPool.h"
#include "mm/mci/MciInterpreter.h"
#include "support/sound/SoundFixture.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using testing_support::SoundFixture;

namespace {

// One second of sound, counted in frames at the fixture's rate; the render counts below are
// compared with it.
constexpr std::size_t kSecond = SoundFixture::kRate;

// Media at another rate is resampled to the output rate: it lasts as long as it should.
TEST(Engine, ResamplesOtherRates) {
    SoundFixture sound;
    sound.toneWav("fast.wav", 1.0, 48000);
    sound.toneWav("slow.wav", 1.0, 22050);
    for (const char* name : {"fast.wav", "slow.wav"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(sound.send(std::string("open ") + name + " type waveaudio alias WaveFile"), 0u);
        EXPECT_EQ(sound.status("status WaveFile length"), "1000");
        ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
        std::size_t rendered = 0;
        // Ends at the notification. If none is posted, the bound stops the loop with a count at
        // least a whole second too high, which the check below rejects.
        while (sound.posted.take().empty() && rendered < 2 * kSecond)
            rendered += sound.advance(kSecond);
        // Played frame for frame, slow.wav would end after 22050 frames; only a conversion to the
        // output rate brings both files to one second.
        EXPECT_NEAR(static_cast<double>(rendered), static_cast<double>(kSecond), 64.0);
        float loudest = 0;
        for (float sample : sound.sink->captured())
            loudest = std::max(loudest, std::abs(sample));
        // The right length alone could also be silence, so the tone itself has to be heard.
        EXPECT_GT(loudest, 0.3f);
        // Without this, the second file could pass the loudness check on the first file's samples.
        // The close then frees the alias for the next round.
        sound.sink->clearCaptured();
        ASSERT_EQ(sound.send("close WaveFile"), 0u);
    }
}

TEST(Engine, MidiSoundsAndEndsAfterItsLastNote) {
    SoundFixture sound;
    sound.tuneMidi("tune.mid", 4); // one second of notes
    ASSERT_EQ(sound.send("open tune.mid type sequencer alias WaveFile"), 0u);
    EXPECT_EQ(sound.status("status WaveFile length"), "1000");
    ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
    std::size_t rendered = 0;
    // Quarter-second steps keep the count close to the real end; a whole-second step would blur
    // the bounds checked below.
    while (sound.posted.take().empty() && rendered < 5 * kSecond)
        rendered += sound.advance(kSecond / 4);
    // The release of the last note rings out, for at most a second.
    EXPECT_GE(rendered, kSecond);
    EXPECT_LE(rendered, 2 * kSecond);
    float loudest = 0;
    for (float sample : sound.sink->captured())
        loudest = std::max(loudest, std::abs(sample));
    EXPECT_GT(loudest, 0.01f);
}

// Where the device has no mixer, the wave-out volume is the program's own: every frame the engine
// puts out is scaled by it, each channel by its own word.
TEST(Engine, AppliesTheProgramsOutputVolumeToEachChannel) {
    // The volume outlives this test's objects. A failed ASSERT returns early, and the destructor
    // still restores full volume for the tests that follow.
    struct FullVolumeAfterwards {
        ~FullVolumeAfterwards() { mm::setOutputVolume(mm::kFullVolume); }
    } restore;
    SoundFixture sound;
    sound.toneWav("tone.wav", 0.5);
    // Plays the whole tone once at the given volume and returns its samples by value, so a later
    // clearing leaves them intact. The checks inside are EXPECT because ASSERT returns without a
    // value, which a lambda with a result cannot do.
    auto played = [&](std::uint32_t packed) {
        mm::setOutputVolume(packed);
        sound.sink->clearCaptured();
        EXPECT_EQ(sound.send("open tone.wav type waveaudio alias WaveFile"), 0u);
        EXPECT_EQ(sound.send("play WaveFile notify"), 0u);
        sound.runUntilPosted(kSecond);
        EXPECT_EQ(sound.send("close WaveFile"), 0u);
        return sound.sink->captured();
    };
    auto full = played(mm::kFullVolume);
    float loudest = 0;
    for (float sample : full)
        loudest = std::max(loudest, std::abs(sample));
    // A silent reference would make every scaled comparison below hold trivially.
    ASSERT_GT(loudest, 0.3f);
    struct Row {
        std::uint32_t packed;
        float left;
        float right;
    };
    // The low word is the left channel and the high word the right: 0x4000FFFF leaves the left at
    // 1.0 and scales the right by 16384/65535, about 0.25.
    for (const Row& row : {Row{0x4000FFFFu, 1.0f, 0x4000 / 65535.0f}, Row{0xFFFF0000u, 0.0f, 1.0f},
                           Row{0x00000000u, 0.0f, 0.0f}}) {
        SCOPED_TRACE(row.packed);
        auto scaled = played(row.packed);
        // Volume must not change the length, and the loop below indexes both buffers by the size
        // of the first.
        ASSERT_EQ(scaled.size(), full.size());
        // Samples are interleaved, left then right, so each step covers one frame.
        for (std::size_t at = 0; at < full.size(); at += 2) {
            ASSERT_NEAR(scaled[at], full[at] * row.left, 1e-6f) << at;
            ASSERT_NEAR(scaled[at + 1], full[at + 1] * row.right, 1e-6f) << at;
        }
    }
}

// The silent sink stands in for a missing sound card: it plays in real time, so a short song
// completes on its own. The deadline fails the test instead of hanging it.
TEST(Engine, SilentSinkPlaysInRealTimeAndSaysSo) {
    SoundFixture media; // only for making the file
    media.toneWav("short.wav", 0.2);
    mm::mci::MciInterpreter mci(std::make_unique<mm::audio::SilentSink>());
    EXPECT_EQ(mci.engine().outputStatus(), "silent");
    EXPECT_EQ(mm::soundStatus(), "silent");
    testing_support::PostedMessages posted;
    ASSERT_EQ(mci.sendString("open short.wav type waveaudio alias WaveFile", posted.window()), 0u);
    // Taken before the play is sent, so the measured span covers all of the playing. The check
    // below asks for 150 ms of a 200 ms sound, which leaves some slack.
    auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(mci.sendString("play WaveFile notify", posted.window()), 0u);
    auto messages = posted.waitFor(std::chrono::seconds(10));
    // Has to be an ASSERT, since the next line reads the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u);
    // Not before the sound could have been played.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
}

// A sink that cannot start is replaced by the silent one, which the status then names.
TEST(Engine, FallsBackToSilenceWhenTheDeviceFails) {
    class BrokenSink : public mm::audio::AudioSink {
    public:
        int rate() const override { return 44100; }
        bool start(mm::audio::RenderSource&, std::string& error) override {
            // This text has to come back in both the message on stderr and the output status.
            error = "no card";
            return false;
        }
        void stop() override {}
        std::string describe() const override { return "broken"; }
    };
    // The capture starts before the engine is built because the message is expected from the
    // constructor itself.
    testing::internal::CaptureStderr();
    mm::audio::AudioEngine engine(std::make_unique<BrokenSink>());
    auto said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "sound: no usable sound device (no card); playing silently\n");
    EXPECT_EQ(engine.outputStatus(), "silent: no usable sound device (no card)");
    EXPECT_EQ(engine.sink().describe(), "silent");
}

} // namespace

namespace {

// The fast sink of a program started with SORVANTI_AUDIO_SINK=fast runs by itself: a song
// completes without anyone driving it, long before its real length.
TEST(Engine, FastSinkOnItsOwnCompletesSongs) {
    SoundFixture media;
    media.toneWav("long.wav", 30.0);
    mm::mci::MciInterpreter mci(mm::audio::createSink(mm::audio::SinkKind::Fast));
    testing_support::PostedMessages posted;
    ASSERT_EQ(mci.sendString("open long.wav type waveaudio alias WaveFile", posted.window()), 0u);
    ASSERT_EQ(mci.sendString("play WaveFile notify", posted.window()), 0u);
    // The deadline is shorter than the 30 seconds of sound, so a sink running in real time would
    // fail here.
    auto messages = posted.waitFor(std::chrono::seconds(20));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].wParam, 1u);
    std::string position;
    ASSERT_EQ(mci.sendString("status WaveFile position", position, nullptr), 0u);
    // After completion the position stays at the end: 30.0 seconds are 30000 ms.
    EXPECT_EQ(position, "30000");
}

TEST(Engine, SoundFontFromTheEnvironmentOrTheSystem) {
    const char* saved = std::getenv("SORVANTI_SOUNDFONT");
    // Copied because the later setenv calls may invalidate the pointer that getenv returned.
    std::string keep = saved ? saved : "";
    SoundFixture media;
    media.tuneMidi("not-really.sf2", 1);
    ::setenv("SORVANTI_SOUNDFONT", media.folder.file("not-really.sf2").c_str(), 1);
    // The file holds a MIDI tune under an .sf2 name and its path is still returned, so the lookup
    // does not judge the contents.
    EXPECT_EQ(mm::decode::SynthPool::soundFontPath(), media.folder.file("not-really.sf2"));
    ::setenv("SORVANTI_SOUNDFONT", media.folder.file("missing.sf2").c_str(), 1);
    // A variable naming a missing file yields nothing; it does not fall back to the system path.
    EXPECT_EQ(mm::decode::SynthPool::soundFontPath(), std::nullopt);
    ::unsetenv("SORVANTI_SOUNDFONT");
    EXPECT_EQ(mm::decode::SynthPool::soundFontPath(), "/usr/share/sounds/sf2/default-GM.sf2");
    // If the variable was not set before, it is already unset at this point and needs no
    // restoring.
    if (saved)
        ::setenv("SORVANTI_SOUNDFONT", keep.c_str(), 1);
}

TEST(Engine, SinkChosenByTheEnvironment) {
    struct Row {
        const char* value;
        mm::audio::SinkKind kind;
        bool warns;
    };
    // An unset variable and an unknown name both give Automatic, but only the unknown name warns.
    for (const Row& row : {Row{nullptr, mm::audio::SinkKind::Automatic, false},
                           Row{"pulse", mm::audio::SinkKind::Pulse, false},
                           Row{"sdl", mm::audio::SinkKind::Sdl, false},
                           Row{"silent", mm::audio::SinkKind::Silent, false},
                           Row{"fast", mm::audio::SinkKind::Fast, false},
                           Row{"loud", mm::audio::SinkKind::Automatic, true}}) {
        const char* saved = std::getenv("SORVANTI_AUDIO_SINK");
        std::string keep = saved ? saved : "";
        if (row.value)
            ::setenv("SORVANTI_AUDIO_SINK", row.value, 1);
        else
            ::unsetenv("SORVANTI_AUDIO_SINK");
        testing::internal::CaptureStderr();
        EXPECT_EQ(mm::audio::sinkKindFromEnvironment(), row.kind)
            << (row.value ? row.value : "unset");
        auto said = testing::internal::GetCapturedStderr();
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // the prefix.
        EXPECT_EQ(said.rfind("sound: ", 0) == 0, row.warns) << said;
        // Restored after each row, so the next row saves the original value again. The checks
        // above are EXPECT, so a failed one still gets here.
        if (saved)
            ::setenv("SORVANTI_AUDIO_SINK", keep.c_str(), 1);
        else
            ::unsetenv("SORVANTI_AUDIO_SINK");
    }
}

} // namespace
