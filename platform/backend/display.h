// What the graphics service needs from the window system. Implemented with
// SDL in display_sdl.cpp; the header itself names no SDL type, so the game
// side stays free of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/frame_rect.h"

// The window frames are shown in; nullptr when headless (nothing is shown
// and messages go to standard error instead of a dialog).
void BackendAttachWindow(void* sdlWindow);
void* BackendWindow();

// Shows a finished 960x640 ARGB frame in the attached window, whatever its
// size: at its real pixel size, placed and scaled as FitFrame says, with
// black bars around. With rects, only those rectangles of the frame
// changed since the last present, and only they are put into the window
// (none: nothing is); the whole frame is shown anyway when the window may
// not hold the last one. Returns false when the window's drawing surface
// could not be had (it was lost).
bool BackendPresent(const uint32_t* pixels, const FrameRect* rects = nullptr, int count = 0);
// The next present paints the whole window, the bars too: the window was
// resized, uncovered or moved to another screen.
void BackendPresentWholeNext();

// How the frame is scaled to the window (platform/viewport.h): filling
// it, the default, or (true) at whole multiples of the frame only. A
// change repaints the whole window at the next present.
void BackendSetWholeFrameSteps(bool whole);
bool BackendWholeFrameSteps();

// A point of the attached window, in the window's coordinates (as SDL's
// mouse reports it), as a frame pixel through the same scale and bars;
// unclamped. Without a window the point is taken as a frame pixel.
void BackendWindowToFrame(int x, int y, int* frameX, int* frameY);

// Every line of the text on standard error (after "quorvath: "), and with
// a window attached a message box with an empty caption and an OK button.
void BackendShowMessage(const char* text);

// Whether the Escape key is down right now as the window system knows it,
// also when it was pressed while another window had the focus. False
// where that cannot be asked.
bool BackendEscapeHeld();

// Reads a bitmap file into 256x256 ARGB words: a smaller picture lies in
// the top-left corner, the rest is transparent; opaque pure black becomes
// the word 0. Refuses a header claiming more than kMaxBitmapSide on a side
// before anything is decoded. On failure returns false with a reason:
// "missing", "unreadable (why)" or "not a bitmap (why)".
bool BackendLoadBitmap(const char* path, uint32_t* pixels256, std::string* reason);

// The same for a bitmap file's bytes held in memory.
bool BackendDecodeBitmap(const uint8_t* bytes, size_t size, uint32_t* pixels256, std::string* reason);
