// SPDX-License-Identifier: GPL-3.0-or-later
#include "mm/MciWords.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Two tables drive the tests of the MCI command splitter and of the verb lookup. Each splitting
// row goes through splitMciWords, and shown turns the resulting words into plain strings to
// compare with the row's list. The verb rows build their words directly, so the lookup is tested
// without the splitter.
struct SplitCase {
    const char* command;
    mm::MciError error;
    std::vector<std::string> words; // a quoted word written with its quotes
};

// Putting the quotes back makes the quoted flag part of the comparison: a quoted empty word shows
// as two quote characters, an unquoted one as an empty string.
std::vector<std::string> shown(const std::vector<mm::MciWord>& words) {
    std::vector<std::string> texts;
    for (const auto& word : words)
        texts.push_back(word.quoted ? '"' + std::string(word.text) + '"' : std::string(word.text));
    return texts;
}

} // namespace

TEST(MciWords, SplitAtBlanksAndKeepQuotedWordsWhole) {
    const std::vector<SplitCase> rows{
        {"play WaveFile notify", 0, {"play", "WaveFile", "notify"}},
        {" \t open\t\ta.wav  ", 0, {"open", "a.wav"}},
        {"open \"my song.wav\" type waveaudio",
         0,
         {"open", "\"my song.wav\"", "type", "waveaudio"}},
        // A quoted word ends at its closing quote even with no blank after it.
        {"open \"a\"b", 0, {"open", "\"a\"", "b"}},
        // A quote inside an unquoted word is part of it.
        {"open a\"b", 0, {"open", "a\"b"}},
        {"close \"\"", 0, {"close", "\"\""}},
        {"stop\nWaveFile", 0, {"stop\nWaveFile"}},
        {"", 0, {}},
        {" \t ", 0, {}},
        {"open \"a.wav", mm::MCIERR_NO_CLOSING_QUOTE, {"open"}},
        {"\"", mm::MCIERR_NO_CLOSING_QUOTE, {}},
    };
    for (const auto& row : rows) {
        // A new vector for each row keeps the words of one command out of the next row's result.
        std::vector<mm::MciWord> words;
        EXPECT_EQ(mm::splitMciWords(row.command, words), row.error) << row.command;
        // Checked for failing rows too: an unclosed quote still leaves the words before it, so
        // `open "a.wav` gives the error and the single word open.
        EXPECT_EQ(shown(words), row.words) << row.command;
    }
}

TEST(MciWords, VerbsAreUnquotedWholeWordsInAnyCase) {
    struct VerbCase {
        mm::MciWord word;
        std::optional<mm::MciVerb> verb;
    };
    const std::vector<VerbCase> rows{
        {{"open"}, mm::MciVerb::Open},
        {{"CLOSE"}, mm::MciVerb::Close},
        {{"Play"}, mm::MciVerb::Play},
        {{"stop"}, mm::MciVerb::Stop},
        {{"pause"}, mm::MciVerb::Pause},
        {{"resume"}, mm::MciVerb::Resume},
        {{"SeEk"}, mm::MciVerb::Seek},
        {{"status"}, mm::MciVerb::Status},
        {{"set"}, mm::MciVerb::Set},
        {{"stop", true}, std::nullopt},
        {{"stops"}, std::nullopt},
        {{"sto"}, std::nullopt},
        {{""}, std::nullopt},
        {{"rewind"}, std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(mm::findMciVerb(row.word), row.verb)
            << (row.word.quoted ? "quoted " : "") << row.word.text;
}
