// The one random generator of the game: seed = seed * 214013 + 2531011
// (mod 2^32), result = bits 16 to 30 of the new seed (0 to 32767). Every
// random choice takes the result modulo the number of choices.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
int Rand();
uint32_t RandomSeedState();  // for state hashes and tests
