// Sparks, bolts, splashes and shots: units of kinds 22 to 26.
#pragma once

#include <cstdint>

struct Unit;

// Set-up on the first field step (when ready is 0), then the per-step behaviour.
void EffectStep(Unit& u);
void HealSplash(int32_t slot);
