#include "shell/frame_clock.h"

int AdvanceFrameClock(FrameClock& clock, uint32_t now) {
    if (now == clock.previousTime) return 0;
    int64_t credit = clock.accumulator + static_cast<int64_t>(now - clock.previousTime) * kClockSpeed;
    // A stall of hours does not fit the accumulator: fold it now, to what the
    // fold of the first pass below would leave.
    if (credit > INT32_MAX) credit = 5000 + (credit - 5000) % 1000;
    clock.accumulator = static_cast<int32_t>(credit);
    clock.previousTime = now;

    int steps = 0;
    while (clock.accumulator > kStepCost) {
        if (steps == kMaxStepsPerPass) break;
        clock.accumulator -= kStepCost;
        // The backlog never exceeds five steps; a long stall is forgotten.
        if (clock.accumulator >= 5000) clock.accumulator = 4000 + (clock.accumulator - 4000) % 1000;
        ++steps;
    }
    return steps;
}

uint32_t MillisecondsUntilNextStep(const FrameClock& clock) {
    const int32_t missing = kStepCost - clock.accumulator;  // > 0 when no step is due
    if (missing < 0) return 1;
    return static_cast<uint32_t>(missing / kClockSpeed + 1);
}

MainLoopPass PassMainLoop(FrameClock& clock, uint32_t now, bool active) {
    const int steps = AdvanceFrameClock(clock, now);
    // Also while inactive the loop sleeps only until the next step is due:
    // the credit keeps accruing then and is drained without steps, and a
    // longer sleep would leave a backlog that runs as a burst of steps the
    // moment the window comes back.
    return {active ? steps : 0, MillisecondsUntilNextStep(clock)};
}

void DrainFrameClock(FrameClock& clock, uint32_t now) {
    AdvanceFrameClock(clock, now);
    while (clock.accumulator > kStepCost) clock.accumulator -= kStepCost;
}
