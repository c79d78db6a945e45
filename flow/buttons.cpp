/*
 * Draws icon buttons and reports clicks on them, singly or as a row from the shared ButtonList.
 * For a row, call ClearButtons, then AddButton for each icon, then ButtonRow on every step; it
 * returns the clicked id or -1.
 */
#include "flow/buttons.h"

#include "flow/scene.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/sprite.h"

ButtonListRecord ButtonList;

namespace {

constexpr int kButtonSheetSlot = 1;
constexpr int kIconCell = 64;
constexpr float kHitSize = 48;  // the hit box is smaller than the drawn cell

// The sheet holds four icons to a row: id 6 is column 2, row 1, at (128, 64).
void DrawIcon(float x, float y, int32_t id) {
    DrawSprite(x, y, 1, 1, 0, kButtonSheetSlot, 0xFFFFFFFFu, kIconCell * (id % 4), kIconCell * (id / 4),
               kIconCell, kIconCell, kBlendNormal, 0);
}

bool PointerInside(float x, float y) {
    const PointerStateRecord& p = GetPointerState();
    return x <= p.x && p.x < x + kHitSize && y <= p.y && p.y < y + kHitSize;
}

}  // namespace

// Fires on the release, wherever the press began.
bool IconButton(float x, float y, int32_t id) {
    DrawIcon(x, y, id);
    if (PointerInside(x, y) && GetPointerState().released) {
        StartClickRipple(x, y);
        PlaySound(kSoundOk);
        return true;
    }
    return false;
}

bool HoldButton(float x, float y, int32_t id) {
    DrawIcon(x, y, id);
    return PointerInside(x, y) && GetPointerState().held;
}

void ClearButtons() {
    for (int32_t& entry : ButtonList.entries) entry = -1;
    ButtonList.count = 0;
}

void AddButton(int32_t id) {
    // Callers put at most four icons in; a fifteenth and beyond has no place.
    if (ButtonList.count < 0 || ButtonList.count >= kButtonListSize) return;
    ButtonList.entries[ButtonList.count++] = id;
}

int32_t ButtonRow(float x, float y, int32_t wrap) {
    int32_t result = -1;
    int c = 0, r = 0;
    for (int32_t id : ButtonList.entries) {
        if (id == -1) continue;
        // The loop continues after a hit so the remaining icons are still drawn. The pitch of 56
        // exceeds the hit box of 48, so at most one icon is hit.
        if (IconButton(x + 56 * c, y + 56 * r, id)) result = id;
        // With wrap 2 the row turns back under itself: (0,0) (1,0) (1,1) (0,1).
        if (r == 0) ++c; else --c;
        if (c == wrap) {
            ++r;
            c = wrap - 1;
        }
    }
    return result;
}
