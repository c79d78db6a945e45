// The merchant's shop: 14 item slots and the recruit button of the
// ShopShelf; one click selects, a second click on the same button buys or
// recruits. The kingdom screen calls it every step until it has closed.
#pragma once

#include <cstdint>

// The shelf: 3 rows of 5 buttons, slot = row * 5 + column, each button
// kShelfButtonSize square (edges included) at kShelfLeft + pitch * column,
// kShelfTop + pitch * row.
inline constexpr float kShelfLeft = 144;
inline constexpr float kShelfTop = 18;
inline constexpr float kShelfButtonSize = 64;
inline constexpr int kShelfColumns = 5;
inline constexpr float kShopBackX = 408;
inline constexpr float kShopBackY = 216;

extern int32_t shopStage;         // 0 fading in, 1 open, 3 fading out
extern int32_t shopSelectedSlot;  // the ShopShelf slot of the last first click, -1 none

// True on the step the shop has faded out and closed.
bool ShopStep();
