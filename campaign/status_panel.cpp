/*
 * Pays out each new day, draws the scenery of the kingdom view and offers small read-outs to other
 * screens. NewDayStep compares Campaign.dayClock with the phase it stored last time and, on a new
 * day, starts the payday timer and adds the income. StatusPanelStep draws the sky, the places and
 * the hall and counts that timer down, so it belongs after NewDayStep and once per step. KingFrame
 * picks the king's cell but also moves his pose on, so a second call in a step would hurry him.
 * The display functions and HeroCard read the campaign and unit records without changing them.
 */
#include "campaign/status_panel.h"

#include <algorithm>
#include <cstdio>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/frame_counter.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

StatusPanelRecord StatusPanel;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kDayLength = 1440;
constexpr int kPaydayRise = 30;

// The king's frames, 16 entries each; frame f is the cell (32 f, 224) of slot 3.
constexpr int kIdleFrames[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
// Charge and sortie hold each entry for 4 steps, so one pass over the 16 entries is the 64 steps
// after which KingFrame returns him to idle.
constexpr int kChargeFrames[16] = {2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};
constexpr int kSortieFrames[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1};
constexpr int kDozingFrames[16] = {1, 1, 5, 5, 5, 1, 1, 5, 5, 5, 1, 1, 5, 5, 5, 5};

void DrawPlaces() {
    for (const Location& place : Locations) {
        if (place.x < 0) continue;
        // cameraX has to be set before this runs; StatusPanelStep does so just before the call.
        const float px = place.x - StatusPanel.cameraX;
        DrawCell(px, 40 + Campaign.viewOffsetY, 2, BackdropSlot, kWhite, place.icon, 64, 32, 32);
        if (place.state != Liberated) continue;
        // The coin rises over the place on payday and fades in its last 15 steps.
        uint32_t coin = kWhite;
        // The timer is also the coin's height: it is drawn at timer + 24, so y falls from 54 to 25
        // as the timer goes from 30 to 1. From 16 up the coin is opaque.
        if (StatusPanel.paydayTimer >= 16) {
        } else if (StatusPanel.paydayTimer >= 1) {
            // Alpha runs from 16 * 15 = 240 down to 16. At 16 the product would be 256, one more
            // than a colour byte holds, which is why the branch above starts there.
            coin = Argb(static_cast<uint32_t>(16 * StatusPanel.paydayTimer), 255, 255, 255);
        } else {
            continue;  // no coin
        }
        DrawCell(px + 32, StatusPanel.paydayTimer + Campaign.viewOffsetY + 24, 1, SystemSlot, coin, 32, 0, 16, 16);
    }
}

// The king's pose decides his frame and moves his pose timer; -1 draws nothing.
int KingFrame() {
    // References into Campaign, so the changes below last into the next step.
    KingPose& pose = Campaign.kingPose;
    int32_t& timer = Campaign.kingPoseTimer;
    switch (pose) {
        case KingIdle: {
            timer += 1;
            // This returns before the doze check, but the timer has already counted. A king who
            // has idled past 480 steps during an attack therefore dozes off soon after the enemy
            // is gone.
            if (Field.frontMonsterX <= 60) return 3 + (FrameCounter / 10) % 2;  // the enemy is at the castle
            const int frame = kIdleFrames[(FrameCounter / 10) % 16];
            // The timer is not cleared here. Dozing off at 481 gives entry 481 / 10 % 16 = 0, the
            // start of the dozing row, and the modulo in KingDozing brings the timer back under
            // 160.
            if (timer > 480) pose = KingDozing;
            return frame;
        }
        case KingSortie:
        case KingCharge: {
            const int* frames = pose == KingSortie ? kSortieFrames : kChargeFrames;
            // The frame is read before the timer moves, so values 0 to 63 each get one step. The
            // full run needs the timer at 0 when the pose is set: from 100 it would show one frame
            // and drop to idle.
            const int frame = frames[(timer / 4) % 16];
            timer += 1;
            if (timer >= 64) {
                pose = KingIdle;
                timer = 0;
            }
            return frame;
        }
        // Nothing here ends this pose. Holding the timer at 0 means that whichever pose follows
        // starts its count from the beginning.
        case KingAlarmed: timer = 0; return 4;
        case KingDozing: {
            const int frame = kDozingFrames[(timer / 10) % 16];
            // 160 steps are 16 entries of 10 steps, so the row loops without a jump.
            timer = (timer + 1) % 160;
            if (Field.frontMonsterX < 60) {  // he wakes
                pose = KingIdle;
                timer = 0;
            }
            return frame;
        }
        case KingDefeated: return 6;
        case KingVictorious: return 7;
        default: return -1;  // KingAway and anything else: nothing is drawn
    }
}

// The equipment field of a hero for an item category.
int32_t FieldFor(const Unit& hero, int32_t category) {
    switch (category) {
        case Weapon: return hero.weapon;
        case Armour: return hero.armour;
        case Helmet: return hero.helmet;
        case Shield: return hero.shield;
        // -1 is also the mark of an empty slot, so HeroCard treats an unknown category as nothing
        // worn.
        default: return -1;
    }
}

// The item number a hero-card row compares: attack, defence, weight, magic.
int32_t RowNumber(const ItemDef& item, int row) {
    switch (row) {
        case 0: return item.attack;
        case 1: return item.defence;
        case 2: return item.weight;
        default: return item.magic;
    }
}

}  // namespace

