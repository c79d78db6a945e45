// The wave schedule: which monster enters the road, how often, how many.
#pragma once

#include <cstdint>

extern int32_t WaveRow;
extern int32_t WaveCount;

void WaveStep();
