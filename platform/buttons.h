// Icon buttons: every command of the game is a 64x64 icon of texture slot 1,
// drawn and hit-tested in the same call, every step. The ButtonList holds
// the few icons that the title and the audience show as one row.
#pragma once

#include <cstdint>


enum IconId : int32_t {
    IconStart = 2,
    IconOptions = 3,
    IconStaff = 5,
    IconBack = 6,
    IconCharge = 7,
    IconUnequip = 8,
    IconSortie = 9,
    IconEquip = 10,
    IconShop = 11,
    IconFastForward = 12,
};

inline constexpr int kButtonListSize = 15;
inline constexpr float kIconHitSize = 48;    // the hit box, smaller than the drawn 64x64 cell
inline constexpr float kButtonRowPitch = 56;  // between neighbours in a ButtonRow

// Where ButtonRow puts the n-th icon shown (0, 1, ...), in units of the
// pitch from the row's corner.
struct ButtonRowCell {
    int32_t column, row;
};
ButtonRowCell ButtonRowPlace(int32_t n, int32_t wrap);

struct ButtonListRecord {
    int32_t entries[kButtonListSize] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t count = 0;
};

extern ButtonListRecord ButtonList;

// The ring a click leaves: centre in logical coordinates and the steps it
// still shows. The scene machine draws it over everything, last in a step.
struct ClickRippleRecord {
    float x = -32;
    float y = -32;
    float time = 0;
};

extern ClickRippleRecord ClickRipple;

// Called by an icon button that has just fired, with its top-left corner.
void StartClickRipple(float x, float y);
// A bluish ring that grows from scale 1.75 to 3.75 over 9 steps as it darkens.
void DrawClickRipple();

// True when the button fired this step (released inside its 48x48 box).
bool IconButton(float x, float y, int32_t id);
// True while the button is held down inside its box; no ripple, no sound.
bool HoldButton(float x, float y, int32_t id);
void ClearButtons();
void AddButton(int32_t id);
// Draws every listed icon; returns the id clicked this step, or -1.
int32_t ButtonRow(float x, float y, int32_t wrap);

// The list and the ripple as the program starts, and their state hash.
struct StateHash;
void ResetButtons();
void HashButtons(StateHash& hash);
