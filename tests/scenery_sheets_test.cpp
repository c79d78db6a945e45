// The scenery sheets as the game draws them: texture/bg.bmp (kingdom view,
// places, clouds, ending) and texture/bg2.bmp (throne hall, shop, king). The
// screen behind every picture is black, so a transparent texel where a picture
// is meant to be solid shows as a black hole, and a solid texel where another
// picture must show through hides it. These check the built bitmaps for both,
// and for the seams of the pictures that the game repeats side by side.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kBgSlot = 2;
constexpr int kBg2Slot = 3;

const uint32_t* LoadScenery(int slot) {
    if (!InitGraphics()) return nullptr;
    LoadTexture(slot == kBgSlot ? "texture/bg.bmp" : "texture/bg2.bmp", slot);
    return LockTexturePixels(slot);
}

uint32_t Texel(const uint32_t* pixels, int x, int y) { return pixels[y * kTextureSize + x]; }

struct Region {
    const char* name;
    int slot;
    int x, y, w, h;
};

// Count of transparent texels, and where the first one is, for the message.
struct Holes {
    int count = 0;
    std::string first;
};

Holes TransparentIn(const uint32_t* pixels, const Region& r) {
    Holes holes;
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (Texel(pixels, x, y) != 0) continue;
            if (holes.count++ == 0) holes.first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return holes;
}

// Pictures drawn over black that must cover their whole on-screen part.
constexpr Region kSolid[] = {
    // the cloud strip carries the sky: the backdrop in front is clear there
    {"cloud strip", kBgSlot, 0, 96, 256, 32},
    // below the cloud strip's 32 rows nothing else is behind the backdrop
    {"kingdom land below the clouds", kBgSlot, 0, 32, 240, 30},
    {"throne hall (on-screen columns)", kBg2Slot, 0, 0, 240, 62},
    {"shop backdrop (on-screen columns)", kBg2Slot, 0, 64, 240, 142},
};

// Parts that must stay clear because something drawn earlier shows through.
constexpr Region kClear[] = {
    // the drifting clouds behind the backdrop, over the king's side of the sky
    {"kingdom sky", kBgSlot, 0, 0, 176, 12},
    // the message line above the throne hall, whose older line reaches up
    // over the backdrop's last rows and whose newer one runs above the king
    {"backdrop's bottom rows", kBgSlot, 0, 62, 256, 2},
    // the castle's message line below the throne hall and the shop, whose
    // older line stands at logical y 284, drawn before either picture
    {"throne hall's bottom rows", kBg2Slot, 0, 62, 240, 2},
    {"shop backdrop's bottom rows", kBg2Slot, 0, 206, 240, 2},
    {"throne edge's top rows", kBg2Slot, 240, 0, 16, 2},
    {"king frames' top row", kBg2Slot, 0, 224, 256, 1},
};

TEST(ScenerySheets, PicturesOverBlackHaveNoHoles) {
    for (const Region& region : kSolid) {
        const uint32_t* pixels = LoadScenery(region.slot);
        ASSERT_NE(pixels, nullptr);
        const Holes holes = TransparentIn(pixels, region);
        EXPECT_EQ(holes.count, 0) << region.name << ": first hole at " << holes.first;
    }
}

TEST(ScenerySheets, PartsThatOthersShowThroughStayClear) {
    for (const Region& region : kClear) {
        const uint32_t* pixels = LoadScenery(region.slot);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(TransparentIn(pixels, region).count, region.w * region.h) << region.name;
    }
}

// The cloud strip is drawn twice, 480 logical pixels (240 texels) apart, the
// second copy over the first's left 16 columns: those must match its last 16.
TEST(ScenerySheets, CloudStripRepeatsEvery240Texels) {
    const uint32_t* pixels = LoadScenery(kBgSlot);
    ASSERT_NE(pixels, nullptr);
    int differing = 0;
    for (int y = 96; y < 128; ++y)
        for (int x = 0; x < 16; ++x) differing += Texel(pixels, x, y) != Texel(pixels, x + 240, y);
    EXPECT_EQ(differing, 0);
}

// The ending draws its landscape twice 128 texels apart. At the join the
// hills must meet: the land, solid from the bottom up, ends at nearly the
// same height in the last column and in the first. The fireworks burst
// behind it, so above the hills there is nothing but a few stars.
TEST(ScenerySheets, EndingLandscapeJoinsItselfAndKeepsItsSkyOpen) {
    const uint32_t* pixels = LoadScenery(kBgSlot);
    ASSERT_NE(pixels, nullptr);
    constexpr int kTop = 160, kHeight = 64, kHighSky = 12, kLowestHill = 40;
    int landTop[128];
    int stars = 0;
    for (int x = 0; x < 128; ++x) {
        int y = kHeight;
        while (y > 0 && Texel(pixels, x, kTop + y - 1) != 0) --y;
        landTop[x] = y;
        EXPECT_LE(y, kLowestHill) << "hole in the land of column " << x;
        for (int row = 0; row < kHighSky; ++row) stars += Texel(pixels, x, kTop + row) != 0;
    }
    EXPECT_LE(std::abs(landTop[127] - landTop[0]), 2) << "the hills jump where the copies meet";
    EXPECT_LT(stars, 128 * kHighSky / 50);
}

}  // namespace
