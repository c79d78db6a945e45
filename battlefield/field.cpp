#include "battlefield/field.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "battlefield/effects.h"
#include "battlefield/hero_figure.h"
#include "battlefield/locations.h"
#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "items/catalogue.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"

FieldRecord Field;

namespace {

// How a temperament walks and when it loses heart: near the monster front
// (within zone) the hero's pace is multiplied by factor; it turns back when
// its hit points fall below retreatTenths tenths of its maximum (never, for -1).
struct Temperament {
    float zone;
    float factor;
    int32_t retreatTenths;
};
constexpr Temperament kTemperaments[kPersonalityCount] = {
    {80, 1.2f, -1},   // daredevil
    {64, 1.15f, 1},   // fierce
    {64, 1.1f, 2},    // hot-blooded
    {64, 0.95f, 3},   // calm
    {64, 0.8f, 4},    // careful
    {64, 0.5f, 8},    // cowardly
};

// The gear that acts on the road, by its index in its category.
constexpr int32_t kFireStaff = 9;
constexpr int32_t kWaterStaff = 10;
constexpr int32_t kMysticRobe = 10;
constexpr int32_t kCursedArmour = 11;

constexpr int32_t kFireStaffEvery = 120;
constexpr int32_t kWaterStaffEvery = 180;
constexpr int32_t kCurseEvery = 30;
constexpr int32_t kStaffCost = 3;        // hit points a staff takes to use
constexpr float kFireStaffRange = 180;   // a bolt is fired only with a monster this close
constexpr int32_t kShotEvery = 180;      // the shooting monster's rhythm

constexpr float kCastleDoor = -32;   // heroes rest once they are back past here
constexpr float kCastleGate = 16;    // heroes march out at a fixed pace up to here
constexpr int32_t kMarchOutSteps = 63;
constexpr float kWaitingX = -64;
constexpr float kRoadEnd = 512;      // beaten monsters are gone past here

bool IsEffectKind(int32_t kind) { return kind >= HitSpark && kind <= MagicShot; }

bool VictoryDeclared() { return Field.demonKingBeaten; }

// Staffs and the cursed armour act on the bearer's own rhythm.
void UseGear(Unit& u) {
    if (u.weapon == kFireStaff && u.timer % kFireStaffEvery == 0 && u.hp > kStaffCost &&
        u.x > Field.frontMonsterX - kFireStaffRange) {
        u.hp -= kStaffCost;
        u.hpBarTimer = 60;
        SpawnUnit(u.x, u.y + 8, FireBolt, static_cast<float>(u.effMagic), static_cast<float>(u.slot), 0);
    }
    if (u.weapon == kWaterStaff && u.timer % kWaterStaffEvery == 0 && u.hp > kStaffCost) {
        u.hp -= kStaffCost;
        u.hpBarTimer = 60;
        SpawnUnit(u.x, u.y + 8, WaterSplash, static_cast<float>(u.slot), 0, 0);
    }
    if (u.armour == kCursedArmour && u.timer % kCurseEvery == 0) {
        u.hpBarTimer += 31;
        u.hp = std::max(u.hp - 1, 1);
    }
}

// Pace and heart: the hero speeds up or holds back near the monsters, and
// turns for home when its hit points fall below what its temperament bears.
void Walk(Unit& u) {
    u.vx = std::max(u.vx + static_cast<float>(u.effSpeed) / 200.0f, 0.02f);
    u.vx = u.vx * 0.9f;

    int32_t t = EffectivePersonality(u.personality, u.helmet);
    if (t >= kPersonalityCount) t = kPersonalityCount - 1;
    const Temperament& temper = kTemperaments[t];
    if (u.x > Field.prevFrontMonsterX - temper.zone) u.vx = u.vx * temper.factor;
    if (temper.retreatTenths < 0) return;
    const int32_t tenth = u.maxHp / 10;
    if (u.hp < temper.retreatTenths * tenth) {
        FormatRoadLine("%sはてったいした！"_sj, u.name);
        PushRoadLine(true);
        u.state = Retreating;
    }
}

// Back inside the castle door, to rest.
void ComeHome(Unit& u, UnitState restingState) {
    u.vx = 0;
    u.timer = 0;
    u.y = 0;
    u.x = kCastleDoor;
    u.state = restingState;
}

void Rest(Unit& u) {
    u.timer += 1;
    u.visible = 0;
    // A rest after a knock-out takes six times as long; the mystic robe makes any rest short.
    u.timer = u.timer % (u.state == RestingAfterRetreat ? 20 : 120);
    if (u.armour == kMysticRobe) u.timer = u.timer % 10;
    if (u.timer == 0) u.hp += 2;
    if (u.hp >= u.maxHp) {
        u.hp = u.maxHp;
        u.state = Waiting;
        QueuePush(u.slot);
    }
}

// Returns false when the hero takes no part in the front lines this step.
bool HeroStep(Unit& u) {
    u.hpBarTimer = std::max(0, u.hpBarTimer - 1);
    if (!u.ready) SetUpHero(u);
    u.visible = 1;
    switch (u.state) {
        case Advancing:
            if (VictoryDeclared()) return false;  // the war is won: everyone stands still
            if (u.hold > 0) {
                u.hold -= 1;
            } else {
                UseGear(u);
                Walk(u);
            }
            HeroEntersPlace(u);
            u.timer += 1;
            if (u.timer <= kMarchOutSteps && u.x < kCastleGate && u.hold == 0) {
                u.x += 2;
            } else {
                u.x += u.vx;
            }
            break;
        case Retreating:
            u.vx = -1;
            u.x -= 1;
            if (u.scaleX > 0) u.scaleX = -u.scaleX;  // facing home
            if (u.x < kCastleDoor) {
                u.scaleX = std::abs(u.scaleX);
                ComeHome(u, RestingAfterRetreat);
            }
            break;
        case KnockedOut:
            // Thrown up and back, all the way home.
            u.vx = -5;
            u.x -= 5;
            u.y += 5;
            if (u.x < kCastleDoor) {
                u.hp = 0;
                ComeHome(u, RestingAfterKnockout);
            }
            break;
        case RestingAfterRetreat:
        case RestingAfterKnockout: Rest(u); break;
        case Waiting:
            u.x = kWaitingX;
            u.visible = 0;
            break;
        default: break;
    }
    return true;
}

void MonsterStep(Unit& u, FieldReport& report) {
    // A village guard seen beaten moves the story on (the kingdom screen decides how).
    if (u.kind == kGuardWestKind && u.state == KnockedOut) report.westGuardDown = true;
    if (u.kind == kGuardEastKind && u.state == KnockedOut) {
        report.eastGuardDown = true;
        if (report.westGuardDown) report.eastGuardDownAfterWest = true;
    }
    u.hpBarTimer = std::max(0, u.hpBarTimer - 1);
    if (!u.ready) SetUpMonster(u);
    if (VictoryDeclared()) u.state = KnockedOut;  // every monster flies off

    switch (u.state) {
        case Advancing:
            if (u.speed < 0) {
                // Guards and the demon king only sink onto their post.
                u.y = std::max(u.y - 4, 0.0f);
                break;
            }
            if (u.hold < 1) {
                u.vx = (u.vx - static_cast<float>(u.speed) / 500.0f) * 0.9f;
            } else {
                u.hold -= 1;
            }
            if (u.kind == kShooterKind && u.timer % kShotEvery == 0) {
                SpawnUnit(u.x, u.y + 8, MagicShot, static_cast<float>(u.magic), static_cast<float>(u.slot), 0);
            }
            if (MonsterEntersPlace(u)) report.castleEntered = true;
            u.timer += 1;
            u.x += u.vx;
            break;
        case KnockedOut:
            u.vx = 5;
            u.x += 5;
            u.y += 5;
            if (u.x > kRoadEnd) FreeUnit(u.slot);
            break;
        default: break;
    }
}

// The two front lines are found while the slots are walked: a hero-side unit
// may not pass the monsters, neither those of the last step nor those found
// so far in this one.
void UpdateFronts(Unit& u, int32_t slot) {
    FieldRecord& f = Field;
    if (u.side == SideHeroes) {
        u.x = std::min(u.x, f.prevFrontMonsterX);
        u.x = std::min(u.x, f.frontMonsterX);
        if (u.x >= f.frontHeroX && u.state == Advancing) {
            f.frontHeroSlot = slot;
            f.frontHeroX = u.x;
        }
    } else if (u.side == SideMonsters) {
        if (u.x <= f.frontMonsterX && u.state == Advancing) {
            f.frontMonsterSlot = slot;
            f.frontMonsterX = u.x;
        }
    }
}

}  // namespace

