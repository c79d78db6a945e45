// What must hold after every step of a game, whatever the player does: the
// waiting queue names distinct heroes who wait at the castle, and nothing
// after its first empty place; every unit stands somewhere finite; gold and
// the storehouse counts are never negative; heroes' hit points stay within
// 0..maxHp.
#pragma once

#include <cstddef>

// True when everything holds; otherwise false with the first problem found
// written into `problem` (at most size - 1 bytes and the terminator).
bool CheckInvariants(char* problem, size_t size);
