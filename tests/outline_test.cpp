/*
 * Paints tiny pictures straight into one locked texture slot, runs the outline over it and reads
 * the same memory back. A transparent pixel must turn dark beside a figure and light when it
 * touches one only by a corner. Figure pixels must keep their colour.
 */
#include <gtest/gtest.h>

#include "platform/graphics.h"

namespace {

constexpr int kSlot = 12;

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitGraphics());
        // The slot must be all zero here, as no test clears it before painting.
        p = LockTexturePixels(kSlot);
        ASSERT_NE(p, nullptr);
    }
    uint32_t& Px(int x, int y) { return p[y * kTextureSize + x]; }
    int Count(uint32_t word) {
        int n = 0;
        for (int i = 0; i < kTextureSize * kTextureSize; ++i) n += p[i] == word;
        return n;
    }
    uint32_t* p = nullptr;
};

TEST_F(OutlineTest, SinglePixelGetsDarkSidesAndLightCorners) {
    Px(100, 100) = 0xFF123456;
    OutlineTexture(kSlot);
    for (auto [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) EXPECT_EQ(Px(100 + dx, 100 + dy), kOutlineDark);
    for (auto [dx, dy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        EXPECT_EQ(Px(100 + dx, 100 + dy), kOutlineLight);
    EXPECT_EQ(Px(100, 100), 0xFF123456u);
    EXPECT_EQ(Count(kOutlineDark), 4);
    EXPECT_EQ(Count(kOutlineLight), 4);
}

// An outline needs a transparent pixel next to a figure one: the first picture has no figure, the
// second nothing transparent.
TEST_F(OutlineTest, EmptyAndFullPicturesAreUnchanged) {
    OutlineTexture(kSlot);
    EXPECT_EQ(Count(0), kTextureSize * kTextureSize);
    for (int i = 0; i < kTextureSize * kTextureSize; ++i) p[i] = 0xFF808080;
    OutlineTexture(kSlot);
    EXPECT_EQ(Count(0xFF808080), kTextureSize * kTextureSize);
}

TEST_F(OutlineTest, OutlineIsOnePixelWideAndStaysInsideThePicture) {
    // A figure in the corner: neighbours beyond the edge are skipped.
    Px(0, 0) = 0xFFFFFFFF;
    Px(1, 0) = 0xFFFFFFFF;
    OutlineTexture(kSlot);
    EXPECT_EQ(Px(2, 0), kOutlineDark);
    EXPECT_EQ(Px(0, 1), kOutlineDark);
    EXPECT_EQ(Px(1, 1), kOutlineDark);
    // (2,1) meets figure only at its corner (1,0). For (1,1) that same pixel is a side, which wins
    // over the corner (0,0).
    EXPECT_EQ(Px(2, 1), kOutlineLight);
    EXPECT_EQ(Px(3, 0), 0u);  // painted outline does not count as figure
    EXPECT_EQ(Px(0, 2), 0u);
}

TEST_F(OutlineTest, RectangleOutlineTouchesOnlyItsRectangle) {
    Px(10, 10) = 0xFFFFFFFF;
    OutlineRect(kSlot, 10, 0, 20, 20);  // the column x = 9 lies outside
    // An outline of the whole texture would make this pixel dark, since (10,10) is its side
    // neighbour.
    EXPECT_EQ(Px(9, 10), 0u);
    EXPECT_EQ(Px(11, 10), kOutlineDark);
    EXPECT_EQ(Px(11, 11), kOutlineLight);
    EXPECT_EQ(Px(10, 9), kOutlineDark);
    OutlineRect(kSlot, 250, 250, 40, 40);  // reaching past the edge is clipped
}

}  // namespace
