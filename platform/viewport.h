// Where the 960x640 frame lies in a window of any size, and which frame
// pixel a point of the window falls on. Pure arithmetic: the window's
// display code and the browser's page both draw and read the pointer
// through these, so the picture and the pointer always agree.
#pragma once

#include "platform/graphics.h"

// The frame's rectangle inside a drawing surface of pixelWidth x
// pixelHeight: at the largest whole scale that fits (every frame pixel a
// k x k square), centred, the rest black bars; a surface smaller than the
// frame gets it shrunk to fit with its shape kept. Empty for an empty surface.
struct FrameViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 0;  // the whole scale, or 0 when the frame is shrunk
};
FrameViewport FitFrame(int pixelWidth, int pixelHeight);

// Where a rectangle of the frame lies on the surface when the frame is
// shown at a whole scale (every frame pixel a scale x scale square).
FrameRect SurfaceRectOf(const FrameViewport& v, const FrameRect& r);

// A point of the window, in the window's own coordinates (windowWidth x
// windowHeight of them cover the drawing surface's pixelWidth x
// pixelHeight pixels; they differ on high-density displays), as a frame
// pixel. Points in the bars lie outside 0..960 x 0..640 and are not
// clamped here: the pointer clamps them as it clamps a cursor outside the
// window. An empty window gives (0, 0).
struct FramePoint {
    int x = 0;
    int y = 0;
};
FramePoint WindowToFrame(int x, int y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

// The whole factor the window opens at: the largest k for which a client
// area of 960k x 640k and the window's frame (borderWidth, borderHeight in
// all) fit the usable desktop; at least 1.
int InitialWindowScale(int usableWidth, int usableHeight, int borderWidth, int borderHeight);
