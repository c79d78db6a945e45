// Text slots: the widening and the glyph look-up, the count and copy
// limits, and what DrawTextSlot puts on the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/text.h"
#include "tests/services_fixtures.h"

namespace {

using fixtures::FindColour;
using fixtures::Found;

std::vector<int> Glyphs(int slot, int n) {
    std::vector<int> g;
    for (int i = 0; i < n; ++i) g.push_back(TextSlots[slot][1 + i]);
    return g;
}

// Glyph numbers straight from the sheets' layout, not from the converter.
constexpr int kH = 27, kP = 45, kOne = 170, kZero = 190, kHyphen = 206, kFive = 174, kWideSpace = 221,
              kA = 0, kI = 1, kCaret = 220, kKing = 260;

struct ConversionCase {
    const char* name;
    const char* text;
    int count;
    std::vector<int> glyphs;
};

TEST(TextToSlot, WidensBlanksHyphensAndDigitsAndLooksUpPairs) {
    const ConversionCase cases[] = {
        {"letters then ASCII digits", "ＨＰ100"_sj, 5, {kH, kP, kOne, kZero, kZero}},
        {"ASCII hyphen and digit", "-5", 2, {kHyphen, kFive}},
        {"ASCII blank", "あ い"_sj, 3, {kA, kWideSpace, kI}},
        {"full-width forms pass as they are", "－５＾"_sj, 3, {kHyphen, kFive, kCaret}},
        {"second sheet", "王"_sj, 1, {kKing}},
        {"empty", "", 0, {}},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int result = TextToSlot(7, c.text);
        EXPECT_EQ(TextSlots[7][0], c.count);
        EXPECT_EQ(result, 1 + static_cast<int>(c.glyphs.size()));
        EXPECT_EQ(Glyphs(7, static_cast<int>(c.glyphs.size())), c.glyphs);
    }
}

TEST(TextToSlot, PairsOutsideTheTableWriteNothingButStillCount) {
    for (int w = 1; w < kTextSlotWords; ++w) TextSlots[3][w] = 99;
    // 亜 (0x889F) is not on the sheets; a half-width 'x' shifts the pairing.
    const std::string unknown = std::string("あ"_sj) + "\x88\x9F" + "い"_sj;
    EXPECT_EQ(TextToSlot(3, unknown.c_str()), 3);
    EXPECT_EQ(TextSlots[3][0], 3);
    EXPECT_EQ(Glyphs(3, 3), (std::vector<int>{kA, kI, 99}));

    EXPECT_EQ(TextToSlot(3, "xあ"_sj), 1);  // the pair ('x', lead) is found nowhere
    EXPECT_EQ(TextSlots[3][0], 1);
}

TEST(TextToSlot, OlderWordsBeyondTheTextStay) {
    TextToSlot(5, "ＡＢＣＤ"_sj);
    TextToSlot(5, "い"_sj);
    EXPECT_EQ(TextSlots[5][0], 1);
    EXPECT_EQ(Glyphs(5, 4), (std::vector<int>{kI, 11, 12, 13}));
}

TEST(TextToSlot, LongTextsAreCutAtACharacterBoundary) {
    // 300 digits widen to 600 bytes; the working buffer keeps 127 characters.
    const std::string digits(300, '1');
    EXPECT_EQ(TextToSlot(0, digits.c_str()), 128);
    EXPECT_EQ(TextSlots[0][0], 127);
    EXPECT_EQ(TextSlots[0][127], kOne);

    std::string kana;
    for (int i = 0; i < 200; ++i) kana += "い"_sj;
    EXPECT_EQ(TextToSlot(1, kana.c_str()), 128);
    EXPECT_EQ(TextSlots[1][0], 127);
    EXPECT_EQ(TextSlots[1][127], kI);

    // One half-width byte in front: 255 bytes fit, the last two-byte
    // character does not and is dropped whole.
    const std::string odd = "x" + kana;
    TextToSlot(2, odd.c_str());
    EXPECT_EQ(TextSlots[2][0], 127);
}

TEST(TextToSlot, SlotsOutsideTheTableAreIgnored) {
    for (int slot = 0; slot < kTextSlotCount; ++slot) TextSlots[slot][0] = 42;
    TextToSlot(-1, "ＡＢ"_sj);
    TextToSlot(kTextSlotCount, "ＡＢ"_sj);
    CopyTextSlot(kTextSlotCount, 0);
    CopyTextSlot(0, -1);
    for (int slot = 0; slot < kTextSlotCount; ++slot) EXPECT_EQ(TextSlots[slot][0], 42) << slot;
}

TEST(GlyphOf, FindsDrawnGlyphsAndNeverTheFillers) {
    EXPECT_EQ(GlyphOf(0x82, 0xA0), 0);     // あ
    EXPECT_EQ(GlyphOf(0x81, 0x40), 221);   // full-width space
    EXPECT_EQ(GlyphOf(0x98, 0x62), 495);   // 話, the last drawn glyph
    EXPECT_EQ(GlyphOf(0x20, 0x20), -1);    // the fillers are two ASCII blanks
    EXPECT_EQ(GlyphOf(0x88, 0x9F), -1);    // 亜 is not on the sheets
}

TEST(CopyTextSlot, CopiesTheCountAndOnly63Glyphs) {
    std::string text;
    for (int i = 0; i < 70; ++i) text += "あ"_sj;
    TextToSlot(9, text.c_str());
    for (int w = 0; w < kTextSlotWords; ++w) TextSlots[10][w] = 7;
    CopyTextSlot(10, 9);
    EXPECT_EQ(TextSlots[10][0], 70);
    for (int w = 1; w <= 63; ++w) EXPECT_EQ(TextSlots[10][w], kA) << w;
    EXPECT_EQ(TextSlots[10][64], 7);  // beyond the copy the destination keeps its words
}

TEST(ClearTextSlots, ZeroesCountAndFirst63GlyphsOfEverySlot) {
    for (auto& slot : TextSlots)
        for (int32_t& w : slot) w = 5;
    ClearTextSlots();
    for (int s = 0; s < kTextSlotCount; ++s) {
        for (int w = 0; w < 64; ++w) ASSERT_EQ(TextSlots[s][w], 0) << s << ":" << w;
        EXPECT_EQ(TextSlots[s][64], 5);
    }
}

// Glyph sheets with one marker texel at the top-left of the cells in use
// and, for the rotation test, fully opaque cells.
class DrawTextSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitGraphics());
        uint32_t* first = fixtures::BlankSlot(4);
        uint32_t* second = fixtures::BlankSlot(5);
        fixtures::PutTexel(first, 16 * (kH % 16), 16 * (kH / 16), 0xFFFFFFFF);
        fixtures::PutTexel(first, 16 * (kP % 16), 16 * (kP / 16), 0xFFFFFFFF);
        fixtures::PutTexel(second, 16 * ((kKing - 256) % 16), 16 * ((kKing - 256) / 16), 0xFFFFFFFF);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) fixtures::PutTexel(first, 16 * (kI % 16) + x, y, 0xFFFFFFFF);
        ASSERT_TRUE(BeginFrame());
    }
};

