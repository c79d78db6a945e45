// DrawSprite: the one drawing operation of the game. A texel rectangle of a
// texture slot is placed in the 480x320 logical screen (shown at twice its
// size), scaled, rotated about its centre, tinted and blended into the
// framebuffer, with Direct3D's rules for coverage, sampling and blending.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

inline constexpr int kBlendDarken = -1;  // dst *= (1 - src colour)
inline constexpr int kBlendAdd = 1;      // dst += src colour, alpha ignored
inline constexpr int kBlendNormal = 0;   // any other value: alpha blending

// x, y: logical top-left before rotation; a negative scale mirrors; angle in
// radians, positive turns counter-clockwise on screen; colour is the ARGB
// tint of all four corners; filter non-zero selects bilinear sampling.
void DrawSprite(float x, float y, float scaleX, float scaleY, float angle, int slot, uint32_t colour,
                int srcX, int srcY, int srcW, int srcH, int blend, uint8_t filter);

// One DrawSprite call, its arguments as given.
struct SpriteCall {
    float x, y, scaleX, scaleY, angle;
    int slot;
    uint32_t colour;
    int srcX, srcY, srcW, srcH, blend;
    uint8_t filter;
};

// For tools and benchmarks only, never set by the game: when a hook is set,
// every DrawSprite call is handed to it first, and it is drawn only if the
// hook returns true. That lets a benchmark record a frame's draw list, or
// time the game without the pixel work. nullptr (the default) turns it off.
using SpriteHook = bool (*)(const SpriteCall& call);
void SetSpriteHook(SpriteHook hook);

// For the frame's partial redraw (platform/redraw.h): the call drawn with
// only the pixels inside clip changed, each exactly as drawn unclipped; and
// the rectangle holding every pixel the call can change (empty when it
// changes none).
void DrawSpriteInside(const SpriteCall& call, const FrameRect& clip);
FrameRect SpriteBox(const SpriteCall& call);

// Most of the game's pictures: an upright cell at one scale, normally
// blended, nearest texel.
void DrawCell(float x, float y, float scale, int slot, uint32_t colour, int cellX, int cellY, int width,
              int height);

// Packs four 0..255 channels into an ARGB word.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
