// The merchant's shop: 14 item slots and the recruit button of the
// ShopShelf; one click selects, a second click on the same button buys or
// recruits. The kingdom screen calls it every step until it has closed.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct StateHash;

// The shelf: 3 rows of 5 buttons, slot = row * 5 + column, each button
// kShelfButtonSize square (edges included) at kShelfLeft + pitch * column,
// kShelfTop + pitch * row.
inline constexpr float kShelfLeft = 144;
inline constexpr float kShelfTop = 18;
inline constexpr float kShelfButtonSize = 64;
inline constexpr int kShelfColumns = 5;
inline constexpr float kShopBackX = 408;
inline constexpr float kShopBackY = 216;

struct ShopRecord {
    int32_t stage = 0;          // 0 fading in, 1 open, 3 fading out
    int32_t selectedSlot = -1;  // the ShopShelf slot of the last first click, -1 none
};

extern ShopRecord Shop;

// True on the step the shop has faded out and closed.
bool ShopStep();

// For ResetGame and the state hash; a new game leaves the shop as it was.
void ResetShop(ResetScope scope);
void HashShop(StateHash& hash);
