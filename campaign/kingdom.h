// The kingdom screen: one game in progress.
#pragma once

#include <cstdint>

// 0 stay; 1 the defeat sequence has ended; 2 the victory sequence has
// ended; 3 the menu button was clicked.
int32_t KingdomStep();
