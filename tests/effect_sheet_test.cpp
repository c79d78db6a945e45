// The effects sheet as the game uses it: added onto the screen, turned,
// scaled about the centre of each cell and tinted. These check the built
// texture/effect.bmp for what that drawing needs of each picture.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kEffectSlot = 9;

const uint32_t* LoadEffects() {
    if (!InitGraphics()) return nullptr;
    LoadTexture("texture/effect.bmp", kEffectSlot);
    return LockTexturePixels(kEffectSlot);
}

// Brightness of a texel as additive drawing adds it: the sum of its channels.
int Light(const uint32_t* pixels, int x, int y) {
    const uint32_t c = pixels[y * kTextureSize + x];
    return static_cast<int>(((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255));
}

struct Cell {
    const char* name;
    int x, y, size;
};

// The pictures the game turns and grows about their centre.
constexpr Cell kTurnedCells[] = {
    {"ring", 32, 0, 32},
    {"hit spark", 0, 64, 32},
    {"impact spark", 64, 64, 32},
};

// A turned picture whose light reaches its cell edge shows the square's
// straight edge as it turns; its light must die out before the edge.
TEST(EffectSheet, TurnedPicturesFadeOutBeforeTheirCellEdge) {
    const uint32_t* pixels = LoadEffects();
    ASSERT_NE(pixels, nullptr);
    for (const Cell& cell : kTurnedCells) {
        int edgeLight = 0, total = 0;
        for (int j = 0; j < cell.size; ++j) {
            for (int i = 0; i < cell.size; ++i) {
                const int light = Light(pixels, cell.x + i, cell.y + j);
                total += light;
                if (i == 0 || j == 0 || i == cell.size - 1 || j == cell.size - 1) edgeLight += light;
            }
        }
        EXPECT_GT(total, 0) << cell.name << " is empty";
        EXPECT_EQ(edgeLight, 0) << cell.name << " has light on its cell edge";
    }
}

// The sparks grow about the point of the blow: their brightest light is at
// the middle of the cell.
TEST(EffectSheet, SparksAreBrightestInTheMiddle) {
    const uint32_t* pixels = LoadEffects();
    ASSERT_NE(pixels, nullptr);
    for (const Cell& cell : {kTurnedCells[1], kTurnedCells[2]}) {
        const int middle = Light(pixels, cell.x + cell.size / 2, cell.y + cell.size / 2);
        int brightest = 0;
        for (int j = 0; j < cell.size; ++j)
            for (int i = 0; i < cell.size; ++i) brightest = std::max(brightest, Light(pixels, cell.x + i, cell.y + j));
        EXPECT_EQ(middle, brightest) << cell.name;
    }
}

// The click ripple and the firework burst are a ring: dark in the middle,
// its light on a band, and even all round, because the fireworks spin it.
TEST(EffectSheet, TheRingIsDarkInsideAndEvenAllRound) {
    const uint32_t* pixels = LoadEffects();
    ASSERT_NE(pixels, nullptr);
    const Cell ring = kTurnedCells[0];
    const float centre = ring.size * 0.5f;
    int inner = 0, band = 0;
    int quadrant[4] = {};
    for (int j = 0; j < ring.size; ++j) {
        for (int i = 0; i < ring.size; ++i) {
            const int light = Light(pixels, ring.x + i, ring.y + j);
            const float dx = i + 0.5f - centre, dy = j + 0.5f - centre;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r < 5) inner += light;
            if (r > 9 && r < 14) band += light;
            quadrant[(dx < 0 ? 0 : 1) + (dy < 0 ? 0 : 2)] += light;
        }
    }
    EXPECT_EQ(inner, 0) << "the middle of the ring must stay dark";
    EXPECT_GT(band, 0);
    for (int q = 1; q < 4; ++q) EXPECT_NEAR(quadrant[q], quadrant[0], quadrant[0] / 10) << "quadrant " << q;
}

// A shot leads with its ball: the magic shot flies left and the fire bolt
// right, so most of each frame's light lies on that side of the cell.
TEST(EffectSheet, ShotsLeadWithTheirBallTowardWhereTheyFly) {
    const uint32_t* pixels = LoadEffects();
    ASSERT_NE(pixels, nullptr);
    struct Shot {
        const char* name;
        int x, y, direction;  // -1 flies left, 1 flies right
    };
    constexpr Shot kShots[] = {
        {"magic shot frame 0", 128, 64, -1},
        {"magic shot frame 1", 144, 64, -1},
        {"fire bolt frame 0", 0, 96, 1},
        {"fire bolt frame 1", 16, 96, 1},
    };
    for (const Shot& shot : kShots) {
        int left = 0, right = 0, brightestColumn = 0, brightest = -1;
        for (int i = 0; i < 16; ++i) {
            int column = 0;
            for (int j = 0; j < 16; ++j) column += Light(pixels, shot.x + i, shot.y + j);
            (i < 8 ? left : right) += column;
            if (column > brightest) brightest = column, brightestColumn = i;
        }
        if (shot.direction < 0) {
            EXPECT_GT(left, right) << shot.name;
            EXPECT_LT(brightestColumn, 8) << shot.name;
        } else {
            EXPECT_GT(right, left) << shot.name;
            EXPECT_GE(brightestColumn, 8) << shot.name;
        }
    }
}

}  // namespace
