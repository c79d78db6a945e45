// The short sequences that end a game: a banner moves into place, the
// message log tells the outcome, the player clicks, and the game ends.
#pragma once

#include <cstdint>

// Steps after a banner settles before a click counts.
inline constexpr int32_t kEndClickGuard = 30;

// Each returns true on the step its sequence has ended.
bool DefeatSequenceStep();
bool VictorySequenceStep();
