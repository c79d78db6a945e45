/*
 * Runs the shop screen, where gold is traded for items and new heroes. ShopStep draws the hall and
 * moves through Shop.stage: 0 fades in, 1 runs the shelf, 3 fades out, so the shelf takes no
 * clicks during a fade. Each shelf button needs one click to select and another to buy. A purchase
 * changes Campaign.gold, ShopShelf and Storehouse directly, while a recruit enters through
 * SpawnUnit.
 */
#include "campaign/shop.h"

#include <cstdio>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/status_panel.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/frame_counter.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/widgets.h"

ShopRecord Shop;

namespace {

constexpr int kRecruitSlotIndex = 14;
constexpr int kHeroLimit = 100;
constexpr size_t kLineSize = 128;  // item and price lines are at most 127 bytes

constexpr const char* kItemLineFormats[4] = {"%s　こうげき：%d"_sj, "%s　ぼうぎょ：%d"_sj, "%s　おもさ：%d"_sj,
                                             "%s　まりょく：%d"_sj};

void SelectItem(int slot, int32_t id) {
    Shop.selectedSlot = slot;
    char line[kLineSize];
    FormatItemLine(id, kItemLineFormats, line, sizeof line);
    LogPush(line, 0);
    const ItemDef& item = ItemDefinition(id);
    // An item without a positive price gets an empty second line, so each selection pushes two
    // lines.
    if (item.price > 0) {
        FormatText(line, sizeof line, "%dゴールド　%s"_sj, item.price, ItemDescription(id));
    } else {
        line[0] = 0;
    }
    LogPush(line, 0);
}

void SelectRecruit(int slot) {
    Shop.selectedSlot = slot;
    char line[kLineSize];
    LogPush("しょうにん：あたらしいゆうしゃのこうほですね！"_sj, 0);
    FormatText(line, sizeof line, "しょうかいりょう%dゴールドになりやす！"_sj, Campaign.recruitFee);
    LogPush(line, 0);
}

// Takes the price without checking it: ShelfButton calls this only when the gold covers it. The
// slot is emptied, so an item on the shelf sells once.
void Buy(int slot, int32_t id, float x, float y) {
    StartClickRipple(x + 8, y + 8);
    Campaign.gold -= ItemDefinition(id).price;
    LogPush("しょうにん：まいどあり～～～ッッ！！"_sj, 0);
    char line[kLineSize];
    FormatText(line, sizeof line, "%sをかった！"_sj, ItemName(id));
    LogPush(line, 0);
    Storehouse[id] += 1;
    ShopShelf[slot] = -1;
    Shop.selectedSlot = -1;
}

void Recruit(float x, float y) {
    // On its first field step the hero is set up and joins the waiting queue.
    // With every unit slot taken there is nobody to bring: nothing is paid.
    if (SpawnUnit(-64, 0, KindHero, 0, 0, 0) < 0) {
        Shop.selectedSlot = -1;
        return;
    }
    StartClickRipple(x + 8, y + 8);
    // Unlike an item, the offer stays on the shelf and its fee climbs. From the starting 700 gold
    // and fee of 30, the first hero leaves 670 gold and a fee of 60, the second 610 and 90.
    Campaign.gold -= Campaign.recruitFee;
    Campaign.recruitFee += Campaign.recruitFeeStep;
    LogPush("しょうにん：まいどあり～～～ッッ！！"_sj, 0);
    LogPush("あたらしいゆうしゃがなかまになった！"_sj, 0);
    Shop.selectedSlot = -1;
}

// Draws one slot and then handles a click on it, so what the click changes in this slot shows on
// the next frame.
void ShelfButton(int slot, float x, float y) {
    if (Units.heroSerial >= kHeroLimit && slot == kRecruitSlotIndex) {
        ShopShelf[kRecruitSlotIndex] = -1;  // no more heroes to be had, for good
        return;
    }
    const int32_t ch = ShopShelf[slot];
    const bool recruit = ch == RecruitSlot;
    const bool item = ch >= 0 && ch < kItemCount;
    // The range check comes first, so ItemDefinition is not asked about an empty slot's -1. Such a
    // slot counts as not affordable and is drawn dimmed. Gold equal to the price is enough.
    const bool affordable = recruit ? Campaign.gold >= Campaign.recruitFee
                                    : item && Campaign.gold >= ItemDefinition(ch).price;
    const uint32_t s = affordable ? 255 : 128;
    const uint32_t shade = Argb(255, s, s, s);

    if (!recruit && !item) {
        DrawCell(x, y, 2, SystemSlot, shade, 128, 32, 32, 32);  // an empty slot
    } else {
        DrawCell(x, y, 2, SystemSlot, shade, slot == Shop.selectedSlot ? 96 : 64, 32, 32, 32);
        if (item) {
            DrawItemIcon(ch, x, y, 0xFF0A0A0A, Argb(s, s, s, s));
            DrawNumber(x + 22, y + 38, ItemDefinition(ch).price, 1, 2);
        } else {
            DrawCell(x, y, 4, SystemSlot, Argb(s, s, s, s), 64, 64, 16, 16);
            DrawNumber(x + 22, y + 38, Campaign.recruitFee, 1, 2);
        }
    }

    // The right button counts as a click on every step it is held.
    const PointerStateRecord& p = GetPointerState();
    // Holding the right button over an item therefore selects it on one step and, if the gold
    // suffices, buys it on the next.
    const bool click = p.released || RightButtonHeld();
    if (!click || p.x < x || p.x > x + kShelfButtonSize || p.y < y || p.y > y + kShelfButtonSize) return;
    if (!recruit && !item) return;  // an empty slot ignores clicks
    // The second click ends the selection whatever its outcome, so a further click on the slot
    // starts again with selecting.
    if (slot == Shop.selectedSlot) {
        if (!affordable) {
            LogPush("しょうにん：おかねがたりませんぜ"_sj, 0);
            Shop.selectedSlot = -1;
        } else if (recruit) {
            Recruit(x, y);
        } else {
            Buy(slot, ch, x, y);
        }
    } else if (recruit) {
        SelectRecruit(slot);
    } else {
        SelectItem(slot, ch);
    }
}

void Shelf() {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < kShelfColumns; ++column)
            ShelfButton(row * kShelfColumns + column, kShelfLeft + kShelfButtonSize * column,
                        kShelfTop + kShelfButtonSize * row);
}

}  // namespace

