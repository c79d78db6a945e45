// Text slots: 22 lines of text held as glyph numbers, drawn one DrawSprite
// per glyph from the glyph sheets in texture slots 4 and 5; and the three
// system fonts that draw plain text straight onto the frame.
#pragma once

#include <cstdint>

#include "platform/glyph_table.h"

inline constexpr int kTextSlotCount = 22;
inline constexpr int kTextSlotWords = 256;  // word 0 count, words 1..255 glyphs

// Every slot: word 0 the glyph count, words 1..255 glyph numbers.
extern int32_t TextSlots[kTextSlotCount][kTextSlotWords];

// Converts a NUL-terminated Shift-JIS text into the slot; returns 1 + the
// number of glyphs written.
int TextToSlot(int slot, const char* text);

void DrawTextSlot(float x, float y, float scaleX, float scaleY, float angleDegrees, int slot,
                  uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t blend, int filter);

void ClearTextSlots();
void CopyTextSlot(int destination, int source);

// Every word of every slot 0, as the program starts; and the state hash of
// the slots.
struct StateHash;
void ResetTextSlots();
void HashTextSlots(StateHash& hash);

// Glyph number of a two-byte Shift-JIS character, or -1.
int GlyphOf(uint8_t lead, uint8_t trail);

// English is drawn with half-width glyphs: glyph 0x10000 + c is the
// printable ASCII character c, an 8x16 cell of texture slot 10, and the
// next glyph follows 8 texels on (a Japanese glyph's advance is 13). The
// numbers lie far past the Japanese ones, so a word that was never a glyph
// still leaves its place empty. In English, TextToSlot translates its text
// (platform/language.h), writes these glyphs for ASCII characters and
// widens nothing.
inline constexpr int kLatinFirstGlyph = 0x10000 + 0x20;
inline constexpr int kLatinGlyphCount = 95;  // ' ' to '~'
inline constexpr int kLatinGlyphWidth = 8;
inline constexpr int kGlyphAdvanceTexels = 13;

// How far the slot's line reaches, in texels at scale 1, from the left of
// its first glyph to the right of its last cell: what the line covers on
// screen is this times scaleX.
int TextSlotWidth(int slot);
// Whether the slot holds any half-width glyph, that is, English.
bool TextSlotHasLatin(int slot);
// Where a line centred in a box starts: an English line is centred by its
// drawn width; a Japanese line is centred by the blanks written into its
// text, and starts at japaneseX as it always has.
float CentredTextX(int slot, float boxLeft, float boxWidth, float scaleX, float japaneseX);

inline constexpr int kSystemFontCount = 3;

// System fonts 0, 1, 2: bold, 12, 16 and 32 pixels high. left/top in screen
// pixels; any other size draws nothing. Silent when no font could be made.
void CreateSystemFonts();
void ReleaseSystemFonts();
// Whether the system fonts could be made (the font file was found).
bool SystemFontsReady();
void DrawSystemText(int left, int top, const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    int size);
