// Widgets: the tinted rectangle from the white texel, the fade and its one
// shared counter, and where DrawNumber puts each digit in every alignment
// and style, read back from the framebuffer.
#include <gtest/gtest.h>

#include <vector>

#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/sprite.h"
#include "platform/widgets.h"
#include "tests/services_fixtures.h"

namespace {

using fixtures::FindColour;
using fixtures::Found;
using fixtures::Pixel;

// Marker colours: the top-left texel of each digit cell, per digit row.
uint32_t SmallDigitMarker(int d) { return 0x104000 + uint32_t(d) * 0x100000; }
uint32_t LargeDigitMarker(int d) { return 0x108000 + uint32_t(d) * 0x100000; }
constexpr uint32_t kCellEndMarker = 0x0000F0;  // the bottom-right texel of every cell

class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRun();
        ASSERT_TRUE(InitGraphics());
        uint32_t* sheet = fixtures::BlankSlot(0);
        fixtures::PutTexel(sheet, 9, 9, 0xFFFFFFFF);   // the white texel
        fixtures::PutTexel(sheet, 10, 9, 0xFFFF0000);  // its neighbours must never show
        fixtures::PutTexel(sheet, 9, 10, 0xFFFF0000);
        for (int d = 0; d < 10; ++d) {
            fixtures::PutTexel(sheet, 16 * d, 16, 0xFF000000 | SmallDigitMarker(d));
            fixtures::PutTexel(sheet, 16 * d + 15, 31, 0xFF000000 | kCellEndMarker);
            fixtures::PutTexel(sheet, 24 * d, 216, 0xFF000000 | LargeDigitMarker(d));
        }
        ASSERT_TRUE(BeginFrame());
    }
};

TEST_F(WidgetTest, FillRectStretchesTheWhiteTexelAndTintsIt) {
    FillRect(10, 20, 30, 5, 0, 128, 255, 255, 0);
    EXPECT_EQ(Pixel(20, 40), 0x0080FFu);
    EXPECT_EQ(Pixel(79, 49), 0x0080FFu);
    EXPECT_EQ(Pixel(80, 45), 0u);
    EXPECT_EQ(Pixel(50, 50), 0u);
    EXPECT_EQ(Pixel(19, 45), 0u);
    EXPECT_TRUE(FindColour(0xFF0000).empty());
}

TEST_F(WidgetTest, FillRectBlendsByAlphaOrAdds) {
    FillRect(0, 0, 10, 10, 200, 100, 0, 255, 0);
    FillRect(0, 0, 5, 10, 0, 0, 200, 128, 0);       // half over it
    FillRect(5, 0, 5, 10, 40, 40, 40, 0, kBlendAdd);  // alpha plays no part in adding
    EXPECT_EQ(Pixel(2, 2) >> 16, 100u);             // red halved
    EXPECT_NEAR(double(Pixel(2, 2) & 0xFF), 100, 1);
    EXPECT_EQ(Pixel(12, 2), 0xF08C28u);
}

// The alpha a fade draws, read from a white fade over black.
int FadeAlpha() { return static_cast<int>(Pixel(480, 320) & 0xFF); }

struct FadeCase {
    int step;
    bool reverse;
    int calls;  // the call that returns true
    int firstAlpha, lastAlpha;
};

TEST_F(WidgetTest, FadeFinishesAfterTheCallsItsStepGives) {
    const FadeCase cases[] = {
        {10, false, 26, 0, 250}, {5, false, 52, 0, 255}, {20, false, 13, 0, 240},
        {10, true, 26, 255, 5},  {5, true, 52, 255, 0},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << (c.reverse ? " reverse" : ""));
        std::vector<int> alphas;
        int call = 0;
        bool finished = false;
        while (!finished && call < 1000) {
            ASSERT_TRUE(BeginFrame());
            finished = Fade(255, 255, 255, c.step, c.reverse);
            alphas.push_back(FadeAlpha());
            ++call;
        }
        EXPECT_EQ(call, c.calls);
        EXPECT_EQ(alphas.front(), c.firstAlpha);
        EXPECT_EQ(alphas.back(), c.lastAlpha);
        for (size_t i = 1; i < alphas.size(); ++i) EXPECT_EQ(alphas[i] - alphas[i - 1], c.reverse ? -c.step : c.step);
    }
}

