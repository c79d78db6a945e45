// Redrawing only what changed. With partial redraw on, the calls of a frame
// (every DrawSprite and every text in the system fonts) are kept instead of
// drawn at once. At the end of the frame they are set beside the last
// frame's: a call found in both frames, in the same order, with the same
// arguments and the same texture pixels, puts the same pixels where it
// draws, so the picture can differ only under the calls that have no
// partner. Those places, merged into a few rectangles, are cleared and
// drawn again from the new calls, each clipped to its rectangle, and the
// window is shown only those; everywhere else the framebuffer keeps the
// last frame, which is what drawing the whole frame would have given.
//
// When in doubt the frame is drawn whole: the first one, one after the
// fonts or the window's surface were made again, one with more calls than
// are kept, or one where most of the screen changed. A texture that may
// change while a frame is kept (a hero's picture painted during a step)
// has the calls kept so far drawn at once, with the pixels they were given;
// the rest of that frame is drawn as it comes.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

struct SpriteCall;

inline constexpr int kMaxChangedRects = 8;

// What EndFrame shows of the finished frame.
struct FrameChanges {
    bool whole = true;  // all of it
    int count = 0;      // else these rectangles of it (none: nothing changed)
    FrameRect rects[kMaxChangedRects];
};

// Off until the game's services start (shell/step.cpp), so that drawing
// outside the game, in tools and tests, happens at once.
void SetPartialRedraw(bool on);
bool PartialRedraw();
// The next frame is drawn and shown whole.
void RedrawWholeNext();

// The frame bracket's part (platform/graphics.cpp): a frame starts being
// kept; the kept frame is drawn where it changed.
void StartKeptFrame();
FrameChanges FinishKeptFrame();

// DrawSprite's and DrawSystemText's part: true when the call was kept to be
// drawn at the end of the frame, false when it is to be drawn now.
bool KeepSprite(const SpriteCall& call);
bool KeepText(int font, int left, int top, const char* utf8, uint32_t argb);

// Before a texture slot's pixels may change.
void BeforeTextureChange();

// How the kept frames were drawn since partial redraw was turned on, for
// the tools that measure it.
struct RedrawCounts {
    long frames = 0;       // kept frames finished
    long wholeFrames = 0;  // of them drawn whole
    long unchanged = 0;    // of them with nothing to draw
    long pixels = 0;       // frame pixels cleared and drawn again in all
};
RedrawCounts RedrawStatistics();

// Where the last frame's calls and this frame's differ, merged into at most
// kMaxChangedRects rectangles; exposed for the tests of the merging.
struct ChangedArea {
    int count = 0;
    FrameRect rects[kMaxChangedRects];
    void Add(const FrameRect& box);
    long Pixels() const;
};
