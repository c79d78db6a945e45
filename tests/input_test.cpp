#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

MouseSample fakeMouse;
MouseSample ReadFake() { return fakeMouse; }

// One step as the shell runs it: the window's messages arrive, then the
// input is updated, the game step runs and the message flag is cleared.
struct StepInput {
    bool downMessage = false;  // a button-down message arrives before the step
    bool upMessage = false;
    bool left = false;         // what the mouse sample sees at the step
};

std::vector<PointerStateRecord> RunSteps(const std::vector<StepInput>& steps) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{true, false, false, 100, 100};
    LeftButtonMessage = false;
    std::vector<PointerStateRecord> out;
    for (const StepInput& s : steps) {
        if (s.downMessage || s.upMessage) LeftButtonMessage = true;
        fakeMouse.left = s.left;
        UpdateInput();
        out.push_back(GetPointerState());
        LeftButtonMessage = false;
    }
    return out;
}

std::string Flags(const std::vector<PointerStateRecord>& states, uint8_t PointerStateRecord::*flag) {
    std::string s;
    for (const auto& p : states) s += p.*flag ? '1' : '0';
    return s;
}

TEST(PointerLatch, PressAndHoldOfTenSteps) {
    // Step a = index 2: the down message arrives before it; held for ten steps.
    std::vector<StepInput> steps = {{}, {}, {true, false, true}};
    for (int i = 0; i < 9; ++i) steps.push_back({false, false, true});
    const auto states = RunSteps(steps);
    EXPECT_EQ(Flags(states, &PointerStateRecord::pressed), "001101111111");
    EXPECT_EQ(Flags(states, &PointerStateRecord::held), "001111111111");
    EXPECT_EQ(Flags(states, &PointerStateRecord::released), "000000000000");
}

TEST(PointerLatch, ReleaseComesTwoStepsAfterTheUpMessage) {
    std::vector<StepInput> steps = {{}, {}, {true, false, true}};
    for (int i = 0; i < 5; ++i) steps.push_back({false, false, true});
    steps.push_back({false, true, false});  // step b = index 8
    for (int i = 0; i < 4; ++i) steps.push_back({});
    const auto states = RunSteps(steps);
    EXPECT_EQ(Flags(states, &PointerStateRecord::released), "0000000000100");
}

TEST(PointerLatch, ClickSeenDownForOneStep) {
    // Down and up messages at consecutive steps a and a + 1; the button is
    // seen down only at step a: released at a + 2 and a + 3.
    const auto states = RunSteps({{}, {}, {true, false, true}, {false, true, false}, {}, {}, {}, {}});
    EXPECT_EQ(Flags(states, &PointerStateRecord::released), "00001100");
}

TEST(PointerLatch, ClickTheSampleNeverSees) {
    // Press and release within one step's interval: the live button is never
    // seen down, yet a release comes two steps later, position unchanged.
    const auto states = RunSteps({{}, {}, {true, true, false}, {}, {}, {}});
    EXPECT_EQ(Flags(states, &PointerStateRecord::released), "000010");
    EXPECT_EQ(Flags(states, &PointerStateRecord::pressed), "000000");
    EXPECT_EQ(states.back().x, 0);
    EXPECT_EQ(states.back().y, 0);
}

TEST(PointerPosition, HalvedClampedAndOnlyWhileHeld) {
    InitInput(ReadFake);
    struct Case {
        int cx, cy;
        bool left;
        float x, y;
    };
    const Case cases[] = {
        {301, 201, true, 150, 100},  // a click on screen pixel (301, 201)
        {-40, -3, true, 0, 0},       // left of and above the client area
        {2000, 700, true, 480, 320}, // right of and below it
        {600, 400, false, 480, 320}, // moving without a button leaves the position
        {961, 641, true, 480, 320},
        {959, 639, true, 479, 319},
    };
    for (const Case& c : cases) {
        fakeMouse = MouseSample{true, c.left, false, c.cx, c.cy};
        UpdateInput();
        EXPECT_EQ(GetPointerState().x, c.x) << c.cx;
        EXPECT_EQ(GetPointerState().y, c.y) << c.cy;
    }
}

TEST(PointerPosition, RightButtonAloneSetsNoLeftFlags) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{true, false, true, 10, 10};
    for (int i = 0; i < 5; ++i) {
        UpdateInput();
        EXPECT_TRUE(RightButtonHeld());
        EXPECT_FALSE(GetPointerState().pressed || GetPointerState().released || GetPointerState().held);
    }
    fakeMouse.right = false;
    UpdateInput();
    EXPECT_FALSE(RightButtonHeld());
}

// The focus went while both buttons were down, and the window system goes
// on reporting them down: they were let go over the other window. They
// count as up until seen up; then they are read as ever.
TEST(PointerFocus, ButtonsDownWhenTheFocusWentCountAsUpUntilSeenUp) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{true, true, true, 100, 100};
    UpdateInput();
    ASSERT_TRUE(GetPointerState().held);
    ASSERT_TRUE(RightButtonHeld());
    InputFocusLost();
    for (int i = 0; i < 3; ++i) {
        UpdateInput();
        EXPECT_FALSE(GetPointerState().held) << i;
        EXPECT_FALSE(RightButtonHeld()) << i;
    }
    fakeMouse.left = fakeMouse.right = false;
    UpdateInput();
    fakeMouse.left = fakeMouse.right = true;
    UpdateInput();
    EXPECT_TRUE(GetPointerState().held);
    EXPECT_TRUE(RightButtonHeld());
}

// A press after the focus came back counts at once, though the button was
// never seen up in between.
TEST(PointerFocus, APressAfterTheFocusCameBackCounts) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{true, true, false, 100, 100};
    UpdateInput();
    InputFocusLost();
    UpdateInput();
    EXPECT_FALSE(GetPointerState().held);
    LeftButtonMessage = true;  // the window's button-down message
    fakeMouse.cursorX = 300;
    UpdateInput();
    EXPECT_TRUE(GetPointerState().held);
    EXPECT_EQ(GetPointerState().x, 150);
    LeftButtonMessage = false;
}

// Buttons that were up when the focus went are read as ever.
TEST(PointerFocus, ButtonsUpWhenTheFocusWentAreReadAsEver) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{true, false, false, 100, 100};
    UpdateInput();
    InputFocusLost();
    UpdateInput();
    fakeMouse.left = true;
    UpdateInput();
    EXPECT_TRUE(GetPointerState().held);
}

TEST(PointerPosition, AnUnreadableMouseCountsAsUp) {
    InitInput(ReadFake);
    fakeMouse = MouseSample{false, true, true, 10, 10};
    UpdateInput();
    EXPECT_FALSE(GetPointerState().held);
    EXPECT_FALSE(RightButtonHeld());
}

}  // namespace
