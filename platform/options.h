// The three options of the options screen. They live in memory while the
// game runs and survive from one game to the next; blank as the program
// starts, they take their defaults at the first step (the scene machine).
#pragma once

#include <cstdint>

struct OptionFlagsRecord {
    uint8_t sound = 0;     // 1: sound effects are played
    uint8_t news = 0;      // 1: events are shown as news banners
    uint8_t briefLog = 0;  // 1: brief message log; 0: the road's detailed lines too

    // What the game starts with: all three on.
    static constexpr OptionFlagsRecord Defaults() { return {.sound = 1, .news = 1, .briefLog = 1}; }
};

inline OptionFlagsRecord OptionFlags;
