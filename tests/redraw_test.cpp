// Drawing only what changed must leave exactly the frame that drawing every
// call would: a call clipped to a rectangle gives there the pixels it gives
// unclipped and nothing outside, the changed rectangles hold every box they
// were given, and a run of frames, each a little different from the last
// (calls moved, recoloured, added, taken away, textures repainted between
// frames and during one), ends every frame on the same pixels whether drawn
// whole or only where it changed.
#include "platform/redraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/graphics.h"
#include "platform/sprite.h"
#include "platform/text.h"

namespace {

constexpr int kSheet = 11;  // blank slots of our own, painted here
constexpr int kOtherSheet = 12;
constexpr int kPixels = kScreenWidth * kScreenHeight;

void PaintSheet(int slot, uint32_t seed) {
    uint32_t* p = LockTexturePixels(slot);
    ASSERT_NE(p, nullptr);
    std::mt19937 random(seed);
    for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
        // Opaque, partly transparent and transparent texels, as the sheets have.
        const uint32_t kind = random() % 4;
        const uint32_t colour = random() & 0xFFFFFF;
        p[i] = kind == 0 ? 0u : kind == 1 ? (0x80000000u | colour) : (0xFF000000u | colour);
    }
    UnlockTexturePixels(slot);
}

bool Inside(int x, int y, const FrameRect& r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

SpriteCall RandomCall(std::mt19937& random) {
    std::uniform_real_distribution<float> across(-40, 500), down(-40, 340), scale(-3, 4), angle(-3.2f, 3.2f);
    SpriteCall c{};
    c.x = across(random);
    c.y = down(random);
    c.scaleX = scale(random);
    c.scaleY = scale(random);
    c.angle = random() % 3 == 0 ? angle(random) : 0;
    c.slot = random() % 2 ? kSheet : kOtherSheet;
    c.colour = random() % 3 == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(random());
    c.srcX = static_cast<int>(random() % 200);
    c.srcY = static_cast<int>(random() % 200);
    c.srcW = 1 + static_cast<int>(random() % 48);
    c.srcH = 1 + static_cast<int>(random() % 48);
    const int blends[] = {kBlendNormal, kBlendNormal, kBlendAdd, kBlendDarken};
    c.blend = blends[random() % 4];
    c.filter = static_cast<uint8_t>(random() % 4 == 0);
    return c;
}

void Draw(const SpriteCall& c) {
    DrawSprite(c.x, c.y, c.scaleX, c.scaleY, c.angle, c.slot, c.colour, c.srcX, c.srcY, c.srcW, c.srcH, c.blend,
               c.filter);
}

class RedrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitGraphics());
        PaintSheet(kSheet, 1);
        PaintSheet(kOtherSheet, 2);
    }
    void TearDown() override { SetPartialRedraw(false); }
};

// Every kind of call the rasteriser knows, on a background of every colour,
// against clip rectangles of every shape, some reaching past the screen.
TEST_F(RedrawTest, AClippedCallGivesItsOwnPixelsInsideTheClipAndNoneOutside) {
    std::mt19937 random(7);
    std::vector<uint32_t> background(kPixels), whole(kPixels);
    for (uint32_t& p : background) p = 0xFF000000u | (random() & 0xFFFFFF);
    int tried = 0, changedSomewhere = 0;
    for (int n = 0; n < 120; ++n) {
        const SpriteCall c = RandomCall(random);
        std::memcpy(Framebuffer(), background.data(), sizeof(uint32_t) * kPixels);
        DrawSpriteInside(c, kWholeFrame);
        std::memcpy(whole.data(), Framebuffer(), sizeof(uint32_t) * kPixels);
        const FrameRect box = SpriteBox(c);
        for (int i = 0; i < kPixels; ++i) {
            if (whole[i] != background[i]) {
                ASSERT_TRUE(Inside(i % kScreenWidth, i / kScreenWidth, box)) << "call " << n << " drew outside its box";
            }
        }
        for (int k = 0; k < 4; ++k) {
            const int x = static_cast<int>(random() % 1000) - 20, y = static_cast<int>(random() % 680) - 20;
            const FrameRect clip = {x, y, static_cast<int>(random() % 400), static_cast<int>(random() % 300)};
            std::memcpy(Framebuffer(), background.data(), sizeof(uint32_t) * kPixels);
            DrawSpriteInside(c, clip);
            for (int i = 0; i < kPixels; ++i) {
                const bool in = Inside(i % kScreenWidth, i / kScreenWidth, clip);
                ASSERT_EQ(Framebuffer()[i], in ? whole[i] : background[i])
                    << "call " << n << " clip " << k << " at " << i % kScreenWidth << "," << i / kScreenWidth;
                changedSomewhere += in && whole[i] != background[i];
            }
            ++tried;
        }
    }
    EXPECT_EQ(tried, 480);
    EXPECT_GT(changedSomewhere, 10000);  // the clips did cut into drawn pictures
}

