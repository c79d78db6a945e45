/*
 * Steps one shared state, so equal seeds replay equal draws.
 */
#include "platform/random.h"

namespace {
uint32_t seedState = 1;
}

void SeedRandom(uint32_t seed) { seedState = seed; }

int Rand() {
    seedState = seedState * 214013u + 2531011u;
    // From state 1, 2745024 >> 16 gives 41.
    return static_cast<int>((seedState >> 16) & 0x7FFF);
}

uint32_t RandomSeedState() { return seedState; }
