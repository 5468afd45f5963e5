// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/mci/MciParser.h"

#include "mm/MultimediaNumbers.h"

#include <gtest/gtest.h>

using namespace mm;
using namespace mm::mci;

namespace {

// Feeds command strings to the parser alone, with no device or file behind it. A table checks the
// error code of each string and, for strings that parse, the verb and device name; a separate test
// then looks at the values that keywords fill in. Names of files and aliases are plain text here,
// so nothing has to exist for a command to parse.
struct ParseCase {
    const char* command;
    mm::MciError error;
    // Rows that expect an error leave this and the device at their defaults, because the test
    // compares them only when the expected error is 0.
    Verb verb = Verb::Open;
    const char* device = "";
};

// The command in quotes, its tabs written out so that the test's name stays on one line.
void PrintTo(const ParseCase& row, std::ostream* out) {
    *out << '"';
    // Walks to the terminating null, so an empty command prints as a bare pair of quotes.
    for (const char* c = row.command; *c; ++c)
        *out << (*c == '\t' ? std::string("\\t") : std::string(1, *c));
    *out << '"';
}

class ParsesCommand : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsesCommand, GivesVerbAndDeviceOrError) {
    const auto& row = GetParam();
    ParsedCommand parsed;
    EXPECT_EQ(parseCommand(row.command, parsed), row.error) << row.command;
    if (row.error == 0) {
        EXPECT_EQ(parsed.command.verb, row.verb) << row.command;
        EXPECT_EQ(parsed.command.device, row.device) << row.command;
    }
}

// Keywords depend on the verb: to is known to seek and play but is unrecognised after pause, and
// start is a position for seek but a bad integer after play from. Numbers must be whole, unsigned
// and fit in 32 bits: 4294967296 is 2^32, one more than the largest. Repeating a flag and asking
// status for two items at once are separate errors. Runs of blanks and tabs count as one
// separator, and verbs and flags match in any case.
INSTANTIATE_TEST_SUITE_P(
    Commands, ParsesCommand,
    testing::Values(
        ParseCase{"open haru.wav type waveaudio alias WaveFile", 0, Verb::Open, "haru.wav"},
        ParseCase{"open   yoru.mid \t type  sequencer   alias WaveFile  ", 0, Verb::Open,
                  "yoru.mid"},
        ParseCase{"open \"my song.wav\" type waveaudio alias WaveFile", 0, Verb::Open,
                  "my song.wav"},
        ParseCase{"stop  WaveFile", 0, Verb::Stop, "WaveFile"},
        ParseCase{"close WaveFile", 0, Verb::Close, "WaveFile"},
        ParseCase{"PLAY WaveFile NOTIFY", 0, Verb::Play, "WaveFile"},
        ParseCase{"pause WaveFile", 0, Verb::Pause, "WaveFile"},
        ParseCase{"resume WaveFile", 0, Verb::Resume, "WaveFile"},
        ParseCase{"status WaveFile mode", 0, Verb::Status, "WaveFile"},
        ParseCase{"set WaveFile time format milliseconds", 0, Verb::Set, "WaveFile"},
        // A name with a blank, unquoted: its second part is no keyword.
        ParseCase{"open a b.wav type waveaudio alias WaveFile", MCIERR_UNRECOGNIZED_KEYWORD},
        ParseCase{"", MCIERR_MISSING_COMMAND_STRING},
        ParseCase{"   ", MCIERR_MISSING_COMMAND_STRING},
        ParseCase{"jump WaveFile", mm::MCIERR_UNRECOGNIZED_COMMAND},
        ParseCase{"play", MCIERR_MISSING_DEVICE_NAME},
        ParseCase{"open \"never closed.wav type waveaudio", MCIERR_NO_CLOSING_QUOTE},
        ParseCase{"seek WaveFile to", MCIERR_MISSING_PARAMETER},
        ParseCase{"seek WaveFile to -5", MCIERR_BAD_INTEGER},
        ParseCase{"seek WaveFile to 12x", MCIERR_BAD_INTEGER},
        ParseCase{"seek WaveFile to 4294967296", MCIERR_BAD_INTEGER},
        ParseCase{"play WaveFile notify notify", MCIERR_DUPLICATE_FLAGS},
        ParseCase{"status WaveFile position length", MCIERR_FLAGS_NOT_COMPATIBLE},
        ParseCase{"play WaveFile from start", MCIERR_BAD_INTEGER},
        ParseCase{"pause WaveFile to 5", MCIERR_UNRECOGNIZED_KEYWORD},
        ParseCase{"open x.wav alias", MCIERR_MISSING_PARAMETER}));

TEST(MciParser, FillsKeywordValues) {
    ParsedCommand play;
    ASSERT_EQ(parseCommand("play WaveFile from 1500 to 2500 notify wait", play), 0u);
    // Both positions are optional and are dereferenced below, so the test has to end here if
    // either is unset.
    ASSERT_TRUE(play.command.from && play.command.to);
    EXPECT_EQ(play.command.from->milliseconds, 1500);
    EXPECT_EQ(play.command.to->milliseconds, 2500);
    EXPECT_TRUE(play.command.notify);
    EXPECT_TRUE(play.command.wait);

    ParsedCommand open;
    ASSERT_EQ(parseCommand("open \"my song.wav\" type WaveAudio alias Song", open), 0u);
    // The type keeps the capitals it was written with, so whoever compares it has to allow for
    // case.
    EXPECT_EQ(open.command.type, "WaveAudio");
    EXPECT_EQ(open.command.alias, "Song");

    // One keyword, to, yields three kinds of position. END in capitals shows that the words for
    // positions ignore case as well.
    for (auto [text, kind] : {std::pair{"seek WaveFile to start", Position::Kind::Start},
                              std::pair{"seek WaveFile to END", Position::Kind::End},
                              std::pair{"seek WaveFile to 15000", Position::Kind::Milliseconds}}) {
        // A fresh result for each string, so a position left from the round before cannot satisfy
        // the check.
        ParsedCommand seek;
        ASSERT_EQ(parseCommand(text, seek), 0u) << text;
        ASSERT_TRUE(seek.command.to) << text;
        EXPECT_EQ(seek.command.to->kind, kind) << text;
    }
    ParsedCommand seek;
    ASSERT_EQ(parseCommand("seek WaveFile to 15000", seek), 0u);
    EXPECT_EQ(seek.command.to->milliseconds, 15000);

    ParsedCommand set;
    ASSERT_EQ(parseCommand("set WaveFile time format ms", set), 0u);
    // The unit is handed on as written and not turned into its long form; the parser accepts ms
    // without expanding it to milliseconds.
    EXPECT_EQ(set.command.timeFormat, "ms");
}

} // namespace
