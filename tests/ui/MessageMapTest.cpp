// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MessageMap.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace ui;

// Checks how a message finds its handler through a table of rows. Each row of kMap names a
// message, a control, a code and a handler, and dispatch sends one message through that table. The
// handlers here only write down their name and the parameters they were given, so the list of
// calls shows which row ran and what was unpacked for it.
struct Recorder {
    std::vector<std::string> calls;
    void first() { calls.push_back("first"); }
    void second() { calls.push_back("second"); }
    void custom(const NotifyHeader& header, LResult* result) {
        calls.push_back("notify " + std::to_string(header.idFrom) + " " +
                        std::to_string(header.code));
        *result = 0;
    }
    void timerTick(unsigned id) { calls.push_back("timer " + std::to_string(id)); }
    void mouseDown(unsigned, Point at) {
        calls.push_back("mouse " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
};

// Two rows for the same command: the first one wins.
constexpr std::array<MessageMapRow<Recorder>, 5> kMap{{
    {WM_COMMAND, 1001, BN_CLICKED, handler::command<&Recorder::first>},
    {WM_COMMAND, 1001, BN_CLICKED, handler::command<&Recorder::second>},
    {WM_NOTIFY, 1012, NM_CUSTOMDRAW, handler::notify<&Recorder::custom>},
    {WM_TIMER, kNoControl, kNoCode, handler::timer<&Recorder::timerTick>},
    {WM_LBUTTONDOWN, kNoControl, kNoCode, handler::mouse<&Recorder::mouseDown>},
}};

// Returns whether a row took the message. The result value is thrown away, so these tests do not
// check what a handler puts in it.
bool dispatch(Recorder& recorder, const Message& message) {
    LResult result = -99;
    return dispatchMessageMap<Recorder>(kMap, recorder, message, result);
}

TEST(MessageMap, FirstMatchingRowRunsAlone) {
    Recorder recorder;
    EXPECT_TRUE(dispatch(recorder, commandMessage(1001, BN_CLICKED)));
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"first"});
}

TEST(MessageMap, ControlAndCodeMustBothMatch) {
    Recorder recorder;
    // Each of the four messages is a near miss: it shares the control or the code with a row, but
    // not both.
    EXPECT_FALSE(dispatch(recorder, commandMessage(1000, BN_CLICKED)));
    EXPECT_FALSE(dispatch(recorder, commandMessage(1001, LBN_DBLCLK)));
    EXPECT_FALSE(dispatch(recorder, notifyMessage(1012, NM_RELEASEDCAPTURE)));
    EXPECT_FALSE(dispatch(recorder, notifyMessage(1020, NM_CUSTOMDRAW)));
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(MessageMap, HandlersGetTheirUnpackedParameters) {
    Recorder recorder;
    EXPECT_TRUE(dispatch(recorder, notifyMessage(1012, NM_CUSTOMDRAW)));
    EXPECT_TRUE(dispatch(recorder, {WM_TIMER, 1, 0}));
    // The point is packed with y in the high word and x in the low one, so (17 << 16) | 250 must
    // reach the handler as 250,17.
    EXPECT_TRUE(dispatch(recorder, {WM_LBUTTONDOWN, 1, (17 << 16) | 250}));
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"notify 1012 -12", "timer 1", "mouse 250,17"}));
}

TEST(MessageMap, NegativeNotificationCodesRoundTripThroughCommands) {
    auto message = commandMessage(1009, LBN_DBLCLK);
    EXPECT_EQ(commandControlId(message), 1009);
    EXPECT_EQ(commandCode(message), LBN_DBLCLK);
    // The code must come back signed, as -16 and not as a large unsigned number.
    EXPECT_EQ(notifyHeader(notifyMessage(1021, NM_RELEASEDCAPTURE)).code, -16);
}

TEST(MessageMap, MousePointsPackAsSignedWordsAndUnpackUnchanged) {
    struct Case {
        Point at;
        LParam packed;
    };
    // A negative x must fill only its own 16 bits: -1 becomes 0xFFFF and leaves the y above it at
    // 2. The last row takes both ends of the signed 16-bit range.
    const Case cases[]{
        {{250, 17}, (17 << 16) | 250},
        {{0, 0}, 0},
        {{-1, 2}, (2 << 16) | 0xFFFF}, // left of the client area
        {{-32768, 32767}, (32767 << 16) | 0x8000},
    };
    for (const auto& row : cases) {
        auto message = mouseMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, row.at);
        // MK_LBUTTON is 1 and MK_SHIFT is 4, together 0x0005.
        EXPECT_EQ(message, (Message{WM_LBUTTONDOWN, 0x0005, row.packed}))
            << row.at.x << "," << row.at.y;
        // Reading the point back has to extend the sign: 0xFFFF is -1 here, not 65535.
        EXPECT_EQ(mousePoint(message), row.at);
    }
}

} // namespace
