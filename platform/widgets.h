// Small drawing operations every screen uses: a tinted rectangle, a
// full-screen fade that reports when it has finished, and a digit counter.
#pragma once

#include <cstdint>


struct StateHash;

void FillRect(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
              uint8_t blend);

// One step of a fade over the whole logical screen; true when finished.
// reverse = true starts covered and uncovers (fade in).
bool Fade(uint8_t r, uint8_t g, uint8_t b, int step, bool reverse);

// align 0 right (units digit at x), 1 centred, 2 left; style 0, 1, 2.
// Returns the number of digits drawn.
int DrawNumber(float x, float y, int value, int align, int style);
// The fade's shared counter as the program starts, and its state hash.
void ResetFade();
void HashFadeCounter(StateHash& hash);
