// The kingdom screen: one game in progress.
#pragma once

#include <cstdint>

enum class KingdomResult : int32_t {
    Stay = 0,
    DefeatEnded = 1,   // the defeat sequence has ended
    VictoryEnded = 2,  // the victory sequence has ended
    MenuClicked = 3,
};

KingdomResult KingdomStep();
