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
void ClearTextureRect(int x, int y, int textureSlot, int width, int height);
void BlitKeyed(int dstX, int dstY, int dstSlot, int srcSlot, int srcX, int srcY, int width, int height);

// Draws a hero straight from the parts sheet (title parade, ending, audience).
void DrawHeroFigure(const Unit& unit, float x, float y, float s, bool facingLeft, bool walking);
// The title parade's walkers: five part values instead of a unit.
void DrawHeroFigureParts(const int32_t parts[5], float x, float y, float s, bool facingLeft, bool walking);
