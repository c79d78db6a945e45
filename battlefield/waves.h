// The wave schedule: which monster enters the road, how often, how many.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct WavesRecord {
    int32_t waveRow = 0;    // the row of the WaveTable being played
    int32_t waveCount = 0;  // calls of that row so far
};

extern WavesRecord Waves;

struct StateHash;
void ResetWaves(ResetScope scope);
void HashWaves(StateHash& hash);

// One call of the schedule: the row's monster (if any) enters at the right
// end of the road. Returns the field steps until the next call.
int32_t WaveStep();
