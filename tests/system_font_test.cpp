// The system fonts: text blended into the framebuffer at screen pixels,
// in its colour and alpha, at three heights; Shift-JIS converted back
// through the glyph table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/fonts.h"
#include "platform/graphics.h"
#include "platform/sjis.h"
#include "platform/text.h"
#include "tests/services_fixtures.h"

namespace {

// Checks system font text by reading pixels back: a test starts an empty frame with BeginFrame,
// draws with DrawSystemText, and looks at what was lit through DrawnBox or the fixtures helpers.
// The fixture chooses the font file, creates the fonts and draws a trial digit, so that a machine
// without the font skips the test. The last tests manage the fonts themselves, to compare two font
// files and to draw after a release.
struct Box {
    // Starts inside out, so the first pixel found sets all four edges through min and max. If none
    // is found, right stays at -1, which is what Empty tests.
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;  // inclusive
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return right < 0; }
};

// Counts a pixel as drawn when it is not zero, so it is meaningful only on a frame that began
// black.
Box DrawnBox() {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (fixtures::Pixel(x, y) != 0) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// QUORVATH_SYSTEM_FONT names another font file to run these tests against
// (the cut font the browser's page and the Windows zip ship); that one must
// be there.
class SystemFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* font = std::getenv("QUORVATH_SYSTEM_FONT");
        BackendSetFontFile(font);
        ASSERT_TRUE(InitGraphics());
        CreateSystemFonts();
        ASSERT_TRUE(BeginFrame());
        DrawSystemText(0, 0, "8", 255, 255, 255, 255, 0);
        // A font named on purpose must work, so drawing nothing is a failure here, while a missing
        // installed font only skips.
        if (font) {
            ASSERT_FALSE(DrawnBox().Empty()) << font << " draws nothing";
        }
        if (DrawnBox().Empty()) GTEST_SKIP() << "the Gothic system font is not installed";
        // Clears the trial digit, which would otherwise count as drawn in the test.
        ASSERT_TRUE(BeginFrame());
    }
    void TearDown() override {
        ReleaseSystemFonts();
        // The choice of file outlives the fixture, so it is put back for the tests that follow.
        BackendSetFontFile(nullptr);
    }
};

TEST_F(SystemFontTest, DrawsAtScreenPixelsWithinTheFontsHeight) {
    const int heights[] = {12, 16, 32};
    int previous = 0;
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(BeginFrame());
        DrawSystemText(101, 51, "208", 255, 255, 255, 255, size);
        const Box b = DrawnBox();
        EXPECT_GE(b.left, 101);
        // Allows a quarter of the height as space before the first digit: 3, 4 or 8 pixels.
        EXPECT_LE(b.left, 101 + heights[size] / 4);
        EXPECT_GE(b.top, 51);
        EXPECT_LE(b.bottom, 51 + heights[size]);
        EXPECT_GT(b.Height(), previous);  // each size taller than the last
        previous = b.Height();
    }
}

TEST_F(SystemFontTest, BlendsItsColourAndAlpha) {
    // A dark blue ground shows incomplete cover: any blue left under the text would keep the
    // result from being exactly 0xFF0000.
    for (uint32_t& p : std::span(Framebuffer(), kScreenWidth * kScreenHeight)) p = 0xFF000040;
    DrawSystemText(10, 10, "0", 255, 0, 0, 255, 2);
    uint32_t brightest = 0;
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 40; ++x) brightest = std::max(brightest, fixtures::Pixel(x, y));
    EXPECT_EQ(brightest, 0xFF0000u);  // fully covered pixels take the colour exactly

    ASSERT_TRUE(BeginFrame());
    DrawSystemText(10, 10, "0", 255, 255, 255, 128, 2);
    // The shift leaves the red channel. White at alpha 128 over black gives 255 * 128 / 255 = 128,
    // with 2 allowed for rounding.
    uint32_t half = 0;
    for (int y = 10; y < 42; ++y)
        for (int x = 10; x < 40; ++x) half = std::max(half, fixtures::Pixel(x, y) >> 16);
    EXPECT_NEAR(double(half), 128, 2);
}

