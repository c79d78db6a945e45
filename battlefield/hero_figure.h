// A hero's look follows from what it wears: its own two-frame picture,
// composed from the parts sheet into one of the hero textures 11 to 15, and
// the figure drawn straight from the parts (title parade, audience, ending).
#pragma once

#include <cstdint>

struct Unit;

struct FigurePart {
    int32_t dx, dy;
};
// Layers 0 weapon, 1 body, 2 armour, 3 helmet, 4 shield.
extern const FigurePart FigureParts[5];

// Paints the hero's two frames from what it wears into its picture cell.
void PaintHeroPicture(const Unit& hero);
// The same, unless the cell already shows what the hero wears now (and its
// texture has not been made anew since): DrawUnits calls it before it draws
// a hero, so a picture follows every change of gear.
void UpdateHeroPicture(const Unit& hero);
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
