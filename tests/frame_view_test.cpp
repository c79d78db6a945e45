// Where the frame stands in a window or page of another size, and which
// frame pixel a window pixel shows.
#include <gtest/gtest.h>

#include "shell/frame_view.h"

namespace {

TEST(FrameView, TheLargestWholeFactorThatFitsCentred) {
    const struct {
        int width, height;
        FrameView view;
    } kCases[] = {
        {960, 640, {1, 0, 0, 960, 640}},
        {1280, 760, {1, 160, 60, 960, 640}},
        {1919, 1279, {1, 479, 319, 960, 640}},    // one pixel short of twice
        {1920, 1280, {2, 0, 0, 1920, 1280}},
        {2000, 1375, {2, 40, 47, 1920, 1280}},    // the browser test's page
        {3840, 1300, {2, 960, 10, 1920, 1280}},   // wide: the height decides
        {900, 600, {1, -30, -20, 960, 640}},      // smaller than the frame: cut, never shrunk
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const FrameView v = FitFrame(c.width, c.height);
        EXPECT_EQ(v.scale, c.view.scale);
        EXPECT_EQ(v.left, c.view.left);
        EXPECT_EQ(v.top, c.view.top);
        EXPECT_EQ(v.width, c.view.width);
        EXPECT_EQ(v.height, c.view.height);
    }
}

TEST(FrameView, WindowPixelsMapBackThroughTheScale) {
    const FrameView view = FitFrame(2000, 1375);  // factor 2 at (40, 47)
    const struct {
        int x, y, frameX, frameY;
    } kCases[] = {
        {40, 47, 0, 0},         {41, 48, 0, 0},       {42, 49, 1, 1},
        {40 + 1919, 47 + 1279, 959, 639},             {40 + 1920, 47 + 1280, 960, 640},
        {39, 46, -1, -1},       {0, 0, -20, -24},     // the bars: outside the frame, for the input to clamp
        {1999, 1374, 979, 663},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int fx = 0, fy = 0;
        WindowToFrame(view, c.x, c.y, &fx, &fy);
        EXPECT_EQ(fx, c.frameX);
        EXPECT_EQ(fy, c.frameY);
    }
}

}  // namespace
