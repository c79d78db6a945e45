// The window is put only the rectangles that changed, through the scale
// and the bars, and must show the whole new frame all the same; whenever it
// may not hold the last frame, it is shown the whole of it. SDL's dummy
// video driver keeps the window's surface in memory, where it is read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/display.h"
#include "platform/graphics.h"
#include "platform/viewport.h"

namespace {

constexpr int kPixels = kScreenWidth * kScreenHeight;

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("present", 0, 0, kScreenWidth, kScreenHeight, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        BackendAttachWindow(window);
        frame.assign(kPixels, 0);
        Repaint(0, 0, kScreenWidth, kScreenHeight, 1);
    }
    void TearDown() override {
        BackendAttachWindow(nullptr);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Gives a rectangle of the frame new colours of its own.
    void Repaint(int x, int y, int w, int h, uint32_t seed) {
        std::mt19937 random(seed);
        for (int row = y; row < y + h; ++row)
            for (int col = x; col < x + w; ++col) frame[size_t(row) * kScreenWidth + col] = 0xFF000000u | (random() & 0xFFFFFF);
    }
    void Resize(int w, int h) {
        SDL_SetWindowSize(window, w, h);
        BackendPresentWholeNext();  // what the shell does on the size event
    }
    // Gives every game pixel (a 2x2 block of the frame) a colour of its own.
    void RepaintBlocks(uint32_t seed) {
        std::mt19937 random(seed);
        for (int row = 0; row < kScreenHeight; row += 2)
            for (int col = 0; col < kScreenWidth; col += 2) {
                const uint32_t c = 0xFF000000u | (random() & 0xFFFFFF);
                for (int i : {0, 1, kScreenWidth, kScreenWidth + 1}) frame[size_t(row) * kScreenWidth + col + i] = c;
            }
    }
    std::vector<uint8_t> Shown() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        return {static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + size_t(s->h) * s->pitch};
    }
    // How many surface pixels differ from the frame as it should be shown:
    // at whole steps, every surface pixel the frame pixel under its middle
    // where FitFrame puts the frame, the bars black.
    long Wrong() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return -1;
        const FrameViewport v = FitFrame(s->w, s->h);
        if (!v.Whole()) return -2;
        long wrong = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const bool inFrame = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
                const uint32_t want =
                    inFrame ? frame[size_t(FramePixelUnder(y - v.y, v.height, kScreenHeight)) * kScreenWidth +
                                    size_t(FramePixelUnder(x - v.x, v.width, kScreenWidth))]
                            : 0u;
                wrong += (row[x] & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        }
        return wrong;
    }
    SDL_Window* window = nullptr;
    std::vector<uint32_t> frame;
};

TEST_F(PresentTest, OnlyTheChangedRectanglesAreNeededAtEveryWholeStep) {
    for (int steps : {2, 3, 4}) {  // 960x640, 1440x960 (every game pixel 3x3), 1920x1280
        SCOPED_TRACE(steps);
        Resize(kStepWidth * steps + 40, kStepHeight * steps + 20);  // bars on every side
        ASSERT_TRUE(BackendPresent(frame.data()));
        ASSERT_EQ(Wrong(), 0);
        const FrameRect changed[] = {{0, 0, 33, 17}, {900, 600, 60, 40}, {400, 250, 1, 1}};
        uint32_t seed = 10;
        for (const FrameRect& r : changed) Repaint(r.x, r.y, r.width, r.height, ++seed);
        ASSERT_TRUE(BackendPresent(frame.data(), changed, 3));
        EXPECT_EQ(Wrong(), 0);
        // Nothing changed: nothing to put in, and the window still shows it all.
        ASSERT_TRUE(BackendPresent(frame.data(), changed, 0));
        EXPECT_EQ(Wrong(), 0);
    }
}

TEST_F(PresentTest, AWindowThatMayNotHoldTheLastFrameIsShownAllOfIt) {
    ASSERT_TRUE(BackendPresent(frame.data()));
    // The surface spoilt behind our back, as an uncovered window may be;
    // the shell then asks for the whole frame.
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 10, 10));
    BackendPresentWholeNext();
    const FrameRect none[1] = {};
    ASSERT_TRUE(BackendPresent(frame.data(), none, 0));
    EXPECT_EQ(Wrong(), 0);
    // A new size: the rectangles alone would leave the rest of the new surface empty.
    Resize(kScreenWidth * 2, kScreenHeight * 2);
    Repaint(10, 10, 20, 20, 99);
    const FrameRect changed[] = {{10, 10, 20, 20}};
    ASSERT_TRUE(BackendPresent(frame.data(), changed, 1));
    EXPECT_EQ(Wrong(), 0);
}

// A frame shrunk to fit is smoothed across any rectangle's edge, so it is
// shown whole: the same surface as a whole present gives.
TEST_F(PresentTest, AShrunkFrameIsShownWhole) {
    Resize(kScreenWidth / 2, kScreenHeight / 2);
    ASSERT_TRUE(BackendPresent(frame.data()));
    Repaint(100, 100, 200, 100, 5);
    ASSERT_TRUE(BackendPresent(frame.data()));
    SDL_Surface* s = SDL_GetWindowSurface(window);
    ASSERT_NE(s, nullptr);
    const std::vector<uint8_t> whole(static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + size_t(s->h) * s->pitch);
    Repaint(0, 0, kScreenWidth, kScreenHeight, 6);  // the window is shown something else
    ASSERT_TRUE(BackendPresent(frame.data()));
    Repaint(0, 0, kScreenWidth, kScreenHeight, 1);
    Repaint(100, 100, 200, 100, 5);  // and then the first frame again, by its rectangle alone
    const FrameRect changed[] = {{100, 100, 200, 100}};
    ASSERT_TRUE(BackendPresent(frame.data(), changed, 1));
    s = SDL_GetWindowSurface(window);
    const std::vector<uint8_t> now(static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + size_t(s->h) * s->pitch);
    EXPECT_TRUE(now == whole);
}

