// Everything that stands or moves on the road is a Unit: a hero, a
// monster, a projectile or a spark. All units live in the UnitPool and are
// addressed everywhere by their slot number (-1 = none).
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

inline constexpr int kUnitPoolSize = 256;
inline constexpr int kWaitingQueueSize = 128;
inline constexpr int kGivenNameCount = 420;

enum UnitState : int32_t {
    Advancing = 0,  // on the road; for monsters and effects the one working state
    Retreating = 1,
    KnockedOut = 2,
    RestingAfterRetreat = 3,
    RestingAfterKnockout = 4,
    Waiting = 6,
};

enum UnitSide : int32_t {
    SideNone = 0,
    SideHeroes = 2,
    SideMonsters = 3,
};

// Kind 0 is a hero; monster kinds come from the MonsterTable; then effects.
enum UnitKind : int32_t {
    KindHero = 0,
    HitSpark = 22,
    ImpactSpark = 23,
    FireBolt = 24,
    WaterSplash = 25,
    MagicShot = 26,
};

struct Unit {
    int32_t kind;
    uint8_t inUse;
    uint8_t ready;  // set by the kind's set-up on the unit's first field step
    int32_t timer;
    UnitState state;
    int32_t slot;   // the unit's own index in the UnitPool
    int32_t reuseDelay;
    UnitSide side;
    float kindValue;    // what the kind keeps of its creation: GuardedPlace, ShotPower
    float shooterSlot;  // a FireBolt or MagicShot: the slot of the unit that fired it
    float spare;        // no kind uses it; a new unit has 0
    float namedHero;    // 1.0 marks the special named hero
    int32_t hold;   // field steps without accelerating, set by a clash
    uint8_t female;
    int32_t serial;
    char name[32];  // Shift-JIS, zero-terminated
    float x;        // along the road
    float y;        // height above the road
    float vx;
    float prevX;
    float originY;
    int32_t level;
    int32_t exp;
    int32_t personality;
    int32_t hp;
    int32_t maxHp;
    int32_t attack;
    int32_t defence;
    int32_t weight;
    int32_t magic;
    int32_t speed;  // negative: a monster that never walks
    int32_t effAttack;
    int32_t effDefence;
    int32_t effWeight;
    int32_t effMagic;
    int32_t effSpeed;
    int32_t weapon;  // item indices 0..15 within their category, -1 none
    int32_t look;
    int32_t armour;
    int32_t helmet;
    int32_t shield;
    float scaleX;  // negative draws the picture mirrored (facing left)
    float scaleY;
    int32_t texture;
    int32_t cellX;
    int32_t cellY;
    int32_t cellW;
    int32_t cellH;
    float rotation;
    int32_t red;
    int32_t green;
    int32_t blue;
    int32_t alpha;
    int32_t blend;
    int32_t hpBarTimer;
    uint8_t filter;
    uint8_t visible;
    uint8_t animated;
};

extern Unit UnitPool[kUnitPoolSize];
extern int32_t WaitingQueue[kWaitingQueueSize];  // slots, -1 marks an empty place
int WaitingHeroCount();                            // the places taken, from the front
extern uint8_t NameUsed[kGivenNameCount];

// The pool's own counters.
struct UnitsRecord {
    int32_t personalityCursor = 0;  // the place in the PersonalityPattern of the next hero
    int32_t heroSerial = 0;         // serial of the next hero created
};

extern UnitsRecord Units;

// For ResetGame: every slot freed, the queue empty, every name free, the
// counters at 0. A new game frees the slots as ClearUnits does, so what a
// freed slot held stays, its reuse delay too; at the program's start every
// record is blank. And the state hash of the pool, of one unit.
struct StateHash;
void ResetUnits(ResetScope scope);
void HashUnits(StateHash& hash);
void HashUnit(StateHash& hash, const Unit& u);

extern const char* const GivenNames[kGivenNameCount];
extern const char* const SpecialHeroName;

// Monster kinds the rules single out.
inline constexpr int32_t kShooterKind = 9;     // fires magic shots
inline constexpr int32_t kGuardWestKind = 13;  // guards the west village
inline constexpr int32_t kGuardEastKind = 14;  // guards the east village
inline constexpr int32_t kDemonKingKind = 17;

struct MonsterRow {
    int32_t kind;
    const char* name;
    int32_t exp, hp, attack, defence, weight, magic, speed, cellX, cellY, size;
};
// The row of a monster kind, or nullptr for a kind that is not a monster.
const MonsterRow* FindMonster(int32_t kind);

// Takes the lowest free slot; -1 when none is. kindValue and shooterSlot
// are kept as the kind wants them (Unit); namedHero 1.0 marks the named
// hero; spare is left 0 (no kind uses it).
int32_t SpawnUnit(float x, float y, int32_t kind, float kindValue, float shooterSlot, float namedHero);
void FreeUnit(int32_t slot);
void ClearUnits();
void SortieAll();
void QueuePush(int32_t slot);
void QueuePop();
void QueueClear();

// The kind-specific set-ups, run by the field step on a unit's first step.
void SetUpHero(Unit& u);
void SetUpMonster(Unit& u);

// A hero's numbers follow from what it wears: the base values plus what the
// four worn items add. Only numbers; the hero's picture is painted when it
// is drawn (DrawUnits).
void ComputeHeroStats(int32_t slot);

// The unit in a slot, or nullptr when the slot number is out of range.
Unit* UnitAt(int32_t slot);

// What a unit's kindValue holds, by kind: a village guard the index of the
// Location it guards; a FireBolt or MagicShot the magic of the unit that
// fired it, its power; a WaterSplash the slot of the hero who cast it.
inline float GuardedPlace(const Unit& guard) { return guard.kindValue; }
inline float ShotPower(const Unit& shot) { return shot.kindValue; }

// A table index carried in a float parameter (a guard's place, a shooter's
// slot), truncated; -1 when it does not lie in 0..count-1.
int32_t IndexFromParam(float value, int32_t count);
