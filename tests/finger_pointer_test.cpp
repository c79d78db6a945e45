// Fingers as the left button: what each step reads after the events that
// came before it. A tap whose down and up both come between two steps is
// still seen down by one step; a second finger moves and presses nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/finger_pointer.h"

namespace {

struct Touch {
    FingerEvent event;
    int finger, x, y;
};

// The events before a step, and what that step reads.
struct Step {
    std::vector<Touch> before;
    bool left;
    int x, y;
};

TEST(FingerPointer, EveryPressIsReadByAStepAndOnlyTheFirstFingerCounts) {
    constexpr FingerEvent D = FingerEvent::Down, M = FingerEvent::Move, U = FingerEvent::Up;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } kCases[] = {
        {"a tap between two steps is down for one",
         {{{{D, 1, 10, 20}, {U, 1, 10, 20}}, true, 10, 20}, {{}, false, 10, 20}}},
        {"a held finger is down until it lifts",
         {{{{D, 1, 10, 20}}, true, 10, 20}, {{}, true, 10, 20}, {{{U, 1, 10, 20}}, false, 10, 20}}},
        {"a drag moves the pointer while down",
         {{{{D, 1, 100, 400}}, true, 100, 400},
          {{{M, 1, 160, 400}}, true, 160, 400},
          {{{M, 1, 300, 410}, {U, 1, 310, 410}}, false, 310, 410}}},
        {"a second finger is ignored",
         {{{{D, 1, 10, 20}, {D, 2, 500, 500}}, true, 10, 20},
          {{{M, 2, 600, 600}, {U, 2, 600, 600}}, true, 10, 20},
          {{{U, 1, 11, 21}}, false, 11, 21}}},
        {"the first finger lifted, another one is the pointer",
         {{{{D, 1, 10, 20}, {U, 1, 10, 20}, {D, 2, 50, 60}}, true, 50, 60},
          {{}, true, 50, 60},
          {{{U, 2, 50, 60}}, false, 50, 60}}},
        {"two taps between two steps: the first is read, the second's place kept",
         {{{{D, 1, 10, 20}, {U, 1, 10, 20}, {D, 1, 30, 40}, {U, 1, 30, 40}}, true, 30, 40}, {{}, false, 30, 40}}},
        {"an up or a move with no finger down does nothing", {{{{U, 3, 10, 20}, {M, 3, 70, 80}}, false, 0, 0}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FingerPointer fingers;
        int n = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            for (const Touch& t : step.before) fingers.Touch(t.event, t.finger, t.x, t.y);
            const MouseSample s = fingers.Read();
            EXPECT_TRUE(s.ok);
            EXPECT_EQ(s.left, step.left);
            EXPECT_FALSE(s.right);
            EXPECT_EQ(s.cursorX, step.x);
            EXPECT_EQ(s.cursorY, step.y);
        }
        EXPECT_FALSE(fingers.InUse()) << "every press read and let go";
    }
}

// Which events are the button's own, for the shell's button messages, and
// when the steps read the fingers rather than the mouse.
TEST(FingerPointer, OnlyThePointersDownAndUpAreButtonMessages) {
    FingerPointer fingers;
    EXPECT_FALSE(fingers.InUse());
    EXPECT_TRUE(fingers.Touch(FingerEvent::Down, 7, 1, 1));
    EXPECT_FALSE(fingers.Touch(FingerEvent::Down, 8, 2, 2));
    EXPECT_FALSE(fingers.Touch(FingerEvent::Move, 7, 3, 3));
    EXPECT_FALSE(fingers.Touch(FingerEvent::Up, 8, 2, 2));
    EXPECT_TRUE(fingers.Touch(FingerEvent::Up, 7, 3, 3));
    EXPECT_TRUE(fingers.InUse()) << "the tap is not yet read";
    EXPECT_TRUE(fingers.Read().left);
    EXPECT_FALSE(fingers.InUse());
    // The focus lost with a finger down: nothing held over.
    fingers.Touch(FingerEvent::Down, 9, 5, 5);
    fingers.Reset();
    EXPECT_FALSE(fingers.InUse());
    EXPECT_FALSE(fingers.Read().left);
}

}  // namespace
