// The equip bar: a drag-scrollable row of every item held in the
// storehouse. One click selects an item and shows its numbers; a second
// click on the same icon equips it on the visiting hero, taking one from the
// storehouse and giving back what the hero wore in that slot.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct StateHash;

// The k-th icon shown stands at x0 + EquipBar.scroll + kEquipIconPitch * k; its
// hit zone is fixed on the screen, whatever the bar's height: pointer y
// strictly between kEquipZoneTop and kEquipZoneBottom, x strictly inside the
// icon's 64 columns.
inline constexpr float kEquipIconPitch = 64;
inline constexpr float kEquipZoneTop = 160;
inline constexpr float kEquipZoneBottom = 288;

struct EquipBarRecord {
    int32_t step = 0;           // 0 idle, 1 first click taken, 2 selected, 3 second click, 4 equipped
    int32_t selected = -1;      // ItemId of the selected item, -1 none
    int32_t shownCount = 0;     // icons drawn in the previous step
    float scroll = 0;           // <= 0
    float scrollSpeed = 0;
    int32_t alpha = 255;        // 0 right after an equip, then rising
    float previousPointerX = 0;  // for dragging
    bool resetRequested = false;  // the bar starts over at its next step
};

extern EquipBarRecord EquipBar;

// One step of the bar with its origin at (x0, y0).
void EquipBarStep(float x0, float y0);
// After the visiting hero's gear was all taken back: the bar's next step
// clears its step, selection and count, and draws nothing.
void RequestEquipBarReset();
// For ResetGame and the state hash. A new game leaves the bar alone (its
// scroll, its speed and its alpha are never reset) but for a reset request.
void ResetEquipBar(ResetScope scope);
void HashEquipBar(StateHash& hash);
