// The equip bar: a drag-scrollable row of every item held in the
// storehouse. One click selects an item and shows its numbers; a second
// click on the same icon equips it on the visiting hero, taking one from the
// storehouse and giving back what the hero wore in that slot.
#pragma once

#include <cstdint>

struct StateHash;

// The k-th icon shown stands at x0 + equipScroll + kEquipIconPitch * k; its
// hit zone is fixed on the screen, whatever the bar's height: pointer y
// strictly between kEquipZoneTop and kEquipZoneBottom, x strictly inside the
// icon's 64 columns.
inline constexpr float kEquipIconPitch = 64;
inline constexpr float kEquipZoneTop = 160;
inline constexpr float kEquipZoneBottom = 288;

extern int32_t equipStep;      // 0 idle, 1 first click taken, 2 selected, 3 second click, 4 equipped
extern int32_t equipSelected;  // ItemId of the selected item, -1 none
extern int32_t equipShownCount;
extern float equipScroll;       // <= 0
extern float equipScrollSpeed;
extern int32_t equipBarAlpha;   // 0 right after an equip, then rising

// One step of the bar with its origin at (x0, y0).
void EquipBarStep(float x0, float y0);
// The pointer x the bar remembers for dragging, for the headless runner's state hash.
void HashEquipBarPointer(StateHash& hash);
