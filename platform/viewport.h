// Where the 960x640 frame lies in a window of any size, and which frame
// pixel a point of the window falls on. Pure arithmetic: the window's
// display code and the browser's page both draw and read the pointer
// through these, so the picture and the pointer always agree.
//
// The game draws a 480x320 screen at twice its size, so its own pixels are
// 2x2 blocks of the frame. Two ways of showing it:
//   - Fill (the default): the largest whole multiple of 480x320 from the
//     frame's own size up (960x640, 1440x960, 1920x1280, ...), every pixel
//     of the game an n x n square; and where that covers less than
//     kWholeStepsCover of the surface's limiting side, the limiting side
//     filled with the shape kept: the whole-step picture smoothed once to
//     the final size (at most a one-pixel blend at the blocks' edges).
//   - Whole frame steps: whole multiples of the frame only (960x640,
//     1920x1280, ...), every pixel of the frame a k x k square.
// A surface smaller than the frame gets it shrunk to fit, shape kept,
// smoothed, in both.
#pragma once

#include "platform/graphics.h"

enum class FrameScaling { Fill, WholeFrameSteps };

// The whole-step picture is kept when it covers at least this share of the
// limiting side (in percent): 960 of 1080 rows (89%) on a full-HD screen.
constexpr int kWholeStepsCover = 85;

// The game's own screen, whose whole multiples are the steps.
constexpr int kStepWidth = kScreenWidth / 2;
constexpr int kStepHeight = kScreenHeight / 2;

struct FrameViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The frame drawn by whole steps, steps x (480x320) pixels, every game
    // pixel a steps x steps square; then, where width is more than that,
    // smoothed to width x height. 0: the frame itself smoothed (shrunk).
    int steps = 0;
    bool Whole() const { return steps > 0 && width == steps * kStepWidth; }
};
FrameViewport FitFrame(int pixelWidth, int pixelHeight, FrameScaling scaling = FrameScaling::Fill);

// The surface pixels that show a rectangle of the frame when the frame is
// drawn at whole steps: surface pixel i (from the picture's edge) shows
// frame pixel (2i + 1) / steps, the one under its middle.
FrameRect SurfaceRectOf(const FrameViewport& v, const FrameRect& r);
// The frame pixel under the middle of surface pixel i of a picture of
// `size` pixels showing `frameSize` frame pixels; a point outside the
// picture gives one outside 0..frameSize.
int FramePixelUnder(int i, int size, int frameSize);

// A point of the window, in the window's own coordinates (windowWidth x
// windowHeight of them cover the drawing surface's pixelWidth x
// pixelHeight pixels; they differ on high-density displays), as the frame
// pixel shown there. Points in the bars lie outside 0..960 x 0..640 and are
// not clamped here: the pointer clamps them as it clamps a cursor outside
// the window. An empty window gives (0, 0).
struct FramePoint {
    int x = 0;
    int y = 0;
};
FramePoint WindowToFrame(int x, int y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                         FrameScaling scaling = FrameScaling::Fill);

// The whole factor the window opens at: the largest k for which a client
// area of 960k x 640k and the window's frame (borderWidth, borderHeight in
// all) fit the usable desktop; at least 1.
int InitialWindowScale(int usableWidth, int usableHeight, int borderWidth, int borderHeight);
