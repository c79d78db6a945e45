#include "items/equip_bar.h"

#include <algorithm>
#include <cstdio>

#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "platform/input.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/widgets.h"

int32_t equipStep = 0;
int32_t equipSelected = -1;
int32_t equipShownCount = 0;
float equipScroll = 0;
float equipScrollSpeed = 0;
int32_t equipBarAlpha = 255;

namespace {

constexpr int kSystemSlot = 0;
constexpr int kUnitSheetSlot = 6;
float previousPointerX = 0;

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
    TextToSlot(13, line);
    TextToSlot(14, ItemDescription(id));
}

void Equip(int32_t id, float x) {
    Unit* hero = UnitAt(WaitingQueue[0]);
    if (!hero) return;  // the bar is only run while a hero visits
    StartClickRipple(x + 8, 200);
    Storehouse[id] -= 1;
    equipStep = 4;
    equipBarAlpha = 0;
    LogPush("ジャキーン！"_sj, 0);
    char line[128];
    std::snprintf(line, sizeof line, "%sは%sをそうびした！"_sj, hero->name, ItemName(id));
    LogPush(line, 0);
    int32_t* field = FieldFor(*hero, ItemCategoryOf(id));
    if (*field != -1) Storehouse[MakeItemId(ItemCategoryOf(id), *field)] += 1;  // the worn one goes back
    *field = ItemIndexOf(id);
    ComputeHeroStats(hero->slot);
}

void ScrollWithInertia(float pointerX, bool pressed, bool held) {
    equipScroll += equipScrollSpeed;
    equipScrollSpeed *= 0.9f;
    if (!pressed && held) equipScrollSpeed = pointerX - previousPointerX;  // a drag moves the row
    previousPointerX = pointerX;
    equipBarAlpha = std::min(255, equipBarAlpha + 100);
    // The last icon may not move left of x = 416, the first not right of the origin.
    const float last = 64.0f * static_cast<float>(equipShownCount - 1);
    if (equipScroll + last < 416) equipScroll = 416 - last;
    if (equipScroll > 0) equipScroll = 0;
}

}  // namespace

void EquipBarStep(float x0, float y0) {
    if (Campaign.equipSelection == -2) {  // the kingdom screen took everything back
        equipStep = 0;
        equipShownCount = 0;
        Campaign.equipSelection = -1;
        equipSelected = -1;
        return;
    }
    Campaign.equipSelection = -1;
    const PointerStateRecord& pointer = GetPointerState();
    ScrollWithInertia(pointer.x, pointer.pressed, pointer.held);

    int shown = 0;
    float x = x0 + equipScroll;
    for (int32_t i = 0; i < kItemCount; ++i) {
        if (Storehouse[i] <= 0) continue;
        ++shown;
        if (ReleasedOver(x)) {
            ShowItemLines(i);
            switch (equipStep) {
                case 0: equipSelected = i; equipStep = 1; break;
                case 1: equipSelected = i; break;
                case 2:
                    if (i == equipSelected) equipStep = 3;
                    else equipSelected = i;
                    break;
                default: break;
            }
        }
        if (ReleasedOver(x) && i == equipSelected && equipStep == 3) Equip(i, x);

        const uint32_t a = static_cast<uint32_t>(equipBarAlpha);
        if (i == equipSelected && (equipStep == 2 || equipStep == 3)) {  // raised
            DrawCell(x, y0, 2, kSystemSlot, Argb(a, 255, 255, 255), 32, 32, 32, 64);
            const IconCell icon = ItemIcon(i);
            DrawCell(x, y0 + 16, 4, kUnitSheetSlot, Argb(a, 10, 10, 10), icon.u, icon.v, icon.w, icon.h);
            DrawItemIcon(i, x, y0 + 8, Argb(a, 10, 10, 10), Argb(a, 255, 255, 255));
        } else {
            DrawCell(x, y0, 2, kSystemSlot, Argb(a, 255, 255, 255), 0, 32, 32, 64);
            DrawItemIcon(i, x, y0 + 16, Argb(a, 10, 10, 10), Argb(a, 255, 255, 255));
        }
        const float iconX = x;
        if (Storehouse[i] > 0) x += 64;  // the last piece equipped gives its place up at once
        DrawNumber(iconX + 24, y0 + 72, Storehouse[i], 0, 2);
    }
    // Right after an equip the bar is hidden behind an opaque band, which
    // covers the whole bar with its counts: drawn once, over the last item,
    // it leaves the same pixels as drawn over each.
    if (equipBarAlpha == 0 && shown > 0) FillRect(0, static_cast<int>(y0), 480, 128, 10, 10, 10, 255, 0);

    if (equipStep == 1) equipStep = 2;  // the two clicks of a double click fall in different steps
    DrawTextSlot(4, 284, 1, 1, 0, 13, 255, 255, 255, 255, 0, 0);
    DrawTextSlot(4, 300, 1, 1, 0, 14, 255, 255, 255, 255, 0, 0);
    if (equipStep == 4) {
        equipStep = 0;
        equipSelected = -1;
    }
    equipShownCount = shown;
    Campaign.equipSelection = equipSelected;
    char step[16];
    std::snprintf(step, sizeof step, "%d", equipStep);
    DrawSystemText(0, 0, step, 255, 255, 255, 255, 1);
}

void HashEquipBarPointer(StateHash& hash) { hash.Float(previousPointerX); }
