// A hero's numbers and look follow from what it wears: ComputeHeroStats
// adds the equipped items to the base values and paints the hero's own
// two-frame picture into one of the hero textures 11 to 15.
#pragma once

#include <cstdint>

struct Unit;

struct FigurePart {
    int32_t dx, dy;
};
// Layers 0 weapon, 1 body, 2 armour, 3 helmet, 4 shield.
extern const FigurePart FigureParts[5];

void ComputeHeroStats(int32_t slot);
// Only the picture part: paints the hero's two frames from what it wears.
void PaintHeroPicture(int32_t slot);
// The texture that holds a hero's composed picture (11 + serial / 32), or -1
// for a serial beyond the five hero textures.
int32_t HeroPictureTexture(int32_t serial);
void ClearTextureRect(int x, int y, int textureSlot, int width, int height);
void BlitKeyed(int dstX, int dstY, int dstSlot, int srcSlot, int srcX, int srcY, int width, int height);

// Draws a hero straight from the parts sheet (title parade, ending, audience).
void DrawHeroFigure(const Unit& unit, float x, float y, float s, bool facingLeft, bool walking);
// The title parade's walkers: five part values instead of a unit.
void DrawHeroFigureParts(const int32_t parts[5], float x, float y, float s, bool facingLeft, bool walking);
// The same with the animation frame (0 or 1) chosen by the caller: the
// parade steps each walker out of phase with its neighbours.
void DrawHeroFigureAtFrame(const int32_t parts[5], float x, float y, float s, bool facingLeft, int32_t frame);
