// Text slots: 22 lines of text held as glyph numbers, drawn one DrawSprite
// per glyph from the glyph sheets in texture slots 4 and 5; and the three
// system fonts that draw plain text straight onto the frame.
#pragma once

#include <cstdint>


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

inline constexpr int kSystemFontCount = 3;

// System fonts 0, 1, 2: bold, 12, 16 and 32 pixels high. left/top in screen
// pixels; any other size draws nothing. Silent when no font could be made.
void CreateSystemFonts();
void ReleaseSystemFonts();
// Whether the system fonts could be made (the font file was found).
bool SystemFontsReady();
void DrawSystemText(int left, int top, const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                    int size);