TEST_F(WidgetTest, FadeWithStepZeroNeverFinishes) {
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(BeginFrame());
        ASSERT_FALSE(Fade(255, 255, 255, 0, true));
        ASSERT_EQ(FadeAlpha(), 255);
    }
}

TEST_F(WidgetTest, FadesShareOneCounter) {
    // An unfinished fade leaves the counter where it stopped; the next one
    // goes on from there, and only a finished one starts the next from 0.
    for (int i = 0; i < 10; ++i) Fade(255, 255, 255, 10, false);
    ASSERT_TRUE(BeginFrame());
    Fade(255, 255, 255, 20, true);
    EXPECT_EQ(FadeAlpha(), 255 - 100);
    int calls = 1;
    while (!Fade(255, 255, 255, 20, true)) ++calls;
    EXPECT_EQ(calls + 1, 8);  // from 120 in steps of 20
    ASSERT_TRUE(BeginFrame());
    Fade(255, 255, 255, 10, false);
    EXPECT_EQ(FadeAlpha(), 0);
}

struct NumberCase {
    const char* name;
    float x, y;
    int value, align, style;
    int digits;
    std::vector<Found> at;  // the digits' top-left corners, most significant first
    int digit;              // the digit every cell shows, or -1 for "1234"
};

TEST_F(WidgetTest, DrawNumberPlacesEveryDigit) {
    const NumberCase cases[] = {
        {"zero, right-aligned", 100, 50, 0, 0, 0, 1, {{100, 50}}, 0},
        {"right-aligned small", 100, 50, 1234, 0, 0, 4, {{82, 50}, {88, 50}, {94, 50}, {100, 50}}, -1},
        {"centred large", 100, 50, 1234, 1, 1, 4, {{60, 50}, {80, 50}, {100, 50}, {120, 50}}, -1},
        {"left-aligned small", 100, 50, 1234, 2, 0, 4, {{100, 50}, {106, 50}, {112, 50}, {118, 50}}, -1},
        {"centred double", 100, 50, 1234, 1, 2, 4, {{76, 50}, {88, 50}, {100, 50}, {112, 50}}, -1},
        {"above the top, left-aligned double", 10, 60, 123456789, 2, 2, 8,
         {{10, 60}, {22, 60}, {34, 60}, {46, 60}, {58, 60}, {70, 60}, {82, 60}, {94, 60}}, 9},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BeginFrame());
        EXPECT_EQ(DrawNumber(c.x, c.y, c.value, c.align, c.style), c.digits);
        std::vector<Found> at;
        for (int k = 0; k < c.digits; ++k) {
            const int d = c.digit >= 0 ? c.digit : k + 1;
            const std::vector<Found> f = FindColour(c.style == 1 ? LargeDigitMarker(d) : SmallDigitMarker(d));
            at.insert(at.end(), f.begin(), f.end());
            if (c.digit >= 0) break;  // all cells show the same digit: found together
        }
        EXPECT_EQ(at, c.at);
    }
}

TEST_F(WidgetTest, DrawNumberCellsAreScaledWithTheStyle) {
    DrawNumber(10, 60, 7, 2, 2);
    // The cell's last texel lies 15 texels on, at twice the scale: 30 logical pixels.
    EXPECT_EQ(FindColour(kCellEndMarker), (std::vector<Found>{{40, 90}}));
    ASSERT_TRUE(BeginFrame());
    DrawNumber(10, 60, 7, 2, 0);
    EXPECT_EQ(FindColour(kCellEndMarker), (std::vector<Found>{{25, 75}}));
}

TEST_F(WidgetTest, DrawNumberDrawsNothingForNegativesOrUnknownAlignments) {
    EXPECT_EQ(DrawNumber(100, 50, -5, 0, 0), 0);
    EXPECT_EQ(DrawNumber(100, 50, -2147483647 - 1, 2, 1), 0);
    EXPECT_EQ(DrawNumber(100, 50, 42, 3, 0), 2);
    EXPECT_FALSE(fixtures::AnythingDrawn(0, 0, kScreenWidth, kScreenHeight));
}

}  // namespace