void NewDayStep() {
    // A new day: the position in the day has fallen behind the half-day phase
    // remembered last time. Paydays and stock days are the same event.
    if (Campaign.dayClock % kDayLength < StatusPanel.dayPhase) {
        StatusPanel.paydayTimer = kPaydayRise;
        RunStockSchedule();
        for (const Location& place : Locations) {
            if (place.x >= 0 && place.state == Liberated) Campaign.gold += place.income;
        }
    }
    StatusPanel.dayPhase = Campaign.dayClock % 720;
}

void StatusPanelStep() {
    StatusPanel.cloudX += 0.1f;
    // The two copies are 480 apart and each is 512 wide when doubled, so together they cover the
    // screen. At 480 the second copy stands at 0, exactly where the first starts again, so the
    // wrap is not visible.
    if (StatusPanel.cloudX > 480) StatusPanel.cloudX = 0;
    // Cut to whole pixels, so the strip moves one pixel about every ten steps.
    const float c = static_cast<float>(static_cast<int>(StatusPanel.cloudX));
    DrawCell(c, Campaign.viewOffsetY, 2, BackdropSlot, kWhite, 0, 96, 256, 32);
    DrawCell(c - 480, Campaign.viewOffsetY, 2, BackdropSlot, kWhite, 0, 96, 256, 32);
    StatusPanel.cameraX = 0;
    DrawCell(0, Campaign.viewOffsetY, 2, BackdropSlot, kWhite, 0, 0, 256, 64);
    DrawPlaces();
    // Counted down after DrawPlaces, so the coin is seen at its full 30 on the step the day
    // begins.
    StatusPanel.paydayTimer = std::max(0, StatusPanel.paydayTimer - 1);

    DrawCell(0, 160 + Campaign.viewOffsetY, 2, HallSlot, kWhite, 0, 0, 256, 64);
    const int frame = KingFrame();
    if (frame >= 0) DrawCell(64, 152 + Campaign.viewOffsetY, 4, HallSlot, kWhite, 32 * frame, 224, 32, 32);
    DrawCell(0, 152 + Campaign.viewOffsetY, 4, HallSlot, kWhite, 240, 0, 16, 32);  // the throne's edge
}

void DayClockDisplay(float x, float y) {
    DrawCell(x - 16, y - 16, 2, SystemSlot, kWhite, 96, 64, 32, 32);
    // One full turn per day, clockwise on the screen.
    const float angle = -static_cast<float>(Campaign.dayClock % kDayLength) * 0.017453289f * 0.25f;
    DrawSprite(x + 8, y, 1, 1, angle, SystemSlot, kWhite, 80, 64, 16, 32, kBlendNormal, 0);
    DrawNumber(x + 11, y + 7, Campaign.dayClock / kDayLength, 1, 0);
}

void GoldDisplay(float x, float y) {
    const int digits = DrawNumber(x - 8, y - 1, Campaign.gold, 2, 2);
    // The icon follows the number at 12 pixels per digit: three digits put it at x + 40.
    DrawCell(x + 4 + 12 * digits, y + 8, 2, SystemSlot, kWhite, 48, 0, 32, 16);
}

void HeroCountDisplay(float x, float y) {
    DrawCell(x, y, 2, SystemSlot, kWhite, 112, 0, 16, 16);
    DrawNumber(x + 28, y - 1, Units.heroSerial, 2, 2);
}

