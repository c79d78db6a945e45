#include <algorithm>
#include <cstdio>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "platform/sound.h"

Unit Champion;

namespace {

// The shields that act in a clash, by their index in the shield category.
constexpr int32_t kRepulsionShield = 5;
constexpr int32_t kMirrorShield = 7;
constexpr int32_t kTrialShield = 11;

constexpr int32_t kFirstHitSound = 1;
constexpr int32_t kHitSoundCount = 7;

bool IsMonster(const Unit& u) { return FindMonster(u.kind) != nullptr; }

// Weight softens a knock-back; a divisor below 1 would throw a unit to infinity.
float KnockBackDivisor(int32_t weight) { return static_cast<float>(std::max(weight + 1, 1)); }

// A bolt keeps the slot of the hero who fired it and a shot the slot of the
// monster that fired it. By the time they land that slot may have been
// freed and taken by another unit: a bolt then credits nobody, and a shot
// counts no foe. A shooter already beaten is not beaten a second time.
Unit* FiringHero(const Unit& bolt) {
    Unit* u = UnitAt(IndexFromParam(bolt.shooterSlot, kUnitPoolSize));
    if (!u || !u->inUse || u->kind != KindHero) return nullptr;
    return u;
}

Unit* FiringMonster(const Unit& shot) {
    Unit* u = UnitAt(IndexFromParam(shot.shooterSlot, kUnitPoolSize));
    if (!u || !u->inUse || !IsMonster(*u) || u->hp <= 0) return nullptr;
    return u;
}

// Takes hit points, never below 0; returns how many were lost.
int32_t Wound(Unit& u, int32_t damage) {
    const int32_t before = u.hp;
    u.hp = std::max(0, u.hp - damage);
    return before - u.hp;
}

void Spark(int32_t kind, float x, float y) { SpawnUnit(x, y, kind, 0, 0, 0); }

// Each addition is truncated on its own, so the trial shield's second
// helping is not the first one doubled.
void AddExperience(Unit& a, float amount) {
    a.exp = static_cast<int32_t>(static_cast<float>(a.exp) + amount);
    if (a.shield == kTrialShield) a.exp = static_cast<int32_t>(static_cast<float>(a.exp) + amount);
}

// The one level-up rule: ten times the level in experience buys the next
// level, as often as the experience lasts. True when a level was gained.
bool RaiseLevels(Unit& a) {
    const int32_t before = a.level;
    while (a.exp >= a.level * 10) {
        a.attack += 1;
        a.defence += 1;
        a.speed += 1;
        a.exp -= a.level * 10;
        a.level += 1;
        if (a.level % 2 == 1) a.magic += 1;
    }
    return a.level != before;
}

void HeroBeaten(Unit& h, const char* foeName) {
    h.hp = 0;
    FormatRoadLine("%sは%sにやられてしまった・・・"_sj, h.name, foeName);
    PushRoadLine(true);
    h.state = KnockedOut;
}

void FoeBeaten(Unit* a, Unit& v) {
    if (v.kind == kGuardWestKind || v.kind == kGuardEastKind) GuardBeaten(v);
    if (v.kind == kDemonKingKind) {
        // The ending shows the champion as it was when it struck.
        if (a) Champion = *a;
        Field.demonKingBeaten = true;
    }
    if (a) {
        AddExperience(*a, static_cast<float>(v.exp));
        FormatRoadLine("%sは%sをやっつけた！"_sj, a->name, v.name);
        if (RaiseLevels(*a)) {
            // One line tells both the kill and the level it brought.
            char killLine[kRoadLineSize];
            std::snprintf(killLine, sizeof killLine, "%s", RoadLine);
            FormatRoadLine("%sレベル%dにアップ！！"_sj, killLine, a->level);
            PushRoadLine(false);
        } else {
            PushRoadLine(true);
        }
        ComputeHeroStats(a->slot);
    }
    v.state = KnockedOut;
}

// What the hero a learns from the foe v, and the foe's fall.
void CreditExperience(Unit* a, Unit* v, int32_t damage) {
    if (!v) return;
    if (a) {
        float gain = v->maxHp > 0 ? static_cast<float>(damage) / static_cast<float>(v->maxHp) * static_cast<float>(v->exp)
                                  : 0.0f;
        if (gain < 1) gain = 1;
        AddExperience(*a, gain);
        if (RaiseLevels(*a)) {
            FormatRoadLine("%sがレベル%dにアップ！！"_sj, a->name, a->level);
            PushRoadLine(false);
        }
    }
    if (v->hp <= 0) FoeBeaten(a, *v);
}

}  // namespace

