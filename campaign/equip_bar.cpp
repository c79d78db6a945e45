#include "campaign/equip_bar.h"

#include <algorithm>
#include <cstdio>

#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

EquipBarRecord EquipBar;

namespace {


int32_t* FieldFor(Unit& hero, int32_t category) {
    switch (category) {
        case Weapon: return &hero.weapon;
        case Armour: return &hero.armour;
        case Helmet: return &hero.helmet;
        case Shield: return &hero.shield;
        default: return nullptr;
    }
}

// The icon's hit zone is fixed on the screen; it does not follow the bar.
bool ReleasedOver(float x) {
    const PointerStateRecord& p = GetPointerState();
    return p.released && p.y > kEquipZoneTop && p.y < kEquipZoneBottom && p.x > x && p.x < x + kEquipIconPitch;
}

void ShowItemLines(int32_t id) {
    static constexpr const char* kFormats[4] = {"%s　／　こうげき：%d"_sj, "%s　／　ぼうぎょ：%d"_sj,
                                                "%s　／　おもさ：%d"_sj, "%s　／　まりょく：%d"_sj};
    char line[256];
    FormatItemLine(id, kFormats, line, sizeof line);
    TextToSlot(EquipItemLineSlot, line);
    TextToSlot(EquipItemDescriptionSlot, ItemDescription(id));
}

void Equip(int32_t id, float x) {
    Unit* hero = UnitAt(WaitingQueue[0]);
    if (!hero) return;  // the bar is only run while a hero visits
    StartClickRipple(x + 8, 200);
    Storehouse[id] -= 1;
    EquipBar.step = 4;
    EquipBar.alpha = 0;
    LogPush("ジャキーン！"_sj, 0);
    char line[128];
    FormatText(line, sizeof line, "%sは%sをそうびした！"_sj, hero->name, ItemName(id));
    LogPush(line, 0);
    int32_t* field = FieldFor(*hero, ItemCategoryOf(id));
    if (*field != -1) Storehouse[MakeItemId(ItemCategoryOf(id), *field)] += 1;  // the worn one goes back
    *field = ItemIndexOf(id);
    ComputeHeroStats(hero->slot);
}

void ScrollWithInertia(float pointerX, bool pressed, bool held) {
    EquipBar.scroll += EquipBar.scrollSpeed;
    EquipBar.scrollSpeed *= 0.9f;
    if (!pressed && held) EquipBar.scrollSpeed = pointerX - EquipBar.previousPointerX;  // a drag moves the row
    EquipBar.previousPointerX = pointerX;
    EquipBar.alpha = std::min(255, EquipBar.alpha + 100);
    // The last icon may not move left of x = 416, the first not right of the origin.
    const float last = 64.0f * static_cast<float>(EquipBar.shownCount - 1);
    if (EquipBar.scroll + last < 416) EquipBar.scroll = 416 - last;
    if (EquipBar.scroll > 0) EquipBar.scroll = 0;
}

}  // namespace

void RequestEquipBarReset() { EquipBar.resetRequested = true; }

void EquipBarStep(float x0, float y0) {
    if (EquipBar.resetRequested) {  // the kingdom screen took everything back
        EquipBar.resetRequested = false;
        EquipBar.step = 0;
        EquipBar.shownCount = 0;
        Campaign.equipSelection = -1;
        EquipBar.selected = -1;
        return;
    }
    Campaign.equipSelection = -1;
    const PointerStateRecord& pointer = GetPointerState();
    ScrollWithInertia(pointer.x, pointer.pressed, pointer.held);

    int shown = 0;
    float x = x0 + EquipBar.scroll;
    for (int32_t i = 0; i < kItemCount; ++i) {
        if (Storehouse[i] <= 0) continue;
        ++shown;
        if (ReleasedOver(x)) {
            ShowItemLines(i);
            switch (EquipBar.step) {
                case 0: EquipBar.selected = i; EquipBar.step = 1; break;
                case 1: EquipBar.selected = i; break;
                case 2:
                    if (i == EquipBar.selected) EquipBar.step = 3;
                    else EquipBar.selected = i;
                    break;
                default: break;
            }
        }
        if (ReleasedOver(x) && i == EquipBar.selected && EquipBar.step == 3) Equip(i, x);

        const uint32_t a = static_cast<uint32_t>(EquipBar.alpha);
        if (i == EquipBar.selected && (EquipBar.step == 2 || EquipBar.step == 3)) {  // raised
            DrawCell(x, y0, 2, SystemSlot, Argb(a, 255, 255, 255), 32, 32, 32, 64);
            const IconCell icon = ItemIcon(i);
            DrawCell(x, y0 + 16, 4, UnitSheetSlot, Argb(a, 10, 10, 10), icon.u, icon.v, icon.w, icon.h);
            DrawItemIcon(i, x, y0 + 8, Argb(a, 10, 10, 10), Argb(a, 255, 255, 255));
        } else {
            DrawCell(x, y0, 2, SystemSlot, Argb(a, 255, 255, 255), 0, 32, 32, 64);
            DrawItemIcon(i, x, y0 + 16, Argb(a, 10, 10, 10), Argb(a, 255, 255, 255));
        }
        const float iconX = x;
        if (Storehouse[i] > 0) x += 64;  // the last piece equipped gives its place up at once
        DrawNumber(iconX + 24, y0 + 72, Storehouse[i], 0, 2);
    }
    // Right after an equip the bar is hidden behind an opaque band, which
    // covers the whole bar with its counts: drawn once, over the last item,
    // it leaves the same pixels as drawn over each.
    if (EquipBar.alpha == 0 && shown > 0) FillRect(0, static_cast<int>(y0), 480, 128, 10, 10, 10, 255, 0);

    if (EquipBar.step == 1) EquipBar.step = 2;  // the two clicks of a double click fall in different steps
    DrawTextSlot(4, 284, 1, 1, 0, EquipItemLineSlot, 255, 255, 255, 255, 0, 0);
    DrawTextSlot(4, 300, 1, 1, 0, EquipItemDescriptionSlot, 255, 255, 255, 255, 0, 0);
    if (EquipBar.step == 4) {
        EquipBar.step = 0;
        EquipBar.selected = -1;
    }
    EquipBar.shownCount = shown;
    Campaign.equipSelection = EquipBar.selected;
}

void ResetEquipBar(ResetScope scope) {
    if (scope == ResetScope::ProgramStart) EquipBar = EquipBarRecord{};
    EquipBar.resetRequested = false;  // a request of the game before is not carried into the next
}

void HashEquipBar(StateHash& hash) {
    const EquipBarRecord& e = EquipBar;
    hash.Ints({e.step, e.selected, e.shownCount, e.alpha, e.resetRequested});
    hash.Floats({e.scroll, e.scrollSpeed, e.previousPointerX});
}
