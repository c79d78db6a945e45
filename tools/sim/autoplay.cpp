// The test player. Every step it either goes on with the gesture it is
// making (a click takes six steps, see TapPlan) or, when that is done,
// looks at the screen and picks the first rule of kPolicy that applies.
// It reads game state to decide; it acts only through the pointer.
#include "tools/sim/autoplay.h"

#include <cmath>
#include <initializer_list>

#include "battlefield/unit.h"
#include "campaign/audience.h"
#include "campaign/campaign.h"
#include "campaign/end_sequences.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "tools/sim/headless.h"

namespace {

// ---- How the player plays ------------------------------------------------

// Tuned by playing many seeds: with these the player wins nearly every game.
constexpr int kMinHeroes = 6;      // recruit before anything else below this many heroes
constexpr int kMaxHeroes = 14;     // and never beyond this many
constexpr int kChargeCrowd = 6;    // this many waiting, none wanting gear: charge
constexpr float kMinSpeed = 2;     // slower heroes take too long to reach the front
constexpr float kSlowPenalty = 4;  // in score, per point of speed below that

// ---- The hand -------------------------------------------------------------

enum class Hand { Wait, Tap, Hold, Drag };

struct Gesture {
    Hand hand = Hand::Wait;
    int x = 0, y = 0;
    int toX = 0;  // Drag: where the pointer goes while the button is down
};

// A gesture laid out over the next steps of the game.
struct Plan {
    struct Event {
        int at;  // steps into the plan
        ScriptAction action;
        int x, y;
    };
    Event events[3] = {};
    int eventCount = 0;
    int length = 0;  // steps until the next decision
    int step = 0;
};

Plan MakePlan(int length, std::initializer_list<Plan::Event> events) {
    Plan plan;
    for (const Plan::Event& e : events) plan.events[plan.eventCount++] = e;
    plan.length = length;
    return plan;
}

// A click as a person makes it: down for three steps. The input latch
// reports the release two steps after the button comes up, on the last step
// of the plan, so the next decision already sees what the click did.
Plan TapPlan(int x, int y) { return MakePlan(6, {{0, ScriptAction::Down, x, y}, {3, ScriptAction::Up, x, y}}); }

// Letting go of a held button; the release reaches the screens two steps on.
Plan ReleasePlan(int x, int y) { return MakePlan(3, {{0, ScriptAction::Up, x, y}}); }

// The equip bar takes a drag's movement on the one step while the button is
// held whose press flag is clear, the third; the row then glides about ten
// times as far.
Plan DragPlan(int x, int y, int toX) {
    return MakePlan(6, {{0, ScriptAction::Down, x, y}, {2, ScriptAction::Move, toX, y}, {3, ScriptAction::Up, toX, y}});
}

struct Player {
    AutoplayOptions options;
    Plan plan;
    bool holding = false;  // the button is down on the fast-forward button
    int holdX = 0, holdY = 0;
    const char* decision = "";
    CampaignPhase lastPhase = CampaignPhase::SetUp;
    Outcome outcome = Outcome::Running;
    int victories = 0;
    int defeats = 0;
};

Player player;

// ---- What the screen shows --------------------------------------------------

bool InKingdom() { return Scene == SceneId::Kingdom; }
bool GameRunning() { return InKingdom() && Campaign.phase == CampaignPhase::Running; }
bool AudiencesOpen() { return GameRunning() && Campaign.storyStage >= 2 && !NewsBannerShown(); }
bool Visiting(Visit stage) { return AudiencesOpen() && Campaign.visitStage == stage; }
bool Playing() { return !player.options.passiveKing; }

Unit* Visitor() { return UnitAt(WaitingQueue[0]); }

int HeroCount() {
    int n = 0;
    for (const Unit& u : UnitPool) n += u.inUse && u.kind == KindHero;
    return n;
}

// The centre of a listed icon in a ButtonRow whose corner is (x, y).
bool RowIconCentre(int32_t icon, float x, float y, int* cx, int* cy) {
    int32_t shown = 0;
    for (int32_t id : ButtonList.entries) {
        if (id == -1) continue;
        if (id == icon) {
            const ButtonRowCell cell = ButtonRowPlace(shown, 2);
            *cx = static_cast<int>(x + kButtonRowPitch * cell.column + kIconHitSize / 2);
            *cy = static_cast<int>(y + kButtonRowPitch * cell.row + kIconHitSize / 2);
            return true;
        }
        ++shown;
    }
    return false;
}

Gesture Tap(int x, int y) { return {Hand::Tap, x, y, 0}; }
Gesture TapIcon(float x, float y) { return Tap(static_cast<int>(x + kIconHitSize / 2), static_cast<int>(y + kIconHitSize / 2)); }
Gesture TapListed(int32_t icon, float rowX, float rowY) {
    int x = 0, y = 0;
    if (!RowIconCentre(icon, rowX, rowY, &x, &y)) return {};
    return Tap(x, y);
}

// ---- Gear ---------------------------------------------------------------

int32_t WornId(const Unit& hero, int32_t category) {
    const int32_t worn[4] = {hero.weapon, hero.armour, hero.helmet, hero.shield};
    const int32_t index = worn[category];
    return index >= 0 && index < kItemsPerCategory ? MakeItemId(category, index) : -1;
}

struct Loadout {
    int32_t id[4];  // weapon, armour, helmet, shield as ItemIds, -1 none
};

// How well a hero fights in this gear. Hit points never grow with levels,
// so defence counts as much as attack; magic counts half (it only stops
// the shooters' magic); a hero too slow to reach the front is little use.
float LoadoutScore(const Unit& hero, const Loadout& gear) {
    float attack = static_cast<float>(hero.attack), defence = static_cast<float>(hero.defence);
    float magic = static_cast<float>(hero.magic), speed = static_cast<float>(hero.speed - hero.weight);
    for (int32_t id : gear.id) {
        if (id < 0) continue;
        const ItemDef& item = ItemDefinition(id);
        attack += static_cast<float>(item.attack);
        defence += static_cast<float>(item.defence);
        magic += static_cast<float>(item.magic);
        speed -= static_cast<float>(item.weight);
    }
    const float slow = speed < kMinSpeed ? kMinSpeed - speed : 0;
    return attack + defence + 0.5f * magic - kSlowPenalty * slow;
}

// What the hero may wear in a category: what it wears now or anything held
// of that category, in ItemId order (the equip bar cannot take off a single
// item, so "nothing" is a choice only while nothing is worn).
int GearChoices(const Unit& hero, int32_t category, int32_t* out) {
    int n = 0;
    const int32_t worn = WornId(hero, category);
    if (worn < 0) out[n++] = -1;
    for (int32_t index = 0; index < kItemsPerCategory; ++index) {
        const int32_t id = MakeItemId(category, index);
        if (id == worn || Storehouse[id] > 0) out[n++] = id;
    }
    return n;
}

// The best gear for the hero among what it wears and what is held; between
// two as good, the one that keeps more of what is worn, so that the hero is
// not made to change for nothing and each piece put on keeps the rest of
// the best gear the best.
Loadout BestLoadout(const Unit& hero) {
    int32_t choices[4][kItemsPerCategory + 1];
    int count[4];
    for (int32_t c = 0; c < 4; ++c) count[c] = GearChoices(hero, c, choices[c]);
    Loadout best = {{-1, -1, -1, -1}};
    float bestScore = -1e9f;
    int bestKept = -1;
    for (int a = 0; a < count[0]; ++a)
        for (int b = 0; b < count[1]; ++b)
            for (int h = 0; h < count[2]; ++h)
                for (int s = 0; s < count[3]; ++s) {
                    const Loadout gear = {{choices[0][a], choices[1][b], choices[2][h], choices[3][s]}};
                    const float score = LoadoutScore(hero, gear);
                    int kept = 0;
                    for (int32_t c = 0; c < 4; ++c) kept += gear.id[c] == WornId(hero, c);
                    const bool better = score > bestScore + 0.01f;
                    const bool asGood = score >= bestScore - 0.01f;
                    if (better || (asGood && kept > bestKept)) {
                        bestScore = score;
                        bestKept = kept;
                        best = gear;
                    }
                }
    return best;
}

// The next item to put on the hero, or -1 when it already wears its best.
int32_t ItemToEquip(const Unit& hero) {
    const Loadout now = {{WornId(hero, 0), WornId(hero, 1), WornId(hero, 2), WornId(hero, 3)}};
    const Loadout best = BestLoadout(hero);
    if (LoadoutScore(hero, best) <= LoadoutScore(hero, now) + 0.01f) return -1;
    for (int32_t c = 0; c < 4; ++c)
        if (best.id[c] != now.id[c]) return best.id[c];
    return -1;
}

bool NobodyWaitingWantsGear() {
    for (int i = 0; i < WaitingHeroCount(); ++i) {
        const Unit* hero = UnitAt(WaitingQueue[i]);
        if (hero && hero->ready && ItemToEquip(*hero) >= 0) return false;
    }
    return true;
}

// ---- Shopping --------------------------------------------------------------

// A rough worth of an item before knowing who will wear it: weight slows.
float ItemWorth(int32_t id) {
    const ItemDef& item = ItemDefinition(id);
    return static_cast<float>(item.attack + item.defence) + 0.5f * static_cast<float>(item.magic - item.weight);
}

// Worth buying when fewer pieces at least as good are owned (worn or held)
// than there are heroes: then someone would wear something worse.
float PurchaseGain(int32_t id) {
    const int32_t category = ItemCategoryOf(id);
    int asGood = 0;
    for (int32_t index = 0; index < kItemsPerCategory; ++index) {
        const int32_t other = MakeItemId(category, index);
        if (ItemWorth(other) < ItemWorth(id)) continue;
        asGood += Storehouse[other];
        for (const Unit& u : UnitPool)
            if (u.inUse && u.kind == KindHero && u.ready && WornId(u, category) == other) ++asGood;
    }
    return asGood < HeroCount() ? ItemWorth(id) : 0;
}

bool RecruitAffordable() { return ShopShelf[14] == RecruitSlot && Campaign.gold >= Campaign.recruitFee; }

// The shelf button to buy from next, or -1 when nothing is worth the gold.
int WantedShelfSlot() {
    const int heroes = HeroCount();
    if (heroes < kMinHeroes && RecruitAffordable()) return 14;
    int best = -1;
    float bestGain = 0;
    for (int slot = 0; slot < 14; ++slot) {
        const int32_t id = ShopShelf[slot];
        if (id < 0 || id >= kItemCount || ItemDefinition(id).price > Campaign.gold) continue;
        const float gain = PurchaseGain(id);
        if (gain > bestGain) {
            bestGain = gain;
            best = slot;
        }
    }
    if (best >= 0) return best;
    if (heroes < kMaxHeroes && RecruitAffordable()) return 14;
    return -1;
}

// ---- The rules ------------------------------------------------------------

bool Always() { return true; }
bool TitleWaiting() { return Scene == SceneId::Title && SceneStage == 1; }
bool OptionsShown() { return Scene == SceneId::OptionsScreen; }
bool StaffPictureShown() { return Scene == SceneId::StaffPicture; }
bool PauseMenuShown() { return Scene == SceneId::PauseMenu; }
bool EndingWaiting() { return Scene == SceneId::Ending && EndingStage() == 2; }
bool NewsWaiting() { return InKingdom() && NewsBannerWaitingForClick(); }
bool NewsComing() { return InKingdom() && NewsBannerShown(); }
bool EndBannerWaiting() {
    const bool over = Campaign.phase == CampaignPhase::Victory || Campaign.phase == CampaignPhase::Defeat;
    return InKingdom() && over && Campaign.endStage == 2 && Campaign.endTimer > kEndClickGuard;
}

bool ShopOpen() { return Visiting(Visit::Shop) && Shop.stage == 1; }
bool ShopWantsSomething() { return ShopOpen() && WantedShelfSlot() >= 0; }

// The equip bar, once it has slid all the way up and stopped gliding.
bool EquipBarSettled() {
    return Visiting(Visit::EquipOpen) && Campaign.viewOffsetY <= -160 && std::fabs(EquipBar.scrollSpeed) < 0.5f;
}

// Where the icon of an item stands in the bar now (its left edge).
float GearIconX(int32_t id) {
    int k = 0;
    for (int32_t i = 0; i < id; ++i) k += Storehouse[i] > 0;
    return EquipBar.scroll + kEquipIconPitch * static_cast<float>(k);
}

int32_t GearForVisitor() {
    const Unit* hero = Visitor();
    return hero ? ItemToEquip(*hero) : -1;
}

// A pointer x strictly inside the icon and on the screen.
bool GearReachable(int32_t id) {
    const float centre = GearIconX(id) + kEquipIconPitch / 2;
    return centre >= 8 && centre <= 472;
}

bool GearInReach() {
    if (!EquipBarSettled()) return false;
    const int32_t id = GearForVisitor();
    return id >= 0 && GearReachable(id);
}
bool GearOutOfReach() {
    if (!EquipBarSettled()) return false;
    const int32_t id = GearForVisitor();
    return id >= 0 && !GearReachable(id);
}
bool EquipBarDone() { return EquipBarSettled() && GearForVisitor() < 0; }

bool AudienceShown() { return Visiting(Visit::Audience) && Playing(); }
bool VisitorWantsGear() { return AudienceShown() && GearForVisitor() >= 0; }
bool AudienceAndShopping() { return AudienceShown() && WantedShelfSlot() >= 0; }
bool CrowdWaiting() { return AudienceShown() && WaitingHeroCount() >= kChargeCrowd && NobodyWaitingWantsGear(); }

bool ThroneQuiet() {
    return Visiting(Visit::Idle) || Visiting(Visit::WalkIn) || Visiting(Visit::WalkOut);
}
bool QuietAndShopping() { return ThroneQuiet() && Playing() && WantedShelfSlot() >= 0; }
bool RoadRunning() { return ThroneQuiet() || (Visiting(Visit::Audience) && !Playing()); }

Gesture Wait() { return {}; }
Gesture TapMiddle() { return Tap(240, 160); }
Gesture TapNews() { return Tap(240, 120); }  // the line's band: no button lies there
Gesture TapStart() { return TapListed(IconStart, kTitleButtonsX, kTitleButtonsY); }
Gesture TapOptionsBack() { return TapIcon(kOptionsBackX, kOptionsBackY); }
Gesture TapContinue() { return Tap(240, kPauseMenuFirstRowY + 2 * kPauseMenuRowPitch + kPauseMenuRowHeight / 2); }
Gesture TapShopBack() { return TapIcon(kShopBackX, kShopBackY); }
Gesture TapWantedShelfButton() {
    const int slot = WantedShelfSlot();
    const float x = kShelfLeft + kShelfButtonSize * static_cast<float>(slot % kShelfColumns);
    const float y = kShelfTop + kShelfButtonSize * static_cast<float>(slot / kShelfColumns);
    return Tap(static_cast<int>(x + kShelfButtonSize / 2), static_cast<int>(y + kShelfButtonSize / 2));
}
Gesture TapGear() {
    const float x = std::floor(GearIconX(GearForVisitor()));
    return Tap(static_cast<int>(x) + static_cast<int>(kEquipIconPitch / 2), 224);
}
// Drags the row so the icon comes to the middle, below the bar where a
// release selects nothing.
Gesture DragTowardGear() {
    const float wanted = 208 - (GearIconX(GearForVisitor()) - EquipBar.scroll);
    float push = (wanted - EquipBar.scroll) / 10;
    if (std::fabs(push) < 3) push = push < 0 ? -3.0f : 3.0f;
    if (push > 200) push = 200;
    if (push < -200) push = -200;
    return {Hand::Drag, 200, 300, 200 + static_cast<int>(push)};
}
Gesture TapEquipSortie() { return TapListed(IconSortie, kEquipRowX, Campaign.viewOffsetY + kEquipRowY); }
Gesture TapEquip() { return TapListed(IconEquip, kAudienceRowX, kAudienceRowY); }
Gesture TapSortie() { return TapListed(IconSortie, kAudienceRowX, kAudienceRowY); }
Gesture TapCharge() { return TapListed(IconCharge, kAudienceRowX, kAudienceRowY); }
Gesture TapMerchant() { return TapIcon(kMerchantX, kMerchantY); }
Gesture HoldFastForward() {
    return {Hand::Hold, static_cast<int>(kFastForwardX + kIconHitSize / 2),
            static_cast<int>(kFastForwardY + kIconHitSize / 2), 0};
}

struct Rule {
    const char* decision;
    bool (*applies)();
    Gesture (*gesture)();
};

// The first rule that applies is followed.
const Rule kPolicy[] = {
    {"start a game", TitleWaiting, TapStart},
    {"leave the options", OptionsShown, TapOptionsBack},
    {"leave the staff picture", StaffPictureShown, TapMiddle},
    {"continue the game", PauseMenuShown, TapContinue},
    {"close the ending", EndingWaiting, TapMiddle},
    {"click the news away", NewsWaiting, TapNews},
    {"let the news come in", NewsComing, Wait},
    {"accept the outcome", EndBannerWaiting, TapMiddle},
    {"buy from the merchant", ShopWantsSomething, TapWantedShelfButton},
    {"leave the merchant", ShopOpen, TapShopBack},
    {"scroll to the gear", GearOutOfReach, DragTowardGear},
    {"equip the gear", GearInReach, TapGear},
    {"send the equipped hero out", EquipBarDone, TapEquipSortie},
    {"open the equip bar", VisitorWantsGear, TapEquip},
    {"call the merchant to the throne", AudienceAndShopping, TapMerchant},
    {"order a charge", CrowdWaiting, TapCharge},
    {"send the hero out", AudienceShown, TapSortie},
    {"call the merchant", QuietAndShopping, TapMerchant},
    {"fast-forward", RoadRunning, HoldFastForward},
    {"wait", Always, Wait},
};

// ---- Playing --------------------------------------------------------------

void Observe() {
    const CampaignPhase phase = Campaign.phase;
    if (phase == player.lastPhase) return;
    if (phase == CampaignPhase::Victory) {
        ++player.victories;
        player.outcome = Outcome::Victory;
    } else if (phase == CampaignPhase::Defeat) {
        ++player.defeats;
        player.outcome = Outcome::Defeat;
    } else if (phase == CampaignPhase::Running) {
        player.outcome = Outcome::Running;
    }
    player.lastPhase = phase;
}

Plan PlanFor(const Gesture& g) {
    switch (g.hand) {
        case Hand::Tap: return TapPlan(g.x, g.y);
        case Hand::Drag: return DragPlan(g.x, g.y, g.toX);
        case Hand::Hold:
            if (player.holding) return MakePlan(1, {});
            player.holding = true;
            player.holdX = g.x;
            player.holdY = g.y;
            return MakePlan(1, {{0, ScriptAction::Down, g.x, g.y}});
        case Hand::Wait: break;
    }
    return MakePlan(1, {});
}

void Decide() {
    for (const Rule& rule : kPolicy) {
        if (!rule.applies()) continue;
        const Gesture g = rule.gesture();
        player.decision = rule.decision;
        // A held button is let go before anything else is done.
        const bool sameHold = g.hand == Hand::Hold && g.x == player.holdX && g.y == player.holdY;
        if (player.holding && !sameHold) {
            player.holding = false;
            player.plan = ReleasePlan(player.holdX, player.holdY);
            return;
        }
        player.plan = PlanFor(g);
        return;
    }
}

void Apply(const Plan::Event& e) {
    switch (e.action) {
        case ScriptAction::Down: HeadlessMouseDown(e.x, e.y); break;
        case ScriptAction::Up: HeadlessMouseUp(e.x, e.y); break;
        case ScriptAction::Move: HeadlessMouseMove(e.x, e.y); break;
        case ScriptAction::RightDown: HeadlessRightButton(true); break;
        case ScriptAction::RightUp: HeadlessRightButton(false); break;
    }
}

}  // namespace

void AutoplayStart(const AutoplayOptions& options) {
    player = Player{};
    player.options = options;
}

void AutoplayStep() {
    Observe();
    if (player.plan.step >= player.plan.length) Decide();
    Plan& plan = player.plan;
    for (int i = 0; i < plan.eventCount; ++i)
        if (plan.events[i].at == plan.step) Apply(plan.events[i]);
    ++plan.step;
}

Outcome AutoplayOutcome() {
    Observe();
    return player.outcome;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Victory: return "victory";
        case Outcome::Defeat: return "defeat";
        case Outcome::Running: break;
    }
    return "running";
}

int AutoplayVictories() { return player.victories; }
int AutoplayDefeats() { return player.defeats; }
const char* AutoplayLastDecision() { return player.decision; }