TEST(ChangedArea, MergesWhatTouchesOrLiesCloseAndKeepsTheRestApart) {
    ChangedArea area;
    area.Add({10, 10, 20, 20});
    area.Add({25, 25, 20, 20});   // overlaps the first
    area.Add({500, 300, 10, 10});  // far away
    area.Add({46, 10, 10, 10});    // a pixel apart from the first two: little is wasted
    area.Add({0, 0, 0, 50});       // empty
    ASSERT_EQ(area.count, 2);
    EXPECT_EQ(area.rects[0], (FrameRect{500, 300, 10, 10}));
    EXPECT_EQ(area.rects[1], (FrameRect{10, 10, 46, 35}));
    EXPECT_EQ(area.Pixels(), 100 + 46 * 35);
}

TEST(ChangedArea, NeverHoldsMoreThanItsRectanglesYetCoversEveryBox) {
    std::mt19937 random(3);
    for (int run = 0; run < 50; ++run) {
        ChangedArea area;
        std::vector<FrameRect> boxes;
        const int n = 1 + static_cast<int>(random() % 60);
        for (int i = 0; i < n; ++i) {
            const FrameRect b = {static_cast<int>(random() % 900), static_cast<int>(random() % 600),
                                 1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 40)};
            boxes.push_back(b);
            area.Add(b);
        }
        ASSERT_LE(area.count, kMaxChangedRects);
        for (const FrameRect& b : boxes) {
            bool covered = false;
            for (int i = 0; i < area.count; ++i) {
                const FrameRect& r = area.rects[i];
                covered |= b.x >= r.x && b.y >= r.y && b.x + b.width <= r.x + r.width && b.y + b.height <= r.y + r.height;
            }
            ASSERT_TRUE(covered) << "run " << run;
        }
        for (int i = 0; i < area.count; ++i)  // what one rectangle holds, no other draws again
            for (int j = i + 1; j < area.count; ++j) {
                const FrameRect &a = area.rects[i], &b = area.rects[j];
                EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height);
            }
    }
}

// A run of frames. Frame 0 is a background and forty calls; every frame
// after it changes a few things, and some change nothing at all.
struct FrameScript {
    std::vector<std::vector<SpriteCall>> frames;
    std::vector<int> paintBefore;  // -1, or the call before which a sheet is repainted mid-frame
    std::vector<bool> paintBetween;
    std::vector<bool> text;
};

FrameScript MakeScript(int frames) {
    std::mt19937 random(11);
    FrameScript s;
    SpriteCall ground{};
    ground.scaleX = 480;
    ground.scaleY = 320;
    ground.slot = kSheet;
    ground.colour = 0xFF406080u;
    ground.srcX = ground.srcY = 0;
    ground.srcW = ground.srcH = 1;
    std::vector<SpriteCall> calls = {ground};
    for (int i = 0; i < 40; ++i) calls.push_back(RandomCall(random));
    for (int f = 0; f < frames; ++f) {
        if (f > 0 && random() % 5 != 0) {
            const int changes = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < changes; ++k) {
                const size_t at = 1 + random() % (calls.size() - 1);
                switch (random() % 5) {
                    case 0: calls[at].x += 1.5f; break;
                    case 1: calls[at].colour ^= 0x00302010u; break;
                    case 2: calls.insert(calls.begin() + static_cast<long>(at), RandomCall(random)); break;
                    case 3: if (calls.size() > 10) calls.erase(calls.begin() + static_cast<long>(at)); break;
                    case 4: calls[at].angle += 0.05f; break;
                }
            }
        }
        s.frames.push_back(calls);
        s.paintBetween.push_back(f > 0 && random() % 7 == 0);
        s.paintBefore.push_back(random() % 9 == 0 ? static_cast<int>(random() % calls.size()) : -1);
        s.text.push_back((f / 10) % 2 == 0);  // a text for ten frames, then none for ten
    }
    return s;
}

