// The outline is painted with a fast scan; it must give exactly what the
// plain rule gives: every transparent pixel tries its eight neighbours in
// order (sides first) and takes the first that is figure.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics.h"
#include "platform/random.h"

namespace {

std::vector<uint32_t> PlainOutline(std::vector<uint32_t> p, int x0, int y0, int w, int h) {
    static constexpr int kOffsets[8][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}, {-1, -1}, {-1, 1}, {1, -1}};
    const auto figure = [](uint32_t v) { return v != 0 && v != kOutlineDark && v != kOutlineLight; };
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || y < 0 || x >= kTextureSize || y >= kTextureSize) continue;
            if (p[y * kTextureSize + x] != 0) continue;
            for (int n = 0; n < 8; ++n) {
                const int nx = x + kOffsets[n][0], ny = y + kOffsets[n][1];
                if (nx < 0 || ny < 0 || nx >= kTextureSize || ny >= kTextureSize) continue;
                if (figure(p[ny * kTextureSize + nx])) {
                    p[y * kTextureSize + x] = n < 4 ? kOutlineDark : kOutlineLight;
                    break;
                }
            }
        }
    }
    return p;
}

TEST(OutlineScan, MatchesThePlainRuleOnScatteredFigures) {
    ASSERT_TRUE(InitGraphics());
    SeedRandom(5);
    struct Rect {
        int x, y, w, h;
    };
    // The whole texture, a hero cell, and rectangles hanging over every edge.
    const Rect rects[] = {{0, 0, 256, 256}, {64, 32, 64, 32}, {-5, -5, 40, 40}, {230, 240, 40, 40}, {0, 250, 256, 9}};
    for (const Rect& r : rects) {
        uint32_t* p = LockTexturePixels(12);
        ASSERT_NE(nullptr, p);
        for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
            // Sparse figures, some outline words already there, mostly open space.
            const int roll = Rand() % 100;
            p[i] = roll < 6 ? 0xFF000000u | static_cast<uint32_t>(Rand()) : roll == 6 ? kOutlineDark
                                                                         : roll == 7 ? kOutlineLight
                                                                                     : 0;
        }
        const std::vector<uint32_t> before(p, p + kTextureSize * kTextureSize);
        const std::vector<uint32_t> expected = PlainOutline(before, r.x, r.y, r.w, r.h);
        OutlineRect(12, r.x, r.y, r.w, r.h);
        const std::vector<uint32_t> got(p, p + kTextureSize * kTextureSize);
        EXPECT_EQ(expected, got) << "rectangle " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_NE(before, got);
    }
}

}  // namespace