TEST_F(DrawTextSlotTest, GlyphsStand13TimesScaleApartInTheTintOfTheBytes) {
    TextToSlot(0, "ＨＰ王"_sj);
    DrawTextSlot(20, 30, 2, 2, 0, 0, 200, 100, 50, 255, 0, 0);
    // The marker of each glyph: 2x2 logical pixels at x + i * 26.
    EXPECT_EQ(FindColour(0xC86432), (std::vector<Found>{{20, 30}, {46, 30}, {72, 30}}));
}

// Any screen may write a slot: a word that is no glyph (past 511 it would
// wrap around the second sheet onto another cell) leaves its place empty.
TEST_F(DrawTextSlotTest, WordsThatAreNoGlyphLeaveTheirPlaceEmpty) {
    const int32_t words[] = {4, kH, kKing + 256, -1, kP};
    std::copy(std::begin(words), std::end(words), TextSlots[0]);
    DrawTextSlot(20, 30, 2, 2, 0, 0, 200, 100, 50, 255, 0, 0);
    EXPECT_EQ(FindColour(0xC86432), (std::vector<Found>{{20, 30}, {98, 30}}));
}

TEST_F(DrawTextSlotTest, AdditiveBlendAddsTheColour) {
    for (uint32_t& p : std::span(Framebuffer(), kScreenWidth * kScreenHeight)) p = 0xFF102030;
    TextToSlot(0, "Ｈ"_sj);
    DrawTextSlot(10, 10, 1, 1, 0, 0, 0x20, 0x20, 0x20, 0, kBlendAdd, 0);
    EXPECT_EQ(fixtures::Pixel(20, 20), 0x304050u);  // alpha is no part of it
}

TEST_F(DrawTextSlotTest, EachGlyphTurnsAboutItsOwnCentre) {
    // Square opaque glyphs turned a quarter about their own centres cover
    // just what they covered unturned; turned about the line they would not.
    TextToSlot(0, "いい"_sj);
    DrawTextSlot(100, 100, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0);
    std::vector<uint32_t> straight(Framebuffer(), Framebuffer() + kScreenWidth * kScreenHeight);
    ASSERT_TRUE(BeginFrame());
    DrawTextSlot(100, 100, 1, 1, 90, 0, 255, 255, 255, 255, 0, 0);
    int differing = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) differing += Framebuffer()[i] != straight[i];
    EXPECT_LT(differing, 64);  // at most a row of edge pixels
    EXPECT_TRUE(fixtures::AnythingDrawn(2 * 113, 200, 2 * 129, 232));
}

TEST_F(DrawTextSlotTest, EmptyAndNegativeCountsDrawNothing) {
    TextToSlot(0, "");
    DrawTextSlot(10, 10, 1, 1, 0, 0, 255, 255, 255, 255, 0, 0);
    TextSlots[1][0] = -3;
    DrawTextSlot(10, 10, 1, 1, 0, 1, 255, 255, 255, 255, 0, 0);
    DrawTextSlot(10, 10, 1, 1, 0, kTextSlotCount, 255, 255, 255, 255, 0, 0);
    EXPECT_FALSE(fixtures::AnythingDrawn(0, 0, kScreenWidth, kScreenHeight));
}

TEST_F(DrawTextSlotTest, LongLinesRunOffTheScreenWithoutWrapping) {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Ｈ"_sj;
    TextToSlot(0, text.c_str());
    DrawTextSlot(0, 40, 2, 2, 0, 0, 255, 255, 255, 255, 0, 0);
    // Glyphs 0..18 land on the screen (18 * 26 = 468 < 480), the rest beyond it.
    const std::vector<Found> found = FindColour(0xFFFFFF);
    ASSERT_EQ(found.size(), 19u);
    for (const Found& f : found) EXPECT_EQ(f.y, 40);
    EXPECT_EQ(found.back().x, 468);
}

}  // namespace