void PlayHitSound() { PlaySound(Rand() % kHitSoundCount + kFirstHitSound); }

void ResolveContact() {
    const FieldRecord& f = Field;
    if (f.frontHeroSlot < 0 || f.frontMonsterX >= f.frontHeroX + 16) return;
    // The monster front's slot is kept from step to step: both fronts must
    // still hold a unit of their own side.
    Unit* frontHero = UnitAt(f.frontHeroSlot);
    Unit* frontMonster = UnitAt(f.frontMonsterSlot);
    if (!frontHero || !frontMonster || !frontHero->inUse || !frontMonster->inUse) return;
    if (frontHero->side != SideHeroes || frontMonster->side != SideMonsters) return;
    Unit& h = *frontHero;
    Unit& m = *frontMonster;

    PlayHitSound();
    Unit* a = &h;
    Unit* v = &m;
    int32_t damage = 0;

    // Both are thrown back from where they stood at the start of the step;
    // a monster that never walks keeps its ground.
    h.x = h.prevX;
    if (m.speed >= 0) m.x = m.prevX;
    h.vx = h.shield == kRepulsionShield ? -1.0f : -5.0f;
    h.vx = h.vx / KnockBackDivisor(h.effWeight) - 3;
    if (m.speed >= 0) m.vx = 5.0f / KnockBackDivisor(m.weight) + 3;
    h.hold = 12;
    m.hold = 12;
    if (h.shield == kRepulsionShield) {
        h.hold = 5;
        m.hold += 20;
    }

    if (h.kind == FireBolt && IsMonster(m)) {
        // A bolt burns straight through armour.
        a = FiringHero(h);
        damage = Wound(m, std::max(1, h.effAttack));
        Spark(ImpactSpark, h.x, h.y + 8);
        m.hpBarTimer = 100;
        FreeUnit(h.slot);
        m.vx = 0;
        m.hold = 1;
    } else if (h.kind == FireBolt && m.kind == MagicShot) {
        Spark(ImpactSpark, h.x, h.y + 8);
        Spark(ImpactSpark, m.x, m.y + 8);
        FreeUnit(h.slot);
        FreeUnit(m.slot);
        return;
    } else if (h.kind == KindHero && m.kind == MagicShot) {
        v = FiringMonster(m);
        if (h.shield == kMirrorShield) {
            Spark(ImpactSpark, m.x, m.y + 8);
            FreeUnit(m.slot);
            h.vx = 0;
            h.hold = 0;
        } else {
            // Only magic of one's own stops magic.
            h.hp -= std::max(1, m.effAttack - h.effMagic);
            if (h.hp <= 0) HeroBeaten(h, m.name);
            Spark(ImpactSpark, m.x, m.y + 8);
            h.hpBarTimer = 100;
            FreeUnit(m.slot);
            h.vx = 0;
            h.hold = 1;
        }
    } else {
        const int r1 = Rand();
        const int r2 = Rand();
        Spark(HitSpark, h.x + static_cast<float>(r2 % 5 - 2), h.y + 10 + static_cast<float>(r1 % 5 - 2));
        h.hpBarTimer = 100;
        m.hpBarTimer = 100;
        h.hp -= std::max(1, m.attack - h.effDefence);
        damage = Wound(m, std::max(1, h.effAttack - m.defence));
        if (h.hp <= 0) HeroBeaten(h, m.name);
    }
    CreditExperience(a, v, damage);
}
