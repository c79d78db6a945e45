/*
 * Draws icons and tests them against the pointer in the same call, so a button exists only in the
 * steps that call it. Callers clear the list, add ids and then draw it with ButtonRow, which
 * places each icon and passes it to IconButton. A click there starts the shared ripple, which
 * DrawClickRipple ages by one each time it is called.
 */
#include "platform/buttons.h"

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"

ButtonListRecord ButtonList;
ClickRippleRecord ClickRipple;

namespace {

constexpr int kIconCell = 64;

void DrawIcon(float x, float y, int32_t id) {
    // The sheet has four cells to a row: id 6 is cut from (128, 64).
    DrawSprite(x, y, 1, 1, 0, ButtonSlot, 0xFFFFFFFFu, kIconCell * (id % 4), kIconCell * (id / 4),
               kIconCell, kIconCell, kBlendNormal, 0);
}

bool PointerInside(float x, float y) {
    const PointerStateRecord& p = GetPointerState();
    // The far edges are exclusive; at a pitch of 56, neighbouring 48-wide boxes cannot both be
    // hit.
    return x <= p.x && p.x < x + kIconHitSize && y <= p.y && p.y < y + kIconHitSize;
}

}  // namespace

void StartClickRipple(float x, float y) {
    // Half of the 48-pixel hit box, so the ring is centred on that and not on the drawn cell.
    ClickRipple.x = x + 24;
    ClickRipple.y = y + 24;
    ClickRipple.time = 10;
}

void DrawClickRipple() {
    ClickRipple.time -= 1;
    if (ClickRipple.time <= 0) {
        ClickRipple.time = 0;
        return;
    }
    const float t = ClickRipple.time;
    const float s = 4 - 0.25f * t;
    const uint32_t rg = static_cast<uint32_t>(static_cast<int>(25 * t)) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(static_cast<int>(12 * t + 135)) & 0xFF;
    // Subtracting 16 * s, half the scaled 32-pixel side, keeps the ring centred as it grows.
    DrawSprite(ClickRipple.x - 16 * s, ClickRipple.y - 16 * s, s, s, 0, EffectSlot, Argb(255, rg, rg, b), 32, 0,
               32, 32, kBlendAdd, 0);
}

bool IconButton(float x, float y, int32_t id) {
    DrawIcon(x, y, id);
    // The pointer's position is updated only while the button is down, so a release is tested
    // where it was last held.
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

ButtonRowCell ButtonRowPlace(int32_t n, int32_t wrap) {
    ButtonRowCell cell = {0, 0};
    for (int32_t i = 0; i < n; ++i) {
        // With wrap 2 the row turns back under itself: (0,0) (1,0) (1,1) (0,1).
        if (cell.row == 0) ++cell.column; else --cell.column;
        if (cell.column == wrap) {
            ++cell.row;
            cell.column = wrap - 1;
        }
    }
    return cell;
}

int32_t ButtonRow(float x, float y, int32_t wrap) {
    int32_t result = -1;
    int32_t shown = 0;
    for (int32_t id : ButtonList.entries) {
        if (id == -1) continue;
        // Only listed icons advance the place, so an empty entry leaves no gap.
        const ButtonRowCell cell = ButtonRowPlace(shown++, wrap);
        // The loop goes on after a click, since the remaining icons must still be drawn.
        if (IconButton(x + kButtonRowPitch * cell.column, y + kButtonRowPitch * cell.row, id)) result = id;
    }
    return result;
}

void ResetButtons() {
    ButtonList = ButtonListRecord{};
    ClickRipple = ClickRippleRecord{};
}

void HashButtons(StateHash& hash) {
    for (int32_t id : ButtonList.entries) hash.Int(id);
    hash.Int(ButtonList.count);
    hash.Floats({ClickRipple.x, ClickRipple.y, ClickRipple.time});
}
