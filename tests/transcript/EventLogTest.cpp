// SPDX-License-Identifier: GPL-3.0-or-later
#include "transcript/EventLog.h"

#include <gtest/gtest.h>

namespace {

TEST(Quoted, EscapesQuotesBackslashesAndInvalidBytes) {
    EXPECT_EQ(transcript::quoted("plain"), "\"plain\"");
    EXPECT_EQ(transcript::quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(transcript::quoted("うた.txt"), "\"うた.txt\"");
    // "うた" in code page 932.
    EXPECT_EQ(transcript::quoted("\x82\xA4\x82\xBD.wav"), "\"\\x82\\xA4\\x82\\xBD.wav\"");
    // A sequence cut short, an overlong form and a surrogate are not UTF-8.
    EXPECT_EQ(transcript::quoted("\xE3\x81"), "\"\\xE3\\x81\"");
    EXPECT_EQ(transcript::quoted("\xC0\xAF"), "\"\\xC0\\xAF\"");
    EXPECT_EQ(transcript::quoted("\xED\xA0\x80"), "\"\\xED\\xA0\\x80\"");
}

TEST(EventLog, TakeReturnsOnlyWhatIsNew) {
    transcript::EventLog log;
    log.add("one");
    log.add("two");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"one", "two"}));
    log.add("three");
    EXPECT_EQ(log.take(), (std::vector<std::string>{"three"}));
    EXPECT_EQ(log.all().size(), 3u);
    EXPECT_EQ(log.count("two"), 1u);
}

} // namespace