// Plays the script from freshly painted sheets and hashes every frame.
std::vector<uint64_t> PlayScript(const FrameScript& s, bool partial, std::vector<FrameChanges>* shown) {
    PaintSheet(kSheet, 1);
    PaintSheet(kOtherSheet, 2);
    SetPartialRedraw(partial);
    std::vector<uint64_t> hashes;
    std::vector<uint32_t> last(kPixels);
    uint32_t paint = 100;
    for (size_t f = 0; f < s.frames.size(); ++f) {
        if (s.paintBetween[f]) PaintSheet(kOtherSheet, ++paint);
        EXPECT_TRUE(BeginFrame());
        for (size_t i = 0; i < s.frames[f].size(); ++i) {
            if (s.paintBefore[f] == static_cast<int>(i)) PaintSheet(kSheet, ++paint);
            Draw(s.frames[f][i]);
        }
        if (s.text[f]) DrawSystemText(300, 200, f < 30 ? "208" : "9", 255, 200, 100, 255, f < 30 ? 1 : 2);
        if (partial) {
            // EndFrame's own first part, so that what it would show is seen.
            const FrameChanges changes = FinishKeptFrame();
            if (!changes.whole) {
                for (int i = 0; i < kPixels; ++i) {
                    if (Framebuffer()[i] == last[i]) continue;
                    bool inside = false;
                    for (int r = 0; r < changes.count; ++r) inside |= Inside(i % kScreenWidth, i / kScreenWidth, changes.rects[r]);
                    EXPECT_TRUE(inside) << "frame " << f << ": a changed pixel is not shown";
                    if (!inside) break;
                }
            }
            shown->push_back(changes);
        } else {
            EndFrame();
        }
        std::memcpy(last.data(), Framebuffer(), sizeof(uint32_t) * kPixels);
        uint64_t hash = 0xCBF29CE484222325ull;
        for (int i = 0; i < kPixels; ++i) hash = (hash ^ Framebuffer()[i]) * 0x100000001B3ull;
        hashes.push_back(hash);
    }
    return hashes;
}

TEST_F(RedrawTest, EveryFrameDrawnWhereItChangedEqualsTheFrameDrawnWhole) {
    CreateSystemFonts();  // without the font file the texts draw nothing, the same both ways
    const FrameScript script = MakeScript(60);
    const std::vector<uint64_t> whole = PlayScript(script, false, nullptr);
    std::vector<FrameChanges> shown;
    const std::vector<uint64_t> partial = PlayScript(script, true, &shown);
    ASSERT_EQ(whole.size(), partial.size());
    for (size_t f = 0; f < whole.size(); ++f) EXPECT_EQ(whole[f], partial[f]) << "frame " << f;
    // It really drew in parts: most frames in rectangles, some not at all.
    int inParts = 0, unchanged = 0;
    for (const FrameChanges& c : shown) {
        inParts += !c.whole;
        unchanged += !c.whole && c.count == 0;
    }
    EXPECT_GE(inParts, 30);
    EXPECT_GE(unchanged, 3);
    EXPECT_TRUE(shown[0].whole);  // nothing to compare the first frame with
    ReleaseSystemFonts();
}

// Pictures painted during a frame show, in the calls before the painting,
// what the slot held then, as drawing each call at once shows them.
TEST_F(RedrawTest, ATexturePaintedDuringAFrameLeavesTheCallsBeforeItAsTheyWere) {
    SetPartialRedraw(true);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(BeginFrame());
        DrawSprite(0, 0, 1, 1, 0, kSheet, 0xFFFFFFFFu, 0, 0, 16, 16, kBlendNormal, 0);
        uint32_t* p = LockTexturePixels(kSheet);
        for (int i = 0; i < 16 * kTextureSize; ++i) p[i] = 0xFF00FF00u;  // the top rows green
        UnlockTexturePixels(kSheet);
        DrawSprite(100, 0, 1, 1, 0, kSheet, 0xFFFFFFFFu, 0, 0, 16, 16, kBlendNormal, 0);
        EndFrame();
        if (frame == 0) {
            EXPECT_NE(Framebuffer()[0], 0xFF00FF00u);  // drawn before the change
        }
        EXPECT_EQ(Framebuffer()[200], 0xFF00FF00u);
    }
    EXPECT_EQ(Framebuffer()[0], 0xFF00FF00u);  // the next frame's first call sees the new pixels
}

}  // namespace
