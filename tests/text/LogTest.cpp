// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Log.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Sends the log to a string while the redirect lives and compares the whole of it, so a missing
// prefix, a doubled one or a stray newline would all show.
TEST(Log, EachMessageIsNamedOnceAndEndsItsLine) {
    std::ostringstream sink;
    {
        text::ScopedLogSink redirected(sink);
        // The arguments, text and numbers alike, are joined into one message; the prefix goes
        // before the first and the newline after the last.
        text::programLog("song ", std::string("a.wav"), ": not found (", 2, " places tried)");
        // The newline inside the message does not start a new message, so the second line gets no
        // prefix.
        text::soundLog("unknown option -x\nUsage: sorvanti [LIST.uta]");
        // An empty message still writes its prefix and a newline.
        text::osLog("");
        // This text already has its prefix and its newline, and neither is added again.
        text::writeLogLines("sorvanti: made elsewhere\n");
    }
    EXPECT_EQ(sink.str(), "sorvanti: song a.wav: not found (2 places tried)\n"
                          "sound: unknown option -x\nUsage: sorvanti [LIST.uta]\n"
                          "os: \n"
                          "sorvanti: made elsewhere\n");
}

TEST(Log, TheSinkIsGivenBackWhenTheRedirectEnds) {
    std::ostringstream outer;
    std::ostringstream inner;
    {
        text::ScopedLogSink first(outer);
        {
            // The end of the inner redirect must bring back the sink that was set before it, here
            // outer, and not the log's default.
            text::ScopedLogSink second(inner);
            text::volumeLog("inner");
        }
        text::volumeLog("outer");
    }
    EXPECT_EQ(inner.str(), "volume: inner\n");
    EXPECT_EQ(outer.str(), "volume: outer\n");
}

// Lines written from several threads at once each arrive whole.
TEST(Log, LinesFromManyThreadsNeverMix) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::ostringstream sink;
    {
        // The redirect is set before the first thread starts and ends after the last is joined, so
        // no line can miss the sink.
        text::ScopedLogSink redirected(sink);
        std::vector<std::thread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([thread] {
                for (int line = 0; line < kLines; ++line)
                    text::soundLog("thread ", thread, " line ", line, " of a message long enough ",
                                   "to be written in more than one piece by a plain stream");
            });
        // A std::thread that is destroyed while still joinable ends the program, so the join has
        // to come before the vector goes.
        for (auto& thread : threads)
            thread.join();
    }
    // For each thread, the line number expected next.
    std::vector<int> next(kThreads, 0);
    std::istringstream lines(sink.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int thread = -1;
        int number = -1;
        std::istringstream fields(line);
        std::string sound, threadWord, lineWord;
        fields >> sound >> threadWord >> thread >> lineWord >> number;
        // The thread number indexes next below, so a garbled one must stop the test here.
        ASSERT_TRUE(thread >= 0 && thread < kThreads) << line;
        // The line is built again from the two numbers read out of it; a piece of another thread's
        // line anywhere in it breaks the match.
        EXPECT_EQ(line, "sound: thread " + std::to_string(thread) + " line " +
                            std::to_string(number) +
                            " of a message long enough to be written in more than one piece by "
                            "a plain stream");
        // Each thread's own lines keep their order.
        EXPECT_EQ(number, next[thread]++) << line;
        ++count;
    }
    // 4 threads with 200 lines each make 800; a lost line would pass the checks above.
    EXPECT_EQ(count, kThreads * kLines);
}

TEST(LogDeathTest, AMissingServiceIsNamedAndEndsTheProgram) {
    // EXPECT_DEATH runs the call in a child process and matches what it writes to stderr. The
    // pattern is anchored at both ends, so the message must be all there is.
    EXPECT_DEATH(text::abortForMissingService("MCI"),
                 "^sorvanti: the MCI service is missing; install every service with "
                 "services::ScopedServices\n$");
}

// Code that is given a stream writes a line in pieces; the log gets each line whole, and a last
// line without its newline when the stream is flushed or goes.
TEST(Log, AStreamHandsOverWholeLines) {
    std::ostringstream sink;
    text::ScopedLogSink redirected(sink);
    {
        text::LogStream stream;
        stream << "sound: "
               << "no device"
               << "; " << 3 << " tries\nvolume: ";
        // The text up to the newline has arrived; the prefix of the next line is held back until
        // its own newline.
        EXPECT_EQ(sink.str(), "sound: no device; 3 tries\n");
        stream << "soft";
        EXPECT_EQ(sink.str(), "sound: no device; 3 tries\n");
        stream << 'w' << "are\n";
        EXPECT_EQ(sink.str(), "sound: no device; 3 tries\nvolume: software\n");
        // The flush hands over third without adding a newline, so the one written next ends that
        // same line.
        stream << "first\nsecond\nthird" << std::flush;
        EXPECT_EQ(sink.str(), "sound: no device; 3 tries\nvolume: software\nfirst\nsecond\nthird");
        // Held back until the stream is destroyed at the end of this block, which is why the last
        // check stands outside it.
        stream << "\nunfinished";
    }
    EXPECT_EQ(sink.str(),
              "sound: no device; 3 tries\nvolume: software\nfirst\nsecond\nthird\nunfinished");
}
