// Where the 960x640 frame stands in a window (or page) of another size:
// scaled by the largest whole factor that fits, at least 1, centred, the
// rest of the window left black; and a window pixel mapped back to the
// frame pixel shown there.
#pragma once

struct FrameView {
    int scale = 1;   // window pixels per frame pixel
    int left = 0;    // the frame's top-left corner in window pixels
    int top = 0;
    int width = 0;   // the frame's size in window pixels
    int height = 0;
};

FrameView FitFrame(int windowWidth, int windowHeight);

// The frame pixel under window pixel (x, y); outside the frame the result
// lies outside 0..959, 0..639 as well, for the input to clamp.
void WindowToFrame(const FrameView& view, int x, int y, int* frameX, int* frameY);
