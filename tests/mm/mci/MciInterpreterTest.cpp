// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaGenerator.h"
#include "mm/MultimediaNumbers.h"
#include "support/sound/SoundFixture.h"

#include <gtest/gtest.h>

using namespace mm;
using namespace mm::mci;
using testing_support::SoundFixture;

namespace {

// Sends whole command strings to the MCI service and checks what comes back: the error code, the
// status text, the posted completions and the number of open devices. The tests write small media
// files into the fixture's folder, open them by name, and then address the device by its alias or,
// without one, by its file name. Files that are damaged, missing or misnamed go through the same
// path, where a refused open must leave no device behind.
constexpr std::size_t kSecond = SoundFixture::kRate;

class MciInterpreterTest : public testing::Test {
protected:
    // GoogleTest builds the fixture anew for each test, so no device, alias or file carries over
    // from one test to the next.
    SoundFixture sound;
};

// The strings the player sends, for each kind of media: open, position, start, pause, resume,
// then the stop-and-close pair that frees the alias for the next song.
TEST_F(MciInterpreterTest, PlayerCommandStringsSucceedForEveryKindOfMedia) {
    sound.toneWav("haru.wav", 0.5);
    sound.toneMp3("natsu.mp3", 0.5);
    sound.tuneMidi("yoru.mid", 2);
    for (const char* open : {"open haru.wav type waveaudio alias WaveFile",
                             "open natsu.mp3 type mpegvideo alias WaveFile",
                             "open yoru.mid type sequencer alias WaveFile"}) {
        SCOPED_TRACE(open);
        // The commands below all need the alias, so a failed open ends the test here.
        ASSERT_EQ(sound.send(open), 0u);
        EXPECT_EQ(sound.send("seek WaveFile to 0"), 0u);
        EXPECT_EQ(sound.send("play WaveFile notify"), 0u);
        // The mode changes with the command itself; no sound has been rendered yet.
        EXPECT_EQ(sound.status("status WaveFile mode"), "playing");
        sound.advance(kSecond / 10);
        EXPECT_EQ(sound.send("pause WaveFile"), 0u);
        EXPECT_EQ(sound.status("status WaveFile mode"), "paused");
        EXPECT_EQ(sound.send("resume WaveFile"), 0u);
        EXPECT_EQ(sound.send("stop  WaveFile"), 0u);
        EXPECT_EQ(sound.send("close WaveFile"), 0u);
        // Were the device still open, the next round's open would fail because its alias is taken.
        EXPECT_EQ(sound.mci.openDevices(), 0u);
    }
}

// Commands to an alias that is not open report an invalid device name. They neither create a
// device nor post a completion.
TEST_F(MciInterpreterTest, StopAndCloseWithNothingOpenChangeNothing) {
    EXPECT_EQ(sound.send("stop  WaveFile"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(sound.send("close WaveFile"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(sound.send("pause WaveFile"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(sound.mci.openDevices(), 0u);
    EXPECT_TRUE(sound.posted.take().empty());
}

TEST_F(MciInterpreterTest, ReportsPositionLengthAndMode) {
    sound.toneWav("haru.wav", 2.0);
    ASSERT_EQ(sound.send("open haru.wav type waveaudio alias WaveFile"), 0u);
    EXPECT_EQ(sound.send("set WaveFile time format milliseconds"), 0u);
    // Milliseconds is the unit the rest of the test reads and writes, and a refused format leaves
    // it in force: the length below is still 2000.
    EXPECT_EQ(sound.send("set WaveFile time format frames"), MCIERR_BAD_TIME_FORMAT);
    EXPECT_EQ(sound.status("status WaveFile length"), "2000");
    EXPECT_EQ(sound.status("status WaveFile mode"), "stopped");
    ASSERT_EQ(sound.send("seek WaveFile to 500"), 0u);
    EXPECT_EQ(sound.status("status WaveFile position"), "500");
    ASSERT_EQ(sound.send("play WaveFile"), 0u);
    sound.advance(kSecond / 2);
    // Started at 500 ms and played for half a second, which makes 1000 ms.
    EXPECT_EQ(sound.status("status WaveFile position"), "1000");
    EXPECT_EQ(sound.send("seek WaveFile to end"), 0u);
    EXPECT_EQ(sound.status("status WaveFile position"), "2000");
    EXPECT_EQ(sound.send("seek WaveFile to start"), 0u);
    EXPECT_EQ(sound.status("status WaveFile position"), "0");
    // Past the end: reported, and the device waits at its end.
    EXPECT_EQ(sound.send("seek WaveFile to 9000"), MCIERR_OUTOFRANGE);
    EXPECT_EQ(sound.status("status WaveFile position"), "2000");
    // A status command has to name the item it asks for.
    EXPECT_EQ(sound.send("status WaveFile"), MCIERR_MISSING_PARAMETER);
}

TEST_F(MciInterpreterTest, OpenWithoutTypeChoosesByContentAndIsNamedByItsElement) {
    // Content, not the name, decides: a MIDI file with a WAV's name is still MIDI.
    sound.tuneMidi("disguised.wav", 2);
    sound.toneMp3("noextension", 0.3);
    // With neither type nor alias, the content picks the kind of device and the file name becomes
    // the device's name.
    ASSERT_EQ(sound.send("open disguised.wav"), 0u);
    ASSERT_EQ(sound.send("open noextension"), 0u);
    EXPECT_EQ(sound.send("play disguised.wav notify"), 0u);
    EXPECT_EQ(sound.send("play noextension"), 0u);
    // No alias was given: the pair that names WaveFile leaves both open.
    EXPECT_EQ(sound.send("close WaveFile"), MCIERR_INVALID_DEVICE_NAME);
    EXPECT_EQ(sound.mci.openDevices(), 2u);
    // Opening the same name again without an alias gives a different error from reusing an alias,
    // which is MCIERR_DUPLICATE_ALIAS.
    EXPECT_EQ(sound.send("open disguised.wav"), MCIERR_DEVICE_OPEN);
    // Device names match without regard to case.
    EXPECT_EQ(sound.send("close DISGUISED.WAV"), 0u);
    // One device is left at this point, and all closes it without naming it.
    EXPECT_EQ(sound.send("close all"), 0u);
    EXPECT_EQ(sound.mci.openDevices(), 0u);
}

TEST_F(MciInterpreterTest, QuotedNamesMayHoldBlanks) {
    sound.toneWav("my song.wav", 0.2);
    // Unquoted, the name ends at the blank: my becomes the file and song.wav is read as a keyword,
    // which it is not.
    EXPECT_EQ(sound.send("open my song.wav type waveaudio alias WaveFile"),
              MCIERR_UNRECOGNIZED_KEYWORD);
    ASSERT_EQ(sound.send("open \"my song.wav\" type waveaudio alias WaveFile"), 0u);
    EXPECT_EQ(sound.status("status WaveFile length"), "200");
}

TEST_F(MciInterpreterTest, DeviceIdsAreSmallAndReused) {
    sound.toneWav("a.wav", 0.2);
    ASSERT_EQ(sound.send("open a.wav type waveaudio alias First"), 0u);
    ASSERT_EQ(sound.send("open a.wav type waveaudio alias Second"), 0u);
    // The same file may be open under several aliases, but an alias is taken whatever its case:
    // second collides with Second.
    EXPECT_EQ(sound.send("open a.wav type waveaudio alias second"), MCIERR_DUPLICATE_ALIAS);
    ASSERT_EQ(sound.send("close First"), 0u);
    // First had id 1 and Second has id 2. Closing First frees 1, which Third then receives.
    ASSERT_EQ(sound.send("open a.wav type waveaudio alias Third"), 0u);
    ASSERT_EQ(sound.send("play Third notify"), 0u);
    auto posted = sound.runUntilPosted(kSecond);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 1); // the first id was free again
    ASSERT_EQ(sound.send("play Second notify"), 0u);
    posted = sound.runUntilPosted(kSecond);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 2);
}

// Names that cannot be opened, each with the error it gets; none may crash or leave a device.
struct OpenFailure {
    // Shown in the test's name, where the generator at the end of the table replaces blanks and
    // punctuation.
    const char* name;
    const char* command;
    mm::MciError error;
};

void PrintTo(const OpenFailure& row, std::ostream* out) {
    *out << row.name;
}

// Joins the fixture with a table row, so each bad name is tried against a service with nothing
// open.
class OpenFails : public MciInterpreterTest, public testing::WithParamInterface<OpenFailure> {};

// Every row gets the full set of good and spoiled files, then sends its one command. The same
// follow-up checks hold for all rows: no device is open and the alias is unknown.
TEST_P(OpenFails, WithItsError) {
    const auto& row = GetParam();
    sound.toneWav("good.wav", 0.3);
    sound.toneMp3("good.mp3", 0.3);
    sound.tuneMidi("good.mid", 2);
    // Writes a changed copy under a new name and leaves the good file alone. The change must take
    // the bytes by reference, or the copy would be written unspoiled.
    auto spoil = [&](const std::string& from, const std::string& to, auto change) {
        auto bytes = mediagen::readBytes(sound.folder.file(from));
        change(bytes);
        mediagen::writeBytes(sound.folder.file(to), bytes);
    };
    // Twenty bytes are fewer than the 44 of a plain WAV header, so no audio data can follow.
    spoil("good.wav", "header-cut.wav", [](auto& bytes) { bytes.resize(20); });
    // Without its last six bytes the final track is shorter than its chunk header says.
    spoil("good.mid", "cut.mid", [](auto& bytes) { bytes.resize(bytes.size() - 6); });
    // The noise is computed, not random, so a failure repeats. The cast keeps the low eight bits:
    // index 7 gives 7 * 37 + 11 = 270, stored as 14. The file starts with 11, which is not the M
    // of a MIDI header.
    spoil("good.mid", "noise.mid", [](auto& bytes) {
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<std::uint8_t>(index * 37 + 11);
    });
    spoil("good.wav", "noise.wav", [](auto& bytes) {
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<std::uint8_t>(index * 91 + 5);
    });
    // No MPEG frame can begin in this pattern. A frame starts with eleven set bits, but the byte
    // after 255 is always 255 + 13 = 268, stored as 12, whose top bits are clear.
    spoil("good.mp3", "noise.mp3", [](auto& bytes) {
        for (std::size_t index = 0; index < bytes.size(); ++index)
            bytes[index] = static_cast<std::uint8_t>(index * 13 + 1);
    });
    mediagen::writeBytes(sound.folder.file("empty.wav"), {});
    // Both the full name and its first part exist as files, so the error for the unquoted name
    // comes from reading the command and not from a missing file.
    mediagen::writeBytes(sound.folder.file("my song.wav"),
                         mediagen::readBytes(sound.folder.file("good.wav")));
    mediagen::writeBytes(sound.folder.file("my"),
                         mediagen::readBytes(sound.folder.file("good.wav")));
    // A folder with the name of a WAV file counts as a file that was not found.
    std::filesystem::create_directory(sound.folder.path() / "folder.wav");

    EXPECT_EQ(sound.send(row.command), row.error) << row.command;
    EXPECT_EQ(sound.mci.openDevices(), 0u);
    EXPECT_EQ(sound.send("play WaveFile notify"), MCIERR_INVALID_DEVICE_NAME);
}

// Bad content gives MCIERR_INVALID_FILE with or without a type. An unknown type is refused with an
// invalid device name even though the file itself is good.
INSTANTIATE_TEST_SUITE_P(
    BadNames, OpenFails,
    testing::Values(
        OpenFailure{"missing", "open nothere.wav type waveaudio alias WaveFile",
                    mm::MCIERR_FILE_NOT_FOUND},
        OpenFailure{"blank, first part missing", "open a b.wav type waveaudio alias WaveFile",
                    MCIERR_UNRECOGNIZED_KEYWORD},
        OpenFailure{"blank, file exists", "open my song.wav type waveaudio alias WaveFile",
                    MCIERR_UNRECOGNIZED_KEYWORD},
        OpenFailure{"folder", "open folder.wav type waveaudio alias WaveFile",
                    mm::MCIERR_FILE_NOT_FOUND},
        OpenFailure{"empty", "open empty.wav type waveaudio alias WaveFile", MCIERR_INVALID_FILE},
        OpenFailure{"header cut", "open header-cut.wav type waveaudio alias WaveFile",
                    MCIERR_INVALID_FILE},
        OpenFailure{"noise wav", "open noise.wav type waveaudio alias WaveFile",
                    MCIERR_INVALID_FILE},
        OpenFailure{"noise mp3", "open noise.mp3 type mpegvideo alias WaveFile",
                    MCIERR_INVALID_FILE},
        OpenFailure{"cut midi", "open cut.mid type sequencer alias WaveFile", MCIERR_INVALID_FILE},
        OpenFailure{"noise midi", "open noise.mid type sequencer alias WaveFile",
                    MCIERR_INVALID_FILE},
        OpenFailure{"mp3 as midi", "open good.mp3 type sequencer alias WaveFile",
                    MCIERR_INVALID_FILE},
        OpenFailure{"unknown type", "open good.wav type cdaudio alias WaveFile",
                    MCIERR_INVALID_DEVICE_NAME},
        OpenFailure{"noise without type", "open noise.wav", MCIERR_INVALID_FILE}),
    [](const auto& testCase) {
        // GoogleTest accepts only letters, digits and underscores here, so "blank, first part
        // missing" becomes blank__first_part_missing. Two rows must not become equal this way, as
        // test names have to be unique.
        std::string name;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        for (char c : std::string(testCase.param.name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// A file cut short inside its audio data still opens; it plays what it has and completes.
TEST_F(MciInterpreterTest, FilesCutInsideTheirAudioPlayWhatTheyHoldAndComplete) {
    sound.toneWav("whole.wav", 1.0);
    sound.toneMp3("whole.mp3", 1.0);
    for (const char* name : {"whole.wav", "whole.mp3"}) {
        auto bytes = mediagen::readBytes(sound.folder.file(name));
        // Half the file keeps the header at its front, so the file is still recognised while its
        // audio ends early.
        bytes.resize(bytes.size() / 2);
        mediagen::writeBytes(sound.folder.file(std::string("cut-") + name), bytes);
    }
    for (const char* open : {"open cut-whole.wav type waveaudio alias WaveFile",
                             "open cut-whole.mp3 type mpegvideo alias WaveFile"}) {
        SCOPED_TRACE(open);
        ASSERT_EQ(sound.send(open), 0u);
        ASSERT_EQ(sound.send("play WaveFile notify"), 0u);
        // The whole song lasted one second, so two seconds leave ample room for the completion of
        // the cut one.
        auto posted = sound.runUntilPosted(2 * kSecond);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wParam, 1u);
        // Stopping is still accepted after the song has ended by itself.
        EXPECT_EQ(sound.send("stop  WaveFile"), 0u);
        EXPECT_EQ(sound.send("close WaveFile"), 0u);
    }
}

} // namespace
