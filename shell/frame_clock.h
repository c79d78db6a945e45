// The frame clock: 60 units of credit per elapsed millisecond, one step per
// 1000 units, at most two steps per pass of the main loop, a backlog folded
// below 5000 units, and time passing while inactive drained without steps.
#pragma once

#include <cstdint>

struct FrameClock {
    uint32_t previousTime = 0;  // milliseconds
    int32_t accumulator = 0;    // 1/1000 of a step
};

inline constexpr int32_t kClockSpeed = 60;     // units per millisecond
inline constexpr int32_t kStepCost = 1000;     // units per step
inline constexpr int32_t kMaxStepsPerPass = 2;

// One pass of the main loop's clock at time `now`. Returns how many steps
// to run now (0, 1 or 2); when `active` is false the credit is spent all
// the same, but the caller runs nothing.
int AdvanceFrameClock(FrameClock& clock, uint32_t now);

// Milliseconds until the accumulator would exceed one step's cost (at least 1).
uint32_t MillisecondsUntilNextStep(const FrameClock& clock);

// What one pass of the main loop does at time `now`: the steps to run (none
// while the window is inactive, whose time is drained all the same) and how
// long the loop may then sleep, unless an event wakes it earlier.
struct MainLoopPass {
    int steps;
    uint32_t sleepMilliseconds;
};
MainLoopPass PassMainLoop(FrameClock& clock, uint32_t now, bool active);

// The window comes back after a time in which no pass ran at all (a
// browser calls nothing for a hidden page): that time is drained as the
// passes of an inactive window would have drained it, without steps, so
// no burst of steps follows.
void DrainFrameClock(FrameClock& clock, uint32_t now);
