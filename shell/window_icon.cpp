/*
 * Paints a character grid into a new SDL surface, which the caller owns and must free. Each
 * pixel's coordinates are divided by the scale to find its grid cell, and Colour turns that cell's
 * character into an ARGB word.
 */
#include "shell/window_icon.h"

#include <SDL.h>

namespace {

// '.' is transparent.
constexpr int kGridSize = 16;
constexpr const char* kIcon[kGridSize] = {
    "..vvvvvvvvvvvv..",
    ".vvvvvvvvvvvvvv.",
    "vvvvvvvvvvvvvvvv",
    "vvyvvvvvyvvvvyvv",
    "vvyyvvvyyyvvyyvv",
    "vvyyyvyyyyyvyyvv",
    "vvyyyyyyyyyyyyvv",
    "vvywyyyywyyyywvv",
    "vvyryyyyayyyyrvv",
    "vvyyyyyyyyyyyyvv",
    "vvnnnnnnnnnnnnvv",
    "vvyyyyyyyyyyyyvv",
    "vvvvvvvvvvvvvvvv",
    "vvvvvvvvvvvvvvvv",
    ".vvvvvvvvvvvvvv.",
    "..vvvvvvvvvvvv..",
};

Uint32 Colour(char c) {
    switch (c) {
        case 'v': return 0xFF3F3F74;  // navy
        case 'y': return 0xFFFBF236;  // gold
        case 'n': return 0xFF8A6F30;  // dark gold
        case 'w': return 0xFFFFFFFF;
        case 'r': return 0xFFAC3232;  // ruby
        case 'a': return 0xFF5FCDE4;  // aquamarine
        default: return 0x00000000;
    }
}

}  // namespace

SDL_Surface* CreateCrownIcon(int size) {
    if (size < kGridSize || size % kGridSize != 0) return nullptr;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return nullptr;
    // At size 32 the scale is 2: pixels 0 and 1 read cell 0, pixels 30 and 31 cell 15.
    const int scale = size / kGridSize;
    SDL_LockSurface(icon);
    for (int y = 0; y < size; ++y) {
        // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond its pixels.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < size; ++x) row[x] = Colour(kIcon[y / scale][x / scale]);
    }
    SDL_UnlockSurface(icon);
    return icon;
}

SDL_Surface* CreateWindowIcon() { return CreateCrownIcon(32); }
