// What the system fonts need from the window system: SDL_ttf with a Gothic
// face standing in for the Windows font. The header names no SDL type.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// Opens one bold font per pixel height. False when the font file is
// missing; drawing then does nothing.
bool BackendOpenFonts(const int (&pixelHeights)[3]);
void BackendCloseFonts();
// The font file opened from now on; nullptr for the system's own. For
// tests, which need a font that is not there.
void BackendSetFontFile(const char* path);

// Draws UTF-8 text with its top-left at (left, top) in screen pixels,
// anti-aliased and blended into the 960x640 ARGB framebuffer with the
// colour and alpha of argb. Only pixels inside clip (and the framebuffer)
// change.
void BackendDrawText(int font, int left, int top, const char* utf8, uint32_t argb, uint32_t* framebuffer,
                     const FrameRect& clip = kWholeFrame);
// The rectangle holding every pixel that text can change, unclipped; empty
// when it draws nothing.
FrameRect BackendTextBox(int font, int left, int top, const char* utf8);
