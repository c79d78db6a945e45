#include "tools/sim/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "flow/scene.h"
#include "platform/graphics.h"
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

// A long script, queued in batches out of step order and more of it while
// the steps run, is taken as it always was: each step takes every event due
// by then, in step order and, within a step, in the order queued. (The
// queue drops what it has taken in one go now and then, so a script of a
// million lines no longer takes time in the square of its length.)
TEST(Headless, ALongScriptKeepsItsMeaning) {
    constexpr int kSteps = 3000;
    ASSERT_TRUE(HeadlessStart(1));
    SetFramePainting(false);
    HeadlessRenderAudio(false);
    int serial = 0;
    // Each event is known by its place (x, y).
    auto event = [&](int step) {
        const int n = serial++;
        return ScriptEvent{step, ScriptAction::Move, n % 481, (n / 481) % 321};
    };
    // Every event in the order queued, with the step it was queued before.
    std::vector<std::pair<ScriptEvent, int>> queued;
    int now = 1;
    auto queue = [&](const std::vector<ScriptEvent>& batch) {
        HeadlessQueue(batch);
        for (const ScriptEvent& e : batch) queued.push_back({e, now});
    };
    std::vector<ScriptEvent> inOrder, backwards, scattered;
    for (int step = 1; step <= kSteps; ++step)
        for (int k = 0; k < 4; ++k) inOrder.push_back(event(step));
    for (int step = kSteps; step >= 1; --step) backwards.push_back(event(step));
    for (int i = 0; i < 2 * kSteps; ++i) scattered.push_back(event(1 + (i * 7919) % kSteps));
    queue(inOrder);
    queue(backwards);
    queue(scattered);
    HeadlessRecordInput(true);
    for (; now <= kSteps; ++now) {
        // More while the game runs: one for a step already run (taken at
        // once), one for the next, one further on.
        if (now % 100 == 0) queue({event(now - 50), event(now + 1), event(now + 200)});
        HeadlessStep();
    }
    HeadlessRecordInput(false);

    // What each step takes, worked out the plain way.
    std::vector<ScriptEvent> expected;
    std::vector<std::pair<ScriptEvent, int>> left = queued;
    for (int step = 1; step <= kSteps; ++step) {
        std::vector<ScriptEvent> due;
        std::vector<std::pair<ScriptEvent, int>> rest;
        for (const auto& q : left) {
            if (q.first.step <= step && q.second <= step) due.push_back(q.first);
            else rest.push_back(q);
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const ScriptEvent& a, const ScriptEvent& b) { return a.step < b.step; });
        for (ScriptEvent e : due) expected.push_back({step, e.action, e.x, e.y});
        left.swap(rest);
    }
    const std::vector<ScriptEvent>& taken = HeadlessRecordedInput();
    ASSERT_EQ(taken.size(), expected.size());
    ASSERT_GT(taken.size(), 7u * kSteps);
    size_t same = 0;
    while (same < taken.size() && taken[same].step == expected[same].step && taken[same].x == expected[same].x &&
           taken[same].y == expected[same].y)
        ++same;
    EXPECT_EQ(same, taken.size()) << "event " << same << " taken differs";
    HeadlessStop();
}

}  // namespace
