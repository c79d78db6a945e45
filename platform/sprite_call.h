// One DrawSprite call, its arguments as given: what the rasteriser draws and
// what a frame kept for its partial redraw (platform/redraw.h) remembers.
#pragma once

#include <cstdint>

struct SpriteCall {
    float x, y, scaleX, scaleY, angle;
    int slot;
    uint32_t colour;
    int srcX, srcY, srcW, srcH, blend;
    uint8_t filter;
};
