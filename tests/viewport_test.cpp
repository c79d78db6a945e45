#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/viewport.h"

namespace {

TEST(Viewport, TheFrameSitsAtTheLargestWholeScaleCentredOrShrunkToFit) {
    const struct {
        int surfaceWidth, surfaceHeight;
        FrameViewport expected;  // x, y, width, height, scale
    } kCases[] = {
        {960, 640, {0, 0, 960, 640, 1}},
        {1500, 1000, {270, 180, 960, 640, 1}},       // 1.56 times: still 1, bars all round
        {1920, 1080, {480, 220, 960, 640, 1}},       // a full-HD desktop: too short for 2
        {1920, 1280, {0, 0, 1920, 1280, 2}},
        {2560, 1440, {320, 80, 1920, 1280, 2}},
        {3840, 2160, {480, 120, 2880, 1920, 3}},
        {1919, 1280, {479, 320, 960, 640, 1}},       // one pixel short of 2
        {700, 500, {0, 17, 700, 466, 0}},            // shrunk: the width decides
        {900, 300, {225, 0, 450, 300, 0}},           // shrunk: the height decides
        {3, 2, {0, 0, 3, 2, 0}},
        {1, 1, {0, 0, 1, 1, 0}},                     // never thinner than a pixel
        {0, 640, {0, 0, 0, 0, 0}},                   // a window with no surface
        {960, -5, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : kCases) {
        const FrameViewport v = FitFrame(c.surfaceWidth, c.surfaceHeight);
        SCOPED_TRACE(std::to_string(c.surfaceWidth) + "x" + std::to_string(c.surfaceHeight));
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        EXPECT_EQ(v.scale, c.expected.scale);
    }
}

TEST(Viewport, AWindowPointFallsOnTheFramePixelDrawnUnderIt) {
    const struct {
        int x, y;                            // in window coordinates
        int windowWidth, windowHeight;       // window coordinates
        int pixelWidth, pixelHeight;         // its drawing surface
        int frameX, frameY;
    } kCases[] = {
        {301, 201, 960, 640, 960, 640, 301, 201},      // the unscaled window: unchanged
        {0, 0, 960, 640, 960, 640, 0, 0},
        {960, 640, 960, 640, 960, 640, 960, 640},
        {270, 180, 1500, 1000, 1500, 1000, 0, 0},      // the frame's first pixel behind the bars
        {269, 179, 1500, 1000, 1500, 1000, -1, -1},    // in the bars: outside the frame
        {1229, 819, 1500, 1000, 1500, 1000, 959, 639},
        {1230, 820, 1500, 1000, 1500, 1000, 960, 640},
        {1499, 999, 1500, 1000, 1500, 1000, 1229, 819},
        {0, 0, 1500, 1000, 1500, 1000, -270, -180},
        {320 + 3, 80 + 5, 2560, 1440, 2560, 1440, 1, 2}, // scale 2: two pixels per frame pixel
        {320 + 1919, 80 + 1279, 2560, 1440, 2560, 1440, 959, 639},
        {480 + 8, 120 + 8, 3840, 2160, 3840, 2160, 2, 2}, // scale 3
        {350, 17 + 233, 700, 500, 700, 500, 480, 320}, // shrunk to 700x466 below 17 rows of bar
        {699, 17 + 465, 700, 500, 700, 500, 958, 638},
        {10, 10, 700, 500, 700, 500, 13, -10},
        {150, 100, 480, 320, 960, 640, 300, 200},       // a high-density display: two pixels a point
        {500, 400, 750, 500, 1500, 1000, 730, 620},     // the same at 1500x1000 pixels
        {-5, 700, 960, 640, 960, 640, -5, 700},         // captured outside the window: left as it is
        {5, 5, 0, 640, 960, 640, 0, 0},                 // no window to speak of
        {5, 5, 960, 640, 0, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + std::to_string(c.windowWidth) + "x" +
                     std::to_string(c.windowHeight) + " over " + std::to_string(c.pixelWidth) + "x" +
                     std::to_string(c.pixelHeight));
        const FramePoint p = WindowToFrame(c.x, c.y, c.windowWidth, c.windowHeight, c.pixelWidth, c.pixelHeight);
        EXPECT_EQ(p.x, c.frameX);
        EXPECT_EQ(p.y, c.frameY);
    }
}

// The mapping feeds the pointer, which clamps a click in a bar to the
// frame's edge and halves it to the logical screen, as for a cursor
// outside the window.
TEST(Viewport, AClickInABarClampsToTheFramesEdge) {
    static FramePoint at;
    InitInput([] {
        MouseSample s;
        s.ok = true;
        s.left = true;
        s.cursorX = at.x;
        s.cursorY = at.y;
        return s;
    });
    const struct {
        int x, y;
        float logicalX, logicalY;
    } kCases[] = {
        {10, 10, 0, 0},          // top-left bar
        {1490, 990, 480, 320},   // bottom-right bar
        {1490, 500, 480, 160},   // right bar, half-way down
        {750, 500, 240, 160},    // the middle of the frame
    };
    for (const auto& c : kCases) {
        at = WindowToFrame(c.x, c.y, 1500, 1000, 1500, 1000);
        UpdateInput();
        EXPECT_EQ(GetPointerState().x, c.logicalX) << c.x << "," << c.y;
        EXPECT_EQ(GetPointerState().y, c.logicalY) << c.x << "," << c.y;
    }
    ReleaseInput();
}

TEST(Viewport, TheWindowOpensAtTheLargestWholeFactorTheDesktopHolds) {
    const struct {
        int usableWidth, usableHeight, borderWidth, borderHeight;
        int scale;
    } kCases[] = {
        {1920, 1080, 0, 0, 1},       // full HD: the window stays 960x640
        {1920, 1040, 2, 30, 1},      // with a panel and a title bar
        {1280, 800, 0, 0, 1},
        {800, 600, 0, 0, 1},         // a desktop too small still gets the frame once
        {2560, 1440, 0, 0, 2},
        {2560, 1400, 2, 30, 2},      // 1280 + 30 rows fit 1400
        {2000, 1300, 2, 30, 1},      // 1280 rows fit, the title bar does not
        {3840, 2160, 0, 0, 3},
        {3840, 2120, 2, 30, 3},
        {5120, 2880, 0, 0, 4},
        {7680, 4320, 0, 0, 6},
        {2560, 1440, -1, -1, 2},     // borders unknown
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(InitialWindowScale(c.usableWidth, c.usableHeight, c.borderWidth, c.borderHeight), c.scale)
            << c.usableWidth << "x" << c.usableHeight << " less " << c.borderWidth << "x" << c.borderHeight;
    }
}

}  // namespace
