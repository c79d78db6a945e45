// One number for the whole state of the game: the campaign, every unit, the
// waiting queue, the names taken, the places, the storehouse and the shelf,
// the wave and stock counters, the front lines, the champion, the random
// generator, the scene machine, the options, the text slots, the message
// log and the screens' own small state. Two runs of one seed and one input
// give the same number after every step.
#pragma once

#include <cstdint>

uint64_t GameStateHash();
