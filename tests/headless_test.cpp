/*
 * Checks the script reader and the headless runner that plays its events. The Script tests call
 * ParseScript alone and need no running game. The Headless tests step the real game, whose state
 * is global, so each pairs HeadlessStart with HeadlessStop.
 */
#include "tools/sim/headless.h"

#include <gtest/gtest.h>

#include "flow/scene.h"
#include "platform/input.h"

namespace {

TEST(Script, ReadsEveryActionAndExpandsClicks) {
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("# start\n30 click 170 240\n\n40 down 1 2   # hold\n41 move 3 4\n42 up 3 4\n"
                            "50 rdown 0 0\n51 rup 480 320\n",
                            &events, &error))
        << error;
    // Six action lines give seven events, because a click becomes a Down on its own step and an Up
    // on the next.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].step, 30);
    EXPECT_EQ(events[0].action, ScriptAction::Down);
    EXPECT_EQ(events[1].step, 31);
    EXPECT_EQ(events[1].action, ScriptAction::Up);
    EXPECT_EQ(events[1].x, 170);
    EXPECT_EQ(events[1].y, 240);
    EXPECT_EQ(events[3].action, ScriptAction::Move);
    EXPECT_EQ(events[5].action, ScriptAction::RightDown);
    EXPECT_EQ(events[6].x, 480);
}

TEST(Script, RefusesBadLinesWithTheirNumber) {
    // Among them are values just outside the limits: step 0, x 481 and y -1, and a step too large
    // for 32 bits.
    const char* bad[] = {"10 click 5\n",        "10 jump 5 5\n",    "0 down 1 1\n",     "x down 1 1\n",
                         "10 down 1 1 extra\n", "10 down 481 1\n",  "10 down 1 -1\n",   "10down 1 1\n",
                         "99999999999 up 1 1\n"};
    for (const char* text : bad) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(ParseScript(std::string("5 move 1 1\n") + text, &events, &error)) << text;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

TEST(Headless, ScriptedClickMakesTheSameLatchAsTheWindow) {
    ASSERT_TRUE(HeadlessStart(1));
    HeadlessQueue({{3, ScriptAction::Down, 150, 100}, {4, ScriptAction::Up, 150, 100}});
    std::string released;
    for (int i = 0; i < 8; ++i) {
        HeadlessStep();
        // Read after every step, so the first character belongs to step 1.
        released += GetPointerState().released ? '1' : '0';
    }
    EXPECT_EQ(released, "00001100");  // steps 5 and 6: two steps after the down and up messages
    EXPECT_EQ(GetPointerState().x, 150);
    EXPECT_EQ(GetPointerState().y, 100);
    HeadlessStop();
}

TEST(Headless, StateLineStartsWithStepAndScene) {
    ASSERT_TRUE(HeadlessStart(1));
    HeadlessRun(21);
    EXPECT_EQ(StateLine().rfind("step=21 scene=Title", 0), 0u) << StateLine();
    HeadlessStop();
}

}  // namespace
