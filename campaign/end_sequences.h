// The short sequences that end a game: a banner moves into place, the
// message log tells the outcome, the player clicks, and the game ends.
#pragma once

#include <cstdint>

// Steps after a banner settles before a click counts.
inline constexpr int32_t kEndClickGuard = 30;

// Each returns 0 while running, 1 when the defeat has ended, 2 when the victory has.
int32_t DefeatSequenceStep();
int32_t VictorySequenceStep();
