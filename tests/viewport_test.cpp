#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/viewport.h"

namespace {

TEST(Viewport, TheFrameTakesTheLargestWholeStepOrFillsTheLimitingSide) {
    constexpr FrameScaling kFill = FrameScaling::Fill, kWhole = FrameScaling::WholeFrameSteps;
    const struct {
        int surfaceWidth, surfaceHeight;
        FrameScaling scaling;
        FrameViewport expected;  // x, y, width, height, steps (of 480x320)
    } kCases[] = {
        {960, 640, kFill, {0, 0, 960, 640, 2}},
        {1000, 660, kFill, {20, 10, 960, 640, 2}},     // 96% of the width: whole steps
        {1920, 1080, kFill, {240, 60, 1440, 960, 3}},  // full HD: every game pixel 3x3, 89% of the rows
        {1500, 1000, kFill, {30, 20, 1440, 960, 3}},
        {1920, 1280, kFill, {0, 0, 1920, 1280, 4}},
        {2560, 1440, kFill, {320, 80, 1920, 1280, 4}},
        {3840, 2160, kFill, {480, 120, 2880, 1920, 6}},
        {1366, 768, kFill, {107, 0, 1152, 768, 2}},    // 640 of 768 rows (83%): the height filled
        {1919, 1280, kFill, {0, 0, 1919, 1279, 3}},    // 1440 of 1919 columns: the width filled
        {2532, 1170, kFill, {388, 0, 1755, 1170, 3}},  // a phone held across, at 3 pixels a point
        {1170, 2532, kFill, {0, 876, 1170, 780, 2}},   // the same phone upright
        {844, 390, kFill, {129, 0, 585, 390, 0}},      // below the frame's size: shrunk
        {800, 600, kFill, {0, 33, 800, 533, 0}},
        {700, 500, kFill, {0, 17, 700, 466, 0}},   // shrunk: the width decides
        {900, 300, kFill, {225, 0, 450, 300, 0}},  // shrunk: the height decides
        {3, 2, kFill, {0, 0, 3, 2, 0}},
        {1, 1, kFill, {0, 0, 1, 1, 0}},    // never thinner than a pixel
        {0, 640, kFill, {0, 0, 0, 0, 0}},  // a window with no surface
        {960, -5, kFill, {0, 0, 0, 0, 0}},
        {1920, 1080, kWhole, {480, 220, 960, 640, 2}},  // whole multiples of the frame only
        {1440, 960, kWhole, {240, 160, 960, 640, 2}},
        {1500, 1000, kWhole, {270, 180, 960, 640, 2}},
        {1366, 768, kWhole, {203, 64, 960, 640, 2}},
        {2532, 1170, kWhole, {786, 265, 960, 640, 2}},
        {3840, 2160, kWhole, {480, 120, 2880, 1920, 6}},
        {1919, 1280, kWhole, {479, 320, 960, 640, 2}},  // one pixel short of twice
        {800, 600, kWhole, {0, 33, 800, 533, 0}},
    };
    for (const auto& c : kCases) {
        const FrameViewport v = FitFrame(c.surfaceWidth, c.surfaceHeight, c.scaling);
        SCOPED_TRACE(std::to_string(c.surfaceWidth) + "x" + std::to_string(c.surfaceHeight) +
                     (c.scaling == kWhole ? " whole" : " fill"));
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        EXPECT_EQ(v.steps, c.expected.steps);
        EXPECT_EQ(v.Whole(), c.expected.steps > 0 && c.expected.width == c.expected.steps * kStepWidth);
    }
}

// At whole steps the drawing, the rectangles shown and the pointer agree:
// every game pixel covers exactly steps x steps surface pixels, each of
// which maps back to one of the game pixel's two frame pixels, inside the
// surface rectangle of that frame pixel.
TEST(Viewport, AtWholeStepsEveryGamePixelIsASquareAndMapsBack) {
    for (int steps = 2; steps <= 9; ++steps) {
        SCOPED_TRACE(steps);
        const FrameViewport v = {0, 0, steps * kStepWidth, steps * kStepHeight, steps};
        for (int g = 0; g < kStepWidth; ++g) {
            const FrameRect block = SurfaceRectOf(v, {2 * g, 0, 2, 2});
            ASSERT_EQ(block.x, g * steps);
            ASSERT_EQ(block.width, steps);
        }
        for (int i = 0; i < v.width; ++i) {
            const int f = FramePixelUnder(i, v.width, kScreenWidth);
            const FrameRect r = SurfaceRectOf(v, {f, 0, 1, 1});
            ASSERT_TRUE(i >= r.x && i < r.x + r.width) << "surface column " << i << " frame column " << f;
            ASSERT_EQ(f / 2, i / steps);
        }
    }
}

TEST(Viewport, AWindowPointFallsOnTheFramePixelDrawnUnderIt) {
    constexpr FrameScaling kFill = FrameScaling::Fill, kWhole = FrameScaling::WholeFrameSteps;
    const struct {
        int x, y;                            // in window coordinates
        int windowWidth, windowHeight;       // window coordinates
        int pixelWidth, pixelHeight;         // its drawing surface
        FrameScaling scaling;
        int frameX, frameY;
    } kCases[] = {
        {301, 201, 960, 640, 960, 640, kFill, 301, 201},  // the frame's own size: unchanged
        {0, 0, 960, 640, 960, 640, kFill, 0, 0},
        {960, 640, 960, 640, 960, 640, kFill, 960, 640},
        {240, 60, 1920, 1080, 1920, 1080, kFill, 0, 0},    // full HD: 1440x960 at (240, 60)
        {239, 59, 1920, 1080, 1920, 1080, kFill, -1, -1},  // in the bars: outside the frame
        {243, 64, 1920, 1080, 1920, 1080, kFill, 2, 3},    // the second game pixel from 3 on
        {1679, 1019, 1920, 1080, 1920, 1080, kFill, 959, 639},
        {1680, 1020, 1920, 1080, 1920, 1080, kFill, 960, 640},
        {480, 220, 1920, 1080, 1920, 1080, kWhole, 0, 0},  // whole frame steps: 960x640 at (480, 220)
        {1439, 859, 1920, 1080, 1920, 1080, kWhole, 959, 639},
        {240, 60, 1920, 1080, 1920, 1080, kWhole, -240, -160},
        {0, 0, 1500, 1000, 1500, 1000, kFill, -20, -13},
        {320 + 3, 80 + 5, 2560, 1440, 2560, 1440, kFill, 1, 2},  // four steps: two pixels per frame pixel
        {320 + 1919, 80 + 1279, 2560, 1440, 2560, 1440, kFill, 959, 639},
        {480 + 8, 120 + 8, 3840, 2160, 3840, 2160, kFill, 2, 2},  // six steps
        {388, 0, 2532, 1170, 2532, 1170, kFill, 0, 0},            // filled: 1755x1170 at (388, 0)
        {387, 0, 2532, 1170, 2532, 1170, kFill, -1, 0},
        {388 + 877, 585, 2532, 1170, 2532, 1170, kFill, 480, 320},
        {388 + 1754, 1169, 2532, 1170, 2532, 1170, kFill, 959, 639},
        {422, 195, 844, 390, 2532, 1170, kFill, 480, 320},     // the same in points, three pixels each
        {350, 17 + 233, 700, 500, 700, 500, kFill, 480, 320},  // shrunk to 700x466 below 17 rows of bar
        {699, 17 + 465, 700, 500, 700, 500, kFill, 959, 639},
        {10, 10, 700, 500, 700, 500, kFill, 14, -9},
        {150, 100, 480, 320, 960, 640, kFill, 300, 200},    // a high-density display: two pixels a point
        {500, 400, 750, 500, 1500, 1000, kFill, 647, 520},  // the same at 1500x1000 pixels
        {-5, 700, 960, 640, 960, 640, kFill, -5, 700},      // captured outside the window: left as it is
        {5, 5, 0, 640, 960, 640, kFill, 0, 0},              // no window to speak of
        {5, 5, 960, 640, 0, 0, kFill, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " in " + std::to_string(c.windowWidth) + "x" +
                     std::to_string(c.windowHeight) + " over " + std::to_string(c.pixelWidth) + "x" +
                     std::to_string(c.pixelHeight) + (c.scaling == kWhole ? " whole" : " fill"));
        const FramePoint p =
            WindowToFrame(c.x, c.y, c.windowWidth, c.windowHeight, c.pixelWidth, c.pixelHeight, c.scaling);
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