bool MenuButton() {
    DrawCell(416, 288, 2, SystemSlot, kWhite, 128, 64, 32, 16);
    const PointerStateRecord& p = GetPointerState();
    // There is no right or lower bound, because the button reaches into the corner of the screen.
    return (p.pressed || p.released) && p.x > kMenuButtonX && p.y > kMenuButtonY;
}

void HeroCard(float x, float y, int32_t slot) {
    const Unit* hero = UnitAt(slot);
    if (slot < 0 || !hero) return;
    FillRect(static_cast<int>(x + 4), static_cast<int>(y + 4), 176, 112, 10, 10, 100, 120, 0);

    char line[128];
    FormatText(line, sizeof line, "%s：ＬＶ%d"_sj, hero->name, hero->level);
    TextToSlot(HeroCardNameSlot, line);
    DrawTextSlot(x + 8, y + 8, 1, 1, 0, HeroCardNameSlot, 255, 255, 255, 255, 0, 0);
    FormatText(line, sizeof line, "せいかく：%s"_sj,
               PersonalityName(EffectivePersonality(hero->personality, hero->helmet)));
    TextToSlot(HeroCardTemperamentSlot, line);
    DrawTextSlot(x + 8, y + 24, 1, 1, 0, HeroCardTemperamentSlot, 255, 255, 255, 255, 0, 0);

    const int32_t values[4] = {hero->effAttack, hero->effDefence, hero->effSpeed, hero->effMagic};
    // Bars are one pixel per point. With a valid selection, a narrower bar for the value after the
    // change is laid over the lower part of the yellow one.
    const int32_t selected = Campaign.equipSelection;
    const float twitch = static_cast<float>((FrameCounter % 10) / 5);
    for (int r = 0; r < 4; ++r) {
        const float rowY = y + 48 + 16 * r;
        const int32_t c = values[r];
        DrawCell(x + 16, rowY, 1, SystemSlot, kWhite, 16 * r, 160, 16, 16);
        FillRect(static_cast<int>(x + 36), static_cast<int>(rowY), std::max(c, 1), 12, 255, 255, 10, 255, 0);
        if (selected < 0 || selected >= kItemCount) continue;

        // What wearing the selected item would change in this row.
        const int32_t category = ItemCategoryOf(selected);
        const int32_t worn = FieldFor(*hero, category);
        // An empty slot counts as 0, so the selected item's whole number is the change.
        const int32_t wornNumber = worn >= 0 ? RowNumber(ItemDefinition(MakeItemId(category, worn)), r) : 0;
        // d is the loss: worn 5 against selected 8 gives -3, and n = c + 3. For weight the sign
        // turns, so going from 2 to 6 gives d = 4 and the speed bar becomes 4 shorter.
        int32_t d = wornNumber - RowNumber(ItemDefinition(selected), r);
        if (r == 2) d = -d;  // weight slows
        const int32_t n = c - d;
        const float markY = y + 45 + 16 * r;
        if (d > 0) {
            FillRect(static_cast<int>(x + 36), static_cast<int>(rowY + 4), std::max(n, 1), 8, 200, 100, 100, 255, 0);
            // The mark stands at the end of the longer bar: the present value for a loss, the new
            // one for a gain. It shifts by a pixel every 5 steps.
            DrawCell(x + 36 + std::max(c, 1) + twitch, markY, 1, SystemSlot, kWhite, 64, 80, 8, 16);
        } else if (d < 0) {
            FillRect(static_cast<int>(x + 36), static_cast<int>(rowY + 4), std::max(n, 1), 8, 10, 255, 100, 255, 0);
            DrawCell(x + 36 + std::max(n, 1) + twitch, markY, 1, SystemSlot, kWhite, 72, 80, 8, 16);
        }
    }
}

void ResetStatusPanel(ResetScope scope) {
    if (scope == ResetScope::NewGame) {
        // A phase left from the last game, say 500, would make a clock starting at 0 look like a
        // new day and pay income at once.
        StatusPanel.dayPhase = 0;
        return;
    }
    StatusPanel = StatusPanelRecord{};
}

void HashStatusPanel(StateHash& hash) {
    const StatusPanelRecord& s = StatusPanel;
    hash.Floats({s.cameraX, s.cloudX});
    // A field added to StatusPanelRecord has to be added here as well, or two runs that differ in
    // it would hash alike.
    hash.Ints({s.dayPhase, s.paydayTimer});
}