TEST_F(SystemFontTest, ConvertsShiftJisBackForTheFont) {
    DrawSystemText(10, 10, "ゆうしゃ２"_sj, 255, 255, 255, 255, 1);
    const Box b = DrawnBox();
    ASSERT_FALSE(b.Empty());
    // Five cells of 16 pixels span 80. Half-width cells would span only 40, and three full ones
    // reach a difference of 47 at most, so both fall short of 48.
    EXPECT_GE(b.right - b.left, 4 * 12);  // five full-width characters of 16 pixels
}

TEST_F(SystemFontTest, OtherSizesAndTransparentTextDrawNothing) {
    // Nothing clears the frame between these four draws, so the one check at the end covers sizes
    // out of range, zero alpha and empty text.
    DrawSystemText(10, 10, "123", 255, 255, 255, 255, 3);
    DrawSystemText(10, 10, "123", 255, 255, 255, 255, -1);
    DrawSystemText(10, 10, "123", 255, 255, 255, 0, 1);
    DrawSystemText(10, 10, "", 255, 255, 255, 255, 1);
    EXPECT_TRUE(DrawnBox().Empty());
}

TEST_F(SystemFontTest, TextOffTheScreenIsClipped) {
    DrawSystemText(950, 630, "8888", 255, 255, 255, 255, 2);
    EXPECT_TRUE(fixtures::AnythingDrawn(950, 630, kScreenWidth, kScreenHeight));
    ASSERT_TRUE(BeginFrame());
    DrawSystemText(-40, -20, "8888", 255, 255, 255, 255, 2);
    // Text 32 pixels high starting at row -20 ends at row 12, so only rows 0 to 11 can show.
    EXPECT_TRUE(fixtures::AnythingDrawn(0, 0, 40, 12));
}

#ifdef QUORVATH_CUT_FONT
// Every printable ASCII character, at every size, the cut font draws to the
// pixel as the whole font does.
TEST(CutSystemFont, DrawsPrintableAsciiAsTheWholeFont) {
    std::string text;
    for (char c = 0x20; c < 0x7F; ++c) {
        text += c;
        // Breaks after 0x3F and 0x5F, giving rows of 32, 32 and 31 characters.
        if (c % 32 == 31) text += '\n';
    }
    // Returns a copy of the frame, since the next draw overwrites the framebuffer. It uses EXPECT
    // because ASSERT cannot return from a lambda that yields a value.
    auto draw = [&](const char* font, int size) {
        BackendSetFontFile(font);
        CreateSystemFonts();
        EXPECT_TRUE(BeginFrame());
        DrawSystemText(4, 4, text.c_str(), 255, 255, 255, 255, size);
        ReleaseSystemFonts();
        BackendSetFontFile(nullptr);
        return std::vector<uint32_t>(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
    };
    auto lit = [](const std::vector<uint32_t>& frame) {
        return std::count_if(frame.begin(), frame.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
    };
    ASSERT_TRUE(InitGraphics());
    if (lit(draw(nullptr, 0)) == 0) GTEST_SKIP() << "the Gothic system font is not installed";
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        const std::vector<uint32_t> whole = draw(nullptr, size);
        const std::vector<uint32_t> cut = draw(QUORVATH_CUT_FONT, size);
        // Two blank frames would also match, so the cut font must first light a minimum: 380
        // pixels at size 0, 1140 at size 2.
        EXPECT_GT(lit(cut), 95 * (size + 1) * 4) << "the cut font draws hardly anything";
        long differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != cut[i];
        EXPECT_EQ(differ, 0) << "pixels differ from the whole font's";
    }
}
#endif

TEST(SystemFontsReleased, DrawNothing) {
    ASSERT_TRUE(InitGraphics());
    ASSERT_TRUE(BeginFrame());
    CreateSystemFonts();
    ReleaseSystemFonts();
    // The fonts are gone by now, so this call must do nothing rather than use them.
    DrawSystemText(10, 10, "123", 255, 255, 255, 255, 1);
    EXPECT_TRUE(DrawnBox().Empty());
}

}  // namespace
