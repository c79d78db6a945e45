// The merchant's shop: 14 item slots and the recruit button of the
// ShopShelf; one click selects, a second click on the same button buys or
// recruits. The kingdom screen calls it every step until it has closed.
#pragma once

#include <cstdint>

extern int32_t shopStage;         // 0 fading in, 1 open, 3 fading out
extern int32_t shopSelectedSlot;  // the ShopShelf slot of the last first click, -1 none

// True on the step the shop has faded out and closed.
bool ShopStep();
