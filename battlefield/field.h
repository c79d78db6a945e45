// One field step moves everything on the road, finds the two front lines
// and resolves the clash between them.
#pragma once

#include <cstdint>

extern float FrontHeroX;
extern int32_t FrontHeroSlot;
extern float FrontMonsterX;
extern int32_t FrontMonsterSlot;
extern float PrevFrontMonsterX;
extern int32_t WalkingHeroCount;  // reset by the campaign set-up

void FieldStep();

// The clash of the two front units, called at the end of every FieldStep.
void ResolveContact();
void PlayHitSound();

// The hero who dealt the demon king the final blow, as it was then.
struct Unit;
extern Unit Champion;
