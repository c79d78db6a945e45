// The message log: the alpha of a message over its 200 draws, the slide-in
// from below, bursts, and the two lines kept apart.
#include <gtest/gtest.h>

#include <vector>

#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/text.h"
#include "tests/services_fixtures.h"

namespace {

using fixtures::Pixel;

constexpr int kA = 0, kI = 1;  // あ and い, the glyphs the fixture sheet draws

// A glyph sheet on which あ is a white block and い a grey one, so the
// current and the previous message tell apart.
class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRun();
        ASSERT_TRUE(InitGraphics());
        uint32_t* sheet = fixtures::BlankSlot(4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                fixtures::PutTexel(sheet, 16 * kA + x, y, 0xFFFFFFFF);
                fixtures::PutTexel(sheet, 16 * kI + x, y, 0xFF808080);
            }
        ASSERT_TRUE(BeginFrame());
    }

    // Draws line 0 at (10, 100) on a fresh frame and returns the brightest
    // red of the current message's place.
    int DrawAndReadAlpha() {
        EXPECT_TRUE(BeginFrame());
        LogDraw(10, 100, 0);
        return static_cast<int>(Pixel(2 * 10 + 8, 2 * 100 + 8) >> 16);
    }
};

TEST_F(MessageLogTest, MessageShowsFor175DrawsAndFadesOverTheNext25) {
    LogPush("あ"_sj, 0);
    for (int i = 0; i < 11; ++i) DrawAndReadAlpha();  // let it slide into place
    LogPush("あ"_sj, 0);
    MessageLog[0].scroll = 0;  // only the alpha is looked at here
    std::vector<int> alphas;
    for (int draw = 1; draw <= 202; ++draw) alphas.push_back(DrawAndReadAlpha());
    for (int draw = 1; draw <= 175; ++draw) ASSERT_EQ(alphas[draw - 1], 255) << draw;
    for (int draw = 176; draw <= 199; ++draw) EXPECT_EQ(alphas[draw - 1], (200 - draw) * 10) << draw;
    EXPECT_EQ(alphas[199], 0);
    EXPECT_EQ(alphas[200], 0);
    EXPECT_EQ(MessageLog[0].timer, 0);  // held at 0: hidden until the next push
}

TEST_F(MessageLogTest, PushSlidesTheLineInFromEightPixelsBelow) {
    LogPush("い"_sj, 0);
    const float expected[] = {8, 6.7f, 5.53f, 4.477f, 3.5293f, 2.67637f, 1.908733f, 1.2178597f, 0.59607f, 0.036466f, 0, 0};
    for (float offset : expected) {
        EXPECT_NEAR(MessageLog[0].scroll, offset, 1e-4);
        DrawAndReadAlpha();
    }
    // Drawn at y + 8 on the first draw, at y once it has settled.
    LogPush("あ"_sj, 0);
    MessageLog[0].scroll = 8;
    ASSERT_TRUE(BeginFrame());
    LogDraw(10, 100, 0);
    EXPECT_EQ(Pixel(28, 2 * 108), 0xFFFFFFu);
    EXPECT_EQ(Pixel(28, 2 * 108 - 1), 0x808080u);  // the previous message, 16 above
    EXPECT_EQ(Pixel(28, 2 * 108 + 32), 0u);
}

TEST_F(MessageLogTest, BurstSlidesInFurtherAndKeepsTheLastTwo) {
    LogPush("いいい"_sj, 0);
    LogPush("い"_sj, 0);
    LogPush("ああ"_sj, 0);
    EXPECT_FLOAT_EQ(MessageLog[0].scroll, 24);
    EXPECT_EQ(TextSlots[0][0], 2);  // current: ああ
    EXPECT_EQ(TextSlots[0][1], kA);
    EXPECT_EQ(TextSlots[2][0], 1);  // previous: い
    EXPECT_EQ(TextSlots[2][1], kI);
}

TEST_F(MessageLogTest, LinesAreIndependentAndKeepTheirColours) {
    LogPush("あ"_sj, 0);
    const MessageLogLine before = MessageLog[0];
    LogPush("あ"_sj, 1);
    LogPush("あ"_sj, 1);
    EXPECT_EQ(MessageLog[0].timer, before.timer);
    EXPECT_EQ(MessageLog[0].scroll, before.scroll);
    EXPECT_EQ(TextSlots[4][0], 1);
    EXPECT_EQ(TextSlots[6][0], 1);
    EXPECT_EQ(TextSlots[2][0], 0);  // line 0 never had a previous message

    MessageLog[1].scroll = 0;
    ASSERT_TRUE(BeginFrame());
    LogDraw(10, 100, 1);
    LogDraw(10, 150, 0);
    EXPECT_EQ(Pixel(28, 208), 0x9B9BFFu);  // line 1 pale blue
    EXPECT_EQ(Pixel(28, 2 * 158 + 8), 0xFFFFFFu);  // line 0 white (still sliding by 8)
}

TEST_F(MessageLogTest, NothingIsDrawnBeforeTheFirstPushOrForOtherLines) {
    LogDraw(10, 100, 0);
    LogPush("あ"_sj, 2);
    LogPush("あ"_sj, -1);
    LogDraw(10, 100, 2);
    EXPECT_FALSE(fixtures::AnythingDrawn(0, 0, kScreenWidth, kScreenHeight));
    EXPECT_EQ(MessageLog[0].timer, 0);
}

}  // namespace
