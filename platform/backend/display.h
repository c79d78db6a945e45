// What the graphics service needs from the window system. Implemented with
// SDL in display_sdl.cpp; the header itself names no SDL type, so the game
// side stays free of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The window frames are shown in; nullptr when headless (nothing is shown
// and messages go to standard error instead of a dialog).
void BackendAttachWindow(void* sdlWindow);
void* BackendWindow();

// Shows a finished 960x640 ARGB frame in the attached window. Returns false
// when the window's drawing surface could not be had (it was lost).
bool BackendPresent(const uint32_t* pixels);

// A message box with an empty caption and an OK button, or one line on
// standard error when no window is attached or the box cannot be shown.
void BackendShowMessage(const char* text);

// Whether the Escape key is down right now as the window system knows it,
// also when it was pressed while another window had the focus. False
// where that cannot be asked.
bool BackendEscapeHeld();

// Reads a bitmap file into 256x256 ARGB words: a smaller picture lies in
// the top-left corner, the rest is transparent; opaque pure black becomes
// the word 0. Refuses a header claiming more than kMaxBitmapSide on a side
// before anything is decoded. On failure returns false with a reason.
bool BackendLoadBitmap(const char* path, uint32_t* pixels256, std::string* reason);

// The same for a bitmap file's bytes held in memory.
bool BackendDecodeBitmap(const uint8_t* bytes, size_t size, uint32_t* pixels256, std::string* reason);