FieldReport FieldStep() {
    FieldReport report;
    const bool wonBefore = Field.demonKingBeaten;
    Field.frontHeroX = -320;
    Field.prevFrontMonsterX = Field.frontMonsterX;
    Field.frontMonsterX = 800;
    Field.frontHeroSlot = -1;

    for (int32_t slot = 0; slot < kUnitPoolSize; ++slot) {
        Unit& u = UnitPool[slot];
        if (!u.inUse) {
            u.reuseDelay = std::max(0, u.reuseDelay - 1);
            continue;
        }
        u.prevX = u.x;
        bool inFront = true;
        if (u.kind == KindHero) {
            inFront = HeroStep(u);
        } else if (FindMonster(u.kind)) {
            MonsterStep(u, report);
        } else if (IsEffectKind(u.kind)) {
            EffectStep(u);
        } else {
            // A kind nothing knows how to set up would hold its slot for ever.
            FreeUnit(slot);
            continue;
        }
        // A unit that left the road in its own step (a spent bolt or shot, a
        // monster gone past the end) takes no part in the clash.
        if (inFront && u.inUse) UpdateFronts(u, slot);
    }
    ResolveContact();
    report.demonKingBeaten = Field.demonKingBeaten && !wonBefore;
    return report;
}

void ResetField(ResetScope) {
    Field = FieldRecord{};
    Champion = Unit{};
}

void HashField(StateHash& hash) {
    const FieldRecord& f = Field;
    hash.Floats({f.frontHeroX, f.frontMonsterX, f.prevFrontMonsterX});
    hash.Ints({f.frontHeroSlot, f.frontMonsterSlot, f.demonKingBeaten});
    HashUnit(hash, Champion);
}