bool ShopStep() {
    LogDraw(4, 140, 1);
    LogDraw(4, 300, 0);
    DrawCell(0, 0, 2, HallSlot, 0xFFFFFFFF, 0, 64, 256, 144);
    // The second picture shows for 10 of every 160 frames.
    const int merchantFrame = (FrameCounter / 10) % 16 == 15 ? 1 : 0;  // he blinks
    DrawCell(-32, 152, 4, HallSlot, 0xFFFFFFFF, merchantFrame * 32, 224, 32, 32);
    GoldDisplay(260, 222);
    HeroCountDisplay(172, 222);

    switch (Shop.stage) {
        case 0:
            if (Fade(10, 10, 10, 10, true)) {
                Shop.stage = 1;
                // Leaving does not clear the selection; if it were kept, one click on that slot
                // would buy at the next visit.
                Shop.selectedSlot = -1;
            }
            break;
        case 1:
            Shelf();
            if (IconButton(kShopBackX, kShopBackY, IconBack)) Shop.stage = 3;
            break;
        case 3:
            if (Fade(10, 10, 10, 10, false)) {
                // Set before returning, so the next visit begins with the fade-in.
                Shop.stage = 0;
                return true;
            }
            break;
        default: Shop.stage = 0; break;
    }
    return false;
}

void ResetShop(ResetScope scope) {
    if (scope == ResetScope::ProgramStart) Shop = ShopRecord{};
}

void HashShop(StateHash& hash) { hash.Ints({Shop.stage, Shop.selectedSlot}); }
