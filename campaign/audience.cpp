// The audience at the throne: the hero at the head of the waiting queue
// walks in, greets the king and is equipped, sent out or sent in an all-out
// charge; the merchant can be called at any quiet moment.
#include "campaign/audience.h"

#include <cstdio>

#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/language.h"
#include "platform/message_log.h"
#include "platform/music.h"
#include "platform/sjis.h"

namespace {

CampaignRecord& c = Campaign;

// The visiting hero is always the one at the head of the waiting queue.
Unit* Visitor() { return UnitAt(WaitingQueue[0]); }

void SayWithName(const char* format) {
    const Unit* hero = Visitor();
    char line[128];
    FormatText(line, sizeof line, format, hero ? hero->name : "");
    LogPush(line, 0);
}

void Greeting() {
    SayWithName("%s：ごきげんよう　おうさま！"_sj);
    LogPush("　まおうをたおしてくるのでしえんしてください！"_sj, 0);
}

void AudienceButtonSet() {
    ClearButtons();
    AddButton(IconEquip);
    AddButton(IconSortie);
    AddButton(IconCharge);
}

void EquipButtonSet() {
    ClearButtons();
    AddButton(IconUnequip);
    AddButton(IconSortie);
    AddButton(IconShop);
    AddButton(IconBack);
}

void WakeTheKing() {
    if (c.kingPose == KingDozing) {
        c.kingPose = KingIdle;
        c.kingPoseTimer = 0;
    }
}

void DrawVisitor(float x, float y, float s, bool facingLeft, bool walking) {
    if (const Unit* hero = Visitor()) DrawHeroFigure(*hero, x, y, s, facingLeft, walking);
}

void OpenShop() {
    PlayMusic("sound/shop.mid", true);
    c.savedVisitStage = c.visitStage;
    LogPush("　"_sj, 0);
    LogPush("　"_sj, 0);
    LogPush("しょうにん：いらっしゃいませ、おうさま！"_sj, 0);
    LogPush("　きょうもいいものがそろってますぜ！"_sj, 0);
    c.visitStage = Visit::Shop;
}

// The fast-forward and shop buttons; true when the shop was opened.
bool FastForwardAndShop() {
    c.stepsPerFrame = 1;
    if (HoldButton(kFastForwardX, kFastForwardY, IconFastForward))
        c.stepsPerFrame = c.visitStage == Visit::Idle ? 10 : 20;
    if (IconButton(kMerchantX, kMerchantY, IconShop)) {
        OpenShop();
        return true;
    }
    return false;
}

// The visitor goes onto the road and leaves the queue.
void ReleaseVisitor() {
    if (Unit* hero = Visitor()) {
        hero->state = Advancing;
        hero->timer = 0;
    }
    QueuePop();
}

void IdleStage(AudienceResult* result) {
    if (WaitingQueue[0] == -1) {
        if (FastForwardAndShop()) *result = AudienceResult::ShopOpenedSkipRoad;
        return;
    }
    LogPush("ゆうしゃがたずねてきた"_sj, 0);
    WakeTheKing();
    c.visitStage = Visit::WalkIn;
}

void WalkInStage(AudienceResult* result) {
    const int32_t t = c.visitTimer;
    WakeTheKing();
    float x = 280 - t / 3.0f;
    const float y = static_cast<float>(t + 160 < 208 ? t + 160 : 208);
    const float s = t / 24.0f < 2 ? t / 24.0f : 2;
    Unit* hero = Visitor();
    if (!NewsBannerShown()) c.visitTimer += c.stepsPerFrame;
    if (hero) {
        // The hero appears out of the doorway: invisible at first, then fading in.
        if (c.visitTimer < 12) hero->alpha = 0;
        else hero->alpha = hero->alpha + 15 > 255 ? 255 : hero->alpha + 15;
    }
    if (x < 264) {
        x = 264;
        if (hero) hero->alpha = 255;
        c.visitStage = Visit::Audience;
        c.visitTimer = 0;
        Greeting();
        AudienceButtonSet();
    }
    DrawVisitor(x, y, s, true, true);
    if (FastForwardAndShop()) *result = AudienceResult::ShopOpenedSkipRoad;
}

// The king sends the visitor out; it leaves through the given stage.
void Sortie(Visit next) {
    c.kingPose = KingSortie;
    c.kingPoseTimer = 0;
    SayWithName("%s：では　いってまいります！"_sj);
    c.visitStage = next;
    c.visitTimer = 0;
}

void AudienceStage() {
    DrawVisitor(264, 208, 2, true, false);
    switch (ButtonRow(kAudienceRowX, kAudienceRowY, 2)) {
        case IconCharge: {
            c.kingPose = KingCharge;
            c.kingPoseTimer = 0;
            LogPush("おうさま：ぜんいんとつげき～～～～～ッ！！！"_sj, 0);
            LogPush("ゆうしゃはぜんいんとつげきした！"_sj, 0);
            // Everyone waiting charges; the visitor still walks out first.
            const int32_t visitor = WaitingQueue[0];
            SortieAll();
            QueuePush(visitor);
            c.visitStage = Visit::WalkOut;
            c.visitTimer = 0;
            break;
        }
        case IconSortie: Sortie(Visit::WalkOut); break;
        case IconEquip:
            WakeTheKing();
            SayWithName("%s：ありがとうございます"_sj);
            c.visitStage = Visit::EquipOpen;
            c.visitTimer = 0;
            EquipButtonSet();
            break;
        default: break;
    }
    FastForwardAndShop();  // opened from here, the frame goes on
    HeroCard(0, 160, WaitingQueue[0]);
}

void WalkOutStage(AudienceResult* result) {
    const int32_t t = c.visitTimer;
    const float x = 232.0f + t;
    if (!NewsBannerShown()) c.visitTimer += 8 * c.stepsPerFrame;
    bool released = false;
    if (x > 512) {
        c.visitStage = Visit::Idle;
        c.visitTimer = 0;
        ReleaseVisitor();
        released = true;
    }
    if (!released) DrawVisitor(x, 208, 2, false, true);
    if (FastForwardAndShop()) {
        // Calling the merchant sends the hero to the road at once; a hero who
        // has just reached the road this step is not released a second time.
        if (!released) ReleaseVisitor();
        *result = AudienceResult::ShopOpenedSkipRoad;
    }
}

void TakeBackEverything(Unit& hero) {
    struct Worn {
        int32_t* field;
        ItemCategory category;
    };
    const Worn worn[] = {{&hero.weapon, Weapon}, {&hero.armour, Armour}, {&hero.helmet, Helmet}, {&hero.shield, Shield}};
    for (const Worn& w : worn) {
        if (*w.field == -1) continue;
        if (*w.field >= 0 && *w.field < kItemsPerCategory) Storehouse[MakeItemId(w.category, *w.field)] += 1;
        *w.field = -1;
    }
    RequestEquipBarReset();
    c.equipSelection = -1;  // the hero card stops its preview at once
    ComputeHeroStats(hero.slot);
}

void EquipOpenStage() {
    WakeTheKing();
    c.viewOffsetY -= 16.0f * c.stepsPerFrame;  // also while a news banner is shown
    if (c.viewOffsetY < -160) c.viewOffsetY = -160;
    EquipBarStep(0, c.viewOffsetY + 320);
    switch (ButtonRow(kEquipRowX, c.viewOffsetY + kEquipRowY, 2)) {
        case IconBack:
            c.visitStage = Visit::EquipClose;
            c.visitTimer = 0;
            break;
        case IconUnequip:
            if (Unit* hero = Visitor()) TakeBackEverything(*hero);
            break;
        case IconSortie: Sortie(Visit::EquipCloseThenLeave); break;
        case IconShop: OpenShop(); break;  // the frame goes on
        default: break;
    }
    DrawVisitor(264, 224 + c.viewOffsetY, 2, true, false);
    HeroCard(0, c.viewOffsetY + 160, WaitingQueue[0]);
}

// The view slides back down; then the audience again, or the walk-out.
void EquipCloseStage(bool thenLeave) {
    if (!NewsBannerShown()) c.viewOffsetY += 16.0f * c.stepsPerFrame;
    const float y = (thenLeave ? 224 : 192) + c.viewOffsetY;
    if (c.viewOffsetY >= 0) {
        c.viewOffsetY = 0;
        c.visitTimer = 0;
        if (thenLeave) {
            c.visitStage = Visit::WalkOut;
        } else {
            c.visitStage = Visit::Audience;
            AudienceButtonSet();
        }
    }
    EquipBarStep(0, c.viewOffsetY + 320);
    c.equipSelection = -1;  // the hero card stops its preview
    DrawVisitor(264, y, 2, true, false);
}

void ShopStage() {
    if (!ShopStep()) return;
    PlayMusic("sound/main.mid", true);
    ClearButtons();
    if (c.savedVisitStage == Visit::Audience) AudienceButtonSet();
    if (c.savedVisitStage == Visit::EquipOpen) EquipButtonSet();
    if (c.savedVisitStage == Visit::Idle || c.savedVisitStage == Visit::WalkOut) {
        LogPush("　"_sj, 0);
        LogPush("　"_sj, 0);
    } else {
        Greeting();
    }
    // A hero who was walking out was released when the shop opened.
    c.visitStage = c.savedVisitStage == Visit::WalkOut ? Visit::Idle : c.savedVisitStage;
    c.visitTimer = 0;
}

}  // namespace

AudienceResult AudienceStep() {
    AudienceResult result = AudienceResult::Continue;
    switch (c.visitStage) {
        case Visit::Idle: IdleStage(&result); break;
        case Visit::WalkIn: WalkInStage(&result); break;
        case Visit::Audience: AudienceStage(); break;
        case Visit::WalkOut: WalkOutStage(&result); break;
        case Visit::EquipOpen: EquipOpenStage(); break;
        case Visit::EquipClose: EquipCloseStage(false); break;
        case Visit::EquipCloseThenLeave: EquipCloseStage(true); break;
        case Visit::Shop: ShopStage(); break;
    }
    return result;
}
