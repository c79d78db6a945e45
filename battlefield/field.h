// One field step moves everything on the road, finds the two front lines
// and resolves the clash between them. It reports what happened that the
// game must hear of; the kingdom screen decides what it means.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

// The two front lines, found anew by every field step; the monster front's
// slot and its place of the previous step are kept from step to step.
struct FieldRecord {
    float frontHeroX = -32;
    int32_t frontHeroSlot = -1;
    float frontMonsterX = 512;
    int32_t frontMonsterSlot = -1;
    float prevFrontMonsterX = 512;
    bool demonKingBeaten = false;  // the war is won: heroes stand still, every monster flies off
};

extern FieldRecord Field;

struct FieldReport {
    bool castleEntered = false;    // a monster stands in the king's castle
    bool demonKingBeaten = false;  // in this step; Champion holds the hero who struck
    // Village guards seen knocked out (each flies off over several steps).
    // The step meets the units in slot order, and the story frees the west
    // village first: an east guard met after the first west guard of the
    // step is told apart from one met before it.
    bool westGuardDown = false;
    bool eastGuardDown = false;
    bool eastGuardDownAfterWest = false;
};

FieldReport FieldStep();

// The clash of the two front units, called at the end of every FieldStep.
void ResolveContact();
void PlayHitSound();

// The hero who dealt the demon king the final blow, as it was then.
struct Unit;
extern Unit Champion;

// The front lines and the champion as the program starts, for ResetGame and
// the state hash.
struct StateHash;
void ResetField(ResetScope scope);
void HashField(StateHash& hash);
