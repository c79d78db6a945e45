// One number for the whole state of the game: every module that ResetRun
// and ResetGame set at the program's start (the campaign, every unit, the
// waiting queue, the names taken, the places, the storehouse and the shelf,
// the wave and stock counters, the front lines, the champion, the kingdom
// screen's panels, the news, the scene machine and its screens, the options,
// the buttons, the text slots, the message log), the input and the random
// generator. Two runs of one seed and one input give the same number after
// every step.
#pragma once

#include <cstdint>


uint64_t GameStateHash();
