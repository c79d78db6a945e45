// The window is put only the rectangles that changed, through the scale
// and the bars, and must show the whole new frame all the same; whenever it
// may not hold the last frame, it is shown the whole of it. SDL's dummy
// video driver keeps the window's surface in memory, where it is read back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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
    // How many surface pixels differ from the frame as it should be shown:
    // every frame pixel a scale x scale square where FitFrame puts it, the
    // bars black.
    long Wrong() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) return -1;
        const FrameViewport v = FitFrame(s->w, s->h);
        long wrong = 0;
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch);
            for (int x = 0; x < s->w; ++x) {
                const bool inFrame = x >= v.x && x < v.x + v.width && y >= v.y && y < v.y + v.height;
                const uint32_t want =
                    inFrame ? frame[size_t((y - v.y) / v.scale) * kScreenWidth + (x - v.x) / v.scale] : 0u;
                wrong += (row[x] & 0xFFFFFF) != (want & 0xFFFFFF);
            }
        }
        return wrong;
    }
    SDL_Window* window = nullptr;
    std::vector<uint32_t> frame;
};

TEST_F(PresentTest, OnlyTheChangedRectanglesAreNeededAtEveryWholeScale) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Resize(kScreenWidth * scale + 40, kScreenHeight * scale + 20);  // bars on every side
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

}  // namespace