// Where whole steps leave too much empty, the frame fills the limiting
// side: by whole steps, then smoothed once. Every game pixel's middle keeps
// its own colour, the blend at the blocks' edges is at most a pixel or two
// wide, and the picture held between presents gives, from the changed
// rectangles alone, what a whole present gives.
TEST_F(PresentTest, AFilledFrameIsSharpAndItsRectanglesAreEnough) {
    const struct { int width, height; } kSizes[] = {{1366, 768}, {2532, 1170}};
    for (const auto& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Resize(size.width, size.height);
        RepaintBlocks(3);
        ASSERT_TRUE(BackendPresent(frame.data()));
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_NE(s, nullptr);
        const FrameViewport v = FitFrame(s->w, s->h);
        ASSERT_GT(v.steps, 0);
        ASSERT_FALSE(v.Whole());
        ASSERT_TRUE(v.width == s->w || v.height == s->h);
        auto at = [&](int x, int y) {
            return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch +
                                                      size_t(x) * 4) &
                   0xFFFFFF;
        };
        long offMiddle = 0, lit = 0;
        const double across = double(v.width) / kStepWidth, down = double(v.height) / kStepHeight;
        for (int gy = 0; gy < kStepHeight; ++gy)
            for (int gx = 0; gx < kStepWidth; ++gx)
                offMiddle += at(v.x + int((gx + 0.5) * across), v.y + int((gy + 0.5) * down)) !=
                             (frame[size_t(2 * gy) * kScreenWidth + 2 * gx] & 0xFFFFFF);
        EXPECT_EQ(offMiddle, 0);
        // Along a row through the middles: pixels of neither neighbour's colour.
        int widest = 0;
        long blended = 0;
        const int y = v.y + int(100.5 * down), gy = 100;
        for (int gx = 0; gx + 1 < kStepWidth; ++gx) {
            const uint32_t left = frame[size_t(2 * gy) * kScreenWidth + 2 * gx] & 0xFFFFFF;
            const uint32_t right = frame[size_t(2 * gy) * kScreenWidth + 2 * gx + 2] & 0xFFFFFF;
            int run = 0;
            for (int x = v.x + int((gx + 0.5) * across); x < v.x + int((gx + 1.5) * across); ++x)
                run += at(x, y) != left && at(x, y) != right;
            widest = std::max(widest, run);
            blended += run;
        }
        EXPECT_LE(widest, 2);
        EXPECT_LT(double(blended) / (kStepWidth - 1), 1.5) << "blended pixels per edge";
        for (int x = 0; x < s->w; ++x)
            for (int yy : {0, s->h - 1})
                if (x < v.x || x >= v.x + v.width || yy < v.y || yy >= v.y + v.height) lit += at(x, yy) != 0;
        EXPECT_EQ(lit, 0) << "the bars are black";

        Repaint(100, 100, 200, 100, 5);
        ASSERT_TRUE(BackendPresent(frame.data()));
        const std::vector<uint8_t> whole = Shown();
        RepaintBlocks(3);
        ASSERT_TRUE(BackendPresent(frame.data()));
        Repaint(100, 100, 200, 100, 5);
        const FrameRect changed[] = {{100, 100, 200, 100}};
        ASSERT_TRUE(BackendPresent(frame.data(), changed, 1));
        EXPECT_TRUE(Shown() == whole);
        // Nothing changed: nothing is drawn, and the window still shows it.
        ASSERT_TRUE(BackendPresent(frame.data(), changed, 0));
        EXPECT_TRUE(Shown() == whole);
        // The window spoilt and the whole asked for: all of it again.
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 10, 10));
        BackendPresentWholeNext();
        ASSERT_TRUE(BackendPresent(frame.data(), changed, 0));
        EXPECT_TRUE(Shown() == whole);
    }
}

// Whole frame steps only: the same window shows the frame at its own size,
// every frame pixel whole, from the first present after the switch.
TEST_F(PresentTest, WholeFrameStepsShowTheFrameAtWholeMultiplesOnly) {
    Resize(1920, 1080);
    RepaintBlocks(4);
    ASSERT_TRUE(BackendPresent(frame.data()));
    ASSERT_EQ(Wrong(), 0);
    BackendSetWholeFrameSteps(true);
    const FrameRect none[1] = {};
    ASSERT_TRUE(BackendPresent(frame.data(), none, 0));
    SDL_Surface* s = SDL_GetWindowSurface(window);
    const FrameViewport v = FitFrame(s->w, s->h, FrameScaling::WholeFrameSteps);
    EXPECT_EQ(v.width, kScreenWidth);
    long wrong = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const bool inFrame = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
            const uint32_t want = inFrame ? frame[size_t(y - v.y) * kScreenWidth + size_t(x - v.x)] & 0xFFFFFF : 0u;
            wrong += (*reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch +
                                                         size_t(x) * 4) &
                      0xFFFFFF) != want;
        }
    EXPECT_EQ(wrong, 0);
    BackendSetWholeFrameSteps(false);
}

}  // namespace
