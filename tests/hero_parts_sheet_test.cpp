// The hero parts sheet (texture/unit00.bmp) as the game composes heroes
// from it: every body shares one skeleton, so any weapon, armour, helmet
// and shield fits any body, standing or in its walking frame.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kPartsSlot = 6;
constexpr int kRealItems = 12;  // values 12 to 15 of the item layers are placeholders
enum Layer { Weapon = 0, Body = 1, Armour = 2, Helmet = 3, Shield = 4 };

const uint32_t* LoadParts() {
    if (!InitGraphics()) return nullptr;
    LoadTexture("texture/unit00.bmp", kPartsSlot);
    return LockTexturePixels(kPartsSlot);
}

// Texel (x, y) of frame a (0 standing, 1 walking) of value v in layer k.
uint32_t Part(const uint32_t* sheet, int k, int v, int a, int x, int y) {
    const int left = (v % 8) * 32 + 16 * a, top = (v / 8 + 2 * k) * 16;
    return sheet[(top + y) * kTextureSize + left + x];
}

std::string Where(int k, int v, int a, int x, int y) {
    return "layer " + std::to_string(k) + " value " + std::to_string(v) + " frame " + std::to_string(a) + " at (" +
           std::to_string(x) + "," + std::to_string(y) + ")\n";
}

// In body coordinates the front hand (weapon) is at (10, 10) and the back
// hand (shield, book, gauntlet) at (4, 10); the walking frame lifts both by one.
constexpr int kFrontHandX = 10, kBackHandX = 4, kHandY = 10;

TEST(HeroPartsSheet, EveryBodyHasBothHandsAndNoArmourCoversThem) {
    const uint32_t* sheet = LoadParts();
    ASSERT_NE(sheet, nullptr);
    std::string faults;
    for (int a = 0; a < 2; ++a) {
        const int y = kHandY - a;
        for (int look = 0; look < 16; ++look) {
            for (int x : {kFrontHandX, kBackHandX})
                if (Part(sheet, Body, look, a, x, y) == 0) faults += "no hand: " + Where(Body, look, a, x, y);
        }
        for (int v = 0; v < kRealItems; ++v) {
            for (int x : {kFrontHandX, kBackHandX})
                if (Part(sheet, Armour, v, a, x, y) != 0) faults += "hand covered: " + Where(Armour, v, a, x, y);
        }
    }
    EXPECT_EQ(faults, "");
}

// The weapon cell sits 6 right of and 1 above the body, so the front hand
// holds the weapon at (4, 11) of its cell (one higher when walking); the
// hand covers that texel, and the weapon must reach out from under it.
TEST(HeroPartsSheet, EveryWeaponIsHeldInTheFrontHand) {
    const uint32_t* sheet = LoadParts();
    ASSERT_NE(sheet, nullptr);
    std::string faults;
    for (int v = 0; v < kRealItems; ++v) {
        for (int a = 0; a < 2; ++a) {
            const int gripX = kFrontHandX - 6, gripY = kHandY + 1 - a;
            int touching = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touching += Part(sheet, Weapon, v, a, gripX + dx, gripY + dy) != 0;
            if (touching == 0) faults += Where(Weapon, v, a, gripX, gripY);
        }
    }
    EXPECT_EQ(faults, "") << "weapons not under the front hand";
}

// The walking frame is the standing one lifted a pixel: every item layer
// whole, and the body from the head down to the hips (the legs then stride).
// Row 0 of a standing frame must stay empty, or the lift would lose it.
struct LiftCase {
    Layer layer;
    int values;
    int liftedRows;
};
constexpr LiftCase kLiftCases[] = {
    {Weapon, kRealItems, 15}, {Body, 16, 12}, {Armour, kRealItems, 15},
    {Helmet, kRealItems, 15}, {Shield, kRealItems, 15},
};

TEST(HeroPartsSheet, WalkingFramesAreTheStandingFramesOnePixelUp) {
    const uint32_t* sheet = LoadParts();
    ASSERT_NE(sheet, nullptr);
    for (const LiftCase& c : kLiftCases) {
        std::string faults;
        for (int v = 0; v < c.values; ++v) {
            for (int x = 0; x < 16; ++x) {
                if (Part(sheet, c.layer, v, 0, x, 0) != 0) faults += "lost in the lift: " + Where(c.layer, v, 0, x, 0);
                for (int y = 0; y < c.liftedRows; ++y)
                    if (Part(sheet, c.layer, v, 1, x, y) != Part(sheet, c.layer, v, 0, x, y + 1))
                        faults += "not lifted: " + Where(c.layer, v, 1, x, y);
                if (c.liftedRows == 15 && Part(sheet, c.layer, v, 1, x, 15) != 0)
                    faults += "below the lift: " + Where(c.layer, v, 1, x, 15);
            }
        }
        EXPECT_EQ(faults, "") << "layer " << c.layer;
    }
}

// Icons are shown at scale 4 in the shop and the equip bar: each item fills
// most of its 16x16 cell (the longer side of what it covers spans 12 texels
// or more), so none shrinks to a speck beside the others. The placeholder
// positions 12 to 15 of each category have no icon.
TEST(HeroPartsSheet, EveryItemIconFillsItsCellAndPlaceholdersHaveNone) {
    const uint32_t* sheet = LoadParts();
    ASSERT_NE(sheet, nullptr);
    std::string faults;
    for (int category = 0; category < 4; ++category) {
        for (int index = 0; index < 16; ++index) {
            int left = 16, right = -1, top = 16, bottom = -1;
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    if (sheet[(16 * (category + 12) + y) * kTextureSize + 16 * index + x] == 0) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            const int span = right < 0 ? 0 : std::max(right - left, bottom - top) + 1;
            const bool real = index < kRealItems;
            if ((real && span < 12) || (!real && span != 0))
                faults += "category " + std::to_string(category) + " index " + std::to_string(index) + " spans " +
                          std::to_string(span) + "\n";
        }
    }
    EXPECT_EQ(faults, "");
}

}  // namespace
