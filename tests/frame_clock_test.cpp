#include "shell/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ClockCase {
    const char* what;
    int32_t accumulator;  // before the pass
    uint32_t elapsed;     // milliseconds since previousTime
    int steps;            // steps run in the pass
    int32_t after;        // accumulator after the pass
};

class FrameClockCases : public ::testing::TestWithParam<ClockCase> {};

TEST_P(FrameClockCases, OnePassOfTheMainLoop) {
    const ClockCase& c = GetParam();
    FrameClock clock{1000, c.accumulator};
    EXPECT_EQ(AdvanceFrameClock(clock, 1000 + c.elapsed), c.steps);
    EXPECT_EQ(clock.accumulator, c.after);
    EXPECT_EQ(clock.previousTime, 1000 + c.elapsed);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, FrameClockCases,
    ::testing::Values(ClockCase{"16 ms add 960 units: no step yet", 0, 16, 0, 960},
                      ClockCase{"17 ms add 1020: one step, 20 left", 0, 17, 1, 20},
                      ClockCase{"exactly 1000 runs no step", 940, 1, 0, 1000},
                      ClockCase{"1001 runs one", 941, 1, 1, 1},
                      ClockCase{"never more than two steps a pass", 0, 50, 2, 1000},
                      ClockCase{"a one-second stall folds to 4000, runs two, leaves 3000", 0, 1000, 2, 3000},
                      ClockCase{"a backlog of exactly 5000 after a step is folded", 6000 - 60, 1, 2, 3000}),
    [](const ::testing::TestParamInfo<ClockCase>& info) { return "case" + std::to_string(info.index); });

TEST(FrameClock, NoTimePassedRunsNothing) {
    FrameClock clock{500, 990};
    EXPECT_EQ(AdvanceFrameClock(clock, 500), 0);
    EXPECT_EQ(clock.accumulator, 990);
}

TEST(FrameClock, AStallIsForgottenAfterFiveSteps) {
    // After the stall, the next two passes a millisecond apart run three more
    // steps and the rest of the stall is lost.
    FrameClock clock{0, 0};
    int steps = AdvanceFrameClock(clock, 1000);
    steps += AdvanceFrameClock(clock, 1001);
    steps += AdvanceFrameClock(clock, 1002);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(AdvanceFrameClock(clock, 1003), 0);
    EXPECT_LT(clock.accumulator, 1000);
}

TEST(FrameClock, AStallOfHoursIsForgottenLikeAnyOther) {
    // Ten hours of milliseconds times 60 would not fit the accumulator.
    FrameClock clock{5, 0};
    EXPECT_EQ(AdvanceFrameClock(clock, 5 + 10u * 3600u * 1000u), 2);
    EXPECT_EQ(clock.accumulator, 3000);
}

TEST(FrameClock, SixtyStepsPerSecond) {
    FrameClock clock{0, 0};
    int steps = 0;
    for (uint32_t ms = 1; ms <= 10000; ++ms) steps += AdvanceFrameClock(clock, ms);
    EXPECT_EQ(steps, 599);  // 600000 units; a step needs more than 1000 on hand
}

TEST(FrameClock, WaitsUntilTheNextStepIsDue) {
    EXPECT_EQ(MillisecondsUntilNextStep(FrameClock{0, 0}), 17u);    // 16 ms give only 960
    EXPECT_EQ(MillisecondsUntilNextStep(FrameClock{0, 990}), 1u);
    EXPECT_EQ(MillisecondsUntilNextStep(FrameClock{0, 3000}), 1u);  // already due
}

// The main loop as the window runs it: each pass sleeps as long as it was
// told, unless the window coming back wakes it earlier. Wherever in a sleep
// that happens, the game resumes at its normal pace, one step at a time.
TEST(FrameClock, ComingBackAfterTenInactiveSecondsRunsNoBurst) {
    constexpr uint32_t kBack = 10000;
    for (uint32_t late = 0; late < 60; ++late) {
        SCOPED_TRACE(late);
        const uint32_t back = kBack + late;
        FrameClock clock{0, 0};
        uint32_t now = 0;
        while (now < back) {
            const MainLoopPass pass = PassMainLoop(clock, now, false);
            ASSERT_EQ(pass.steps, 0);
            ASSERT_GT(pass.sleepMilliseconds, 0u);
            now = std::min(now + pass.sleepMilliseconds, back);
        }
        int steps = 0;
        while (now < back + 100) {
            const MainLoopPass pass = PassMainLoop(clock, now, true);
            EXPECT_LE(pass.steps, 1) << "at " << now - back << " ms after coming back";
            steps += pass.steps;
            now += pass.sleepMilliseconds;
        }
        EXPECT_LE(steps, 7);  // 100 ms are six steps, and a little credit was on hand
    }
}

// A browser calls nothing at all while its page is hidden. Drained when it
// comes back, the time away runs no steps and leaves no burst: the display
// frames after it run one step each, whatever credit stood before.
TEST(FrameClock, TimeAwayWithoutPassesIsDrainedWithoutABurst) {
    for (const int32_t credit : {0, 500, 1000, 1900}) {
        for (const uint32_t away : {1u, 16u, 1000u, 10000u, 3600000u}) {
            SCOPED_TRACE(testing::Message() << "credit " << credit << ", away " << away << " ms");
            FrameClock clock{5000, credit};
            DrainFrameClock(clock, 5000 + away);
            EXPECT_EQ(clock.previousTime, 5000 + away);
            EXPECT_GE(clock.accumulator, 0);
            EXPECT_LE(clock.accumulator, 1000);
            // Display frames of 60 Hz from here on: one step each at most.
            int steps = 0;
            for (uint32_t frame = 1; frame <= 6; ++frame) {
                const MainLoopPass pass = PassMainLoop(clock, 5000 + away + frame * 16 + frame * 2 / 3, true);
                EXPECT_LE(pass.steps, 1) << "frame " << frame;
                steps += pass.steps;
            }
            EXPECT_GE(steps, 5);
            EXPECT_LE(steps, 7);
        }
    }
}

// Without the drain the same absence is a stall, and the clock's rule for
// a stall catches up five steps at once: the reason the page drains.
TEST(FrameClock, TimeAwayNotDrainedIsCaughtUpAsAStall) {
    FrameClock clock{5000, 0};
    int steps = 0;
    for (uint32_t frame = 0; frame < 3; ++frame) steps += PassMainLoop(clock, 15000 + frame, true).steps;
    EXPECT_EQ(steps, 5);
}

}  // namespace
