#include "platform/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "platform/graphics.h"

namespace {

constexpr int kSlot = 11;  // a blank slot of our own

uint32_t TexelColour(int tx, int ty) { return 0xFF000000u | (tx << 16) | (ty << 8) | 0x80; }

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InitGraphics());
        ASSERT_TRUE(BeginFrame());
        pixels = LockTexturePixels(kSlot);
        ASSERT_NE(pixels, nullptr);
    }
    // A 16x16 cell at (x, y) in which every texel has a colour of its own.
    void PaintCell(int x, int y, int w = 16, int h = 16) {
        for (int ty = 0; ty < h; ++ty)
            for (int tx = 0; tx < w; ++tx) pixels[(y + ty) * kTextureSize + x + tx] = TexelColour(tx, ty);
    }
    static uint32_t At(int px, int py) { return Framebuffer()[py * kScreenWidth + px]; }
    static std::set<uint32_t> ColoursOnScreen() {
        std::set<uint32_t> seen;
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            if (Framebuffer()[i] != 0xFF000000u) seen.insert(Framebuffer()[i]);
        return seen;
    }
    // Bounding box of everything drawn: left, top, right, bottom (inclusive).
    static void DrawnBox(int* l, int* t, int* r, int* b) {
        *l = kScreenWidth, *t = kScreenHeight, *r = -1, *b = -1;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (At(x, y) != 0xFF000000u) {
                    *l = std::min(*l, x), *r = std::max(*r, x), *t = std::min(*t, y), *b = std::max(*b, y);
                }
    }
    uint32_t* pixels = nullptr;
};

TEST_F(SpriteTest, ScaleOneCoversTwoScreenPixelsPerTexel) {
    PaintCell(0, 0);
    DrawSprite(0, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) ASSERT_EQ(At(px, py), TexelColour(px / 2, py / 2)) << px << "," << py;
    EXPECT_EQ(At(32, 0), 0xFF000000u);
    EXPECT_EQ(At(0, 32), 0xFF000000u);
}

TEST_F(SpriteTest, ScaleFourAtALogicalPosition) {
    PaintCell(32, 48);
    DrawSprite(100, 50, 4, 4, 0, kSlot, 0xFFFFFFFF, 32, 48, 16, 16, 0, 0);
    int l, t, r, b;
    DrawnBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 200);
    EXPECT_EQ(t, 100);
    EXPECT_EQ(r, 327);
    EXPECT_EQ(b, 227);
    EXPECT_EQ(At(200, 100), TexelColour(0, 0));
    EXPECT_EQ(At(327, 227), TexelColour(15, 15));
    EXPECT_EQ(At(208 + 3, 100 + 16 * 8 - 1), TexelColour(1, 15));
}

TEST_F(SpriteTest, NegativeScaleMirrorsIntoTheSpanLeftOfX) {
    PaintCell(0, 0);
    DrawSprite(100, 50, -1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    int l, t, r, b;
    DrawnBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 168);  // logical 84 .. 100
    EXPECT_EQ(r, 199);
    for (int px = 168; px < 200; ++px) ASSERT_EQ(At(px, 100), TexelColour(15 - (px - 168) / 2, 0)) << px;
    EXPECT_EQ(ColoursOnScreen().size(), 256u);  // every texel present
}

TEST_F(SpriteTest, RotatedQuadShowsEveryTexel) {
    PaintCell(0, 0);
    for (float angle : {0.3f, 1.0f, -2.2f}) {
        ASSERT_TRUE(BeginFrame());
        DrawSprite(200, 150, 2, 2, angle, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
        EXPECT_EQ(ColoursOnScreen().size(), 256u) << angle;
    }
}

TEST_F(SpriteTest, QuarterTurnKeepsTheCentreAndTurnsCounterClockwise) {
    PaintCell(0, 0, 16, 8);
    // 16x8 texels at scale 2: a 32x16 logical picture, centre at logical (216, 158).
    DrawSprite(200, 150, 2, 2, static_cast<float>(M_PI / 2), kSlot, 0xFFFFFFFF, 0, 0, 16, 8, 0, 0);
    int l, t, r, b;
    DrawnBox(&l, &t, &r, &b);
    EXPECT_NEAR((l + r + 1) / 2.0, 432, 1);  // centre stays
    EXPECT_NEAR((t + b + 1) / 2.0, 316, 1);
    EXPECT_NEAR(r - l + 1, 32, 1);  // now 16 logical pixels wide
    EXPECT_NEAR(b - t + 1, 64, 1);  // and 32 tall
    // The picture's top-left texel has turned to the bottom-left corner.
    EXPECT_EQ(At(l + 1, b - 1), TexelColour(0, 0));
    EXPECT_EQ(At(r - 1, t + 1), TexelColour(15, 7));
}

TEST_F(SpriteTest, BlendModes) {
    pixels[0] = 0xFF646464;  // grey background texel
    pixels[1] = 0xFF643219;  // (100, 50, 25)
    pixels[2] = 0xFF8000FF;  // (128, 0, 255)
    pixels[3] = 0x80FFFFFF;  // half-transparent white
    struct Case {
        int blend;
        uint32_t tint;
        int texel;
        uint32_t expected;
    };
    const Case cases[] = {
        {1, 0x00FFFFFF, 1, 0xFFC8967D},    // additive ignores alpha: 100+100, 100+50, 100+25
        {0, 0x00FFFFFF, 1, 0xFF646464},    // normal with alpha 0 changes nothing
        {-1, 0xFFFFFFFF, 2, 0xFF326400},   // darken: 100*(127/255), 100*1, 100*0
        {1, 0xFF808080, 1, 0xFF967D71},    // additive of texel x tint: 100+50, 100+25, 100+12.5
        {0, 0xFFFFFFFF, 3, 0xFFB2B2B2},    // normal, half alpha over grey
        {2, 0xFFFFFFFF, 3, 0xFFB2B2B2},    // any other blend value is normal
        {255, 0xFFFFFFFF, 3, 0xFFB2B2B2},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(BeginFrame());
        DrawSprite(0, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 1, 1, 0, 0);
        DrawSprite(0, 0, 1, 1, 0, kSlot, c.tint, c.texel, 0, 1, 1, c.blend, 0);
        const uint32_t got = At(0, 0);
        for (int shift = 0; shift < 24; shift += 8) {
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1)
                << "blend " << c.blend << " texel " << c.texel << " channel shift " << shift;
        }
    }
}

TEST_F(SpriteTest, BilinearBlendsNeighbouringTexels) {
    // Two opaque texels, red then blue, in a strip three texels tall so the
    // middle row has opaque neighbours above and below.
    for (int y = 9; y <= 11; ++y) {
        pixels[y * kTextureSize + 10] = 0xFFC80000;
        pixels[y * kTextureSize + 11] = 0xFF0000C8;
    }
    // Texels 10 and 11 of row 10 at scale 8: each texel 16 screen pixels wide.
    DrawSprite(0, 0, 8, 8, 0, kSlot, 0xFFFFFFFF, 10, 10, 2, 1, 0, 1);
    int previousRed = 256, previousBlue = -1;
    for (int px = 8; px <= 23; ++px) {  // from the red texel's centre to the blue one's
        const uint32_t c = At(px, 8);
        const int red = (c >> 16) & 0xFF, blue = c & 0xFF;
        EXPECT_LE(red, previousRed);
        EXPECT_GE(blue, previousBlue);
        EXPECT_NEAR(red + blue, 200, 3);
        previousRed = red, previousBlue = blue;
    }
    EXPECT_NEAR(int((At(15, 8) >> 16) & 0xFF), 106, 2);  // just short of halfway
    EXPECT_NEAR(int(At(16, 8) & 0xFF), 106, 2);           // just past it
    // Nearest sampling never mixes.
    ASSERT_TRUE(BeginFrame());
    DrawSprite(0, 0, 8, 8, 0, kSlot, 0xFFFFFFFF, 10, 10, 2, 1, 0, 0);
    EXPECT_EQ(At(15, 8), 0xFFC80000u);
    EXPECT_EQ(At(16, 8), 0xFF0000C8u);
}

TEST_F(SpriteTest, TransparentTexelsAndEmptySlotsDrawNothing) {
    DrawSprite(0, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 100, 100, 16, 16, 0, 0);  // all transparent
    DrawSprite(0, 0, 1, 1, 0, 10, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);         // slot 10 is never filled
    DrawSprite(0, 0, 1, 1, 0, 99, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);         // no such slot
    EXPECT_TRUE(ColoursOnScreen().empty());
}

TEST_F(SpriteTest, FarOffAndDegenerateQuadsAreSafe) {
    PaintCell(0, 0);
    DrawSprite(-1e30f, 1e30f, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    DrawSprite(100, 100, 1e20f, 1e20f, 0.5f, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 1);
    DrawSprite(NAN, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    DrawSprite(10, 10, 0, 0, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    DrawSprite(10, 10, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, -5, 16, 0, 0);
    // A quad larger than the screen is clipped to it.
    DrawSprite(-100, -100, 100, 100, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    EXPECT_NE(At(959, 639), 0xFF000000u);
}

// The unrotated, unfiltered path draws a texel run at a time and shares
// texel rows between screen rows; it must give exactly what the rules give
// pixel by pixel: the texel under each pixel centre, tinted, then blended.
uint32_t Mul255(uint32_t x, uint32_t y) { return (x * y + 255) >> 8; }

uint32_t RuleBlend(uint32_t dst, uint32_t texel, uint32_t tint, int blend) {
    if (texel == 0) return dst;
    const uint32_t sa = Mul255(texel >> 24, tint >> 24);
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t s = Mul255((texel >> shift) & 0xFF, (tint >> shift) & 0xFF), d = (dst >> shift) & 0xFF;
        uint32_t c;
        if (blend == kBlendAdd) c = std::min<uint32_t>(255, d + s);
        else if (blend == kBlendDarken) c = Mul255(d, 255 - s);
        else if (sa == 0) c = d;
        else c = (s * sa + d * (255 - sa) + 255) >> 8;
        out |= c << shift;
    }
    return out;
}

TEST_F(SpriteTest, UnrotatedDrawingMatchesThePixelByPixelRules) {
    std::mt19937 random(7);
    // Runs of equal texels, transparent holes, half-transparent and opaque
    // texels, as in the game's pictures.
    for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
        const uint32_t kind = random() % 4, colour = random() & 0xFFFFFF;
        pixels[i] = kind == 0 ? 0u : kind == 1 ? 0x60000000u | colour : 0xFF000000u | colour;
        if (i % 3 == 1 && random() % 2) pixels[i] = pixels[i - 1];
    }
    // Opaque rows with a hole here and there: the holes show what lies beneath.
    for (int y = 40; y < 52; ++y)
        for (int x = 0; x < kTextureSize; ++x) pixels[y * kTextureSize + x] = 0xFF000000u | (random() & 0xFFFFFF);
    for (int x = 20; x < kTextureSize; x += 13) pixels[45 * kTextureSize + x] = 0;
    std::vector<uint32_t> background(kScreenWidth * kScreenHeight);
    for (uint32_t& p : background) p = 0xFF000000u | (random() & 0xFFFFFF);

    struct Case {
        float x, y, scaleX, scaleY;
        uint32_t tint;
        int blend;
    };
    const Case cases[] = {
        {10.1f, 20.3f, 1, 1, 0xFFFFFFFF, kBlendNormal},         // text-sized
        {100.2f, 50.1f, 4, 4, 0xFF0A0A0A, kBlendNormal},        // a dark outline pass
        {300.1f, 10.2f, -3, 2, 0xC0FF8040, kBlendNormal},       // mirrored, tinted, half alpha
        {-20.3f, 250.2f, 1.5f, 2.5f, 0xFFFFFFFF, kBlendAdd},    // off the left and bottom edges
        {400.4f, -10.2f, 2, -2, 0xFF8080FF, kBlendDarken},      // flipped, off the top
        {50.1f, 100.1f, 0.7f, 0.6f, 0xFFFFFFFF, kBlendNormal},  // shrunk: texels skipped
        // Texels two and four pixels wide, tinted, cut by the left edge.
        {200.3f, 150.2f, 2, 2, 0xFF9B9BFF, kBlendNormal},
        {20.6f, 300.4f, 1, 1, 0x80FFC0A0, kBlendNormal},
        {-3.3f, 5.1f, 2, 1, 0xFFFFFFFF, kBlendNormal},
    };
    const int srcX = 17, srcY = 33, srcW = 40, srcH = 30;
    for (const Case& c : cases) {
        std::memcpy(Framebuffer(), background.data(), background.size() * 4);
        DrawSprite(c.x, c.y, c.scaleX, c.scaleY, 0, kSlot, c.tint, srcX, srcY, srcW, srcH, c.blend, 0);
        // The quad's top-left vertex and its extent in screen pixels.
        const double x0 = 2 * c.x, y0 = 2 * c.y, w = 2.0 * srcW * c.scaleX, h = 2.0 * srcH * c.scaleY;
        int wrong = 0;
        for (int py = 0; py < kScreenHeight; ++py) {
            for (int px = 0; px < kScreenWidth; ++px) {
                const double fx = (px + 0.5 - x0) / w, fy = (py + 0.5 - y0) / h;  // 0..1 across the quad
                uint32_t expected = background[py * kScreenWidth + px];
                if (fx >= 0 && fx < 1 && fy >= 0 && fy < 1) {
                    const int u = srcX + static_cast<int>(std::floor(fx * srcW));
                    const int v = srcY + static_cast<int>(std::floor(fy * srcH));
                    expected = RuleBlend(expected, pixels[v * kTextureSize + u], c.tint, c.blend);
                }
                wrong += At(px, py) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << c.scaleX << "," << c.scaleY << " blend " << c.blend;
    }
}

// Rotated quads are two triangles; each row is narrowed to the pixels
// inside before any is drawn, and wide texels are drawn a stretch at a
// time. That must give exactly what testing every pixel centre gives: the
// top-left rule on each triangle, the nearest texel under the inverse map,
// computed with the same arithmetic.
double EdgeAt(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool InsideTriangle(double ax, double ay, double bx, double by, double cx, double cy, double px, double py) {
    if (EdgeAt(ax, ay, bx, by, cx, cy) < 0) std::swap(bx, cx), std::swap(by, cy);
    const double xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double e = EdgeAt(xs[i], ys[i], xs[j], ys[j], px, py);
        const double dx = xs[j] - xs[i], dy = ys[j] - ys[i];
        const bool owns = (dy == 0 && dx > 0) || dy < 0;  // top and left edges
        if (e < 0 || (e == 0 && !owns)) return false;
    }
    return true;
}

// Bilinear filtering at texel coordinates (u, v): the four texels around
// the sample, weighted in 256ths, wrapping inside the slot.
uint32_t Bilinear(const uint32_t* texels, double u, double v) {
    const double tu = u - 0.5, tv = v - 0.5;
    const int x0 = static_cast<int>(std::floor(tu)), y0 = static_cast<int>(std::floor(tv));
    const uint32_t wx = static_cast<uint32_t>((tu - x0) * 256.0), wy = static_cast<uint32_t>((tv - y0) * 256.0);
    auto at = [&](int x, int y) { return texels[(y & 255) * kTextureSize + (x & 255)]; };
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = [&](int x, int y) { return (at(x, y) >> shift) & 0xFF; };
        const uint32_t top = c(x0, y0) * (256 - wx) + c(x0 + 1, y0) * wx;
        const uint32_t bottom = c(x0, y0 + 1) * (256 - wx) + c(x0 + 1, y0 + 1) * wx;
        out |= std::min<uint32_t>((top * (256 - wy) + bottom * wy + (1u << 15)) >> 16, 255) << shift;
    }
    return out;
}

TEST_F(SpriteTest, RotatedDrawingMatchesThePixelByPixelRules) {
    std::mt19937 random(11);
    for (int i = 0; i < kTextureSize * kTextureSize; ++i) {
        const uint32_t kind = random() % 3, colour = random() & 0xFFFFFF;
        pixels[i] = kind == 0 ? 0u : kind == 1 ? 0x80000000u | colour : 0xFF000000u | colour;
    }
    // Whole rows of opaque texels with a hole here and there, as in the
    // game's scenery: the holes must show what lies beneath.
    for (int y = 40; y < 52; ++y)
        for (int x = 0; x < kTextureSize; ++x) pixels[y * kTextureSize + x] = 0xFF000000u | (random() & 0xFFFFFF);
    for (int x = 3; x < kTextureSize; x += 17) pixels[45 * kTextureSize + x] = 0;
    struct Case {
        float x, y, scale, angle;
        uint8_t filter;
    };
    const Case cases[] = {
        {200.3f, 120.1f, 2, 0.4f, 0},     // a spark-sized picture
        {100.2f, 80.4f, -3, 2.2f, 0},     // mirrored
        {0, 32, 12, 28, 0},               // the victory banner as it starts to zoom in: texels 24 pixels wide
        {50.5f, 60.25f, 4.5f, -1.1f, 0},  // wide texels, partly off the screen
        {300, 200, 1, static_cast<float>(M_PI / 2), 0},
        {120.7f, 90.2f, 3.3f, 0.7f, 1},   // bilinear
        {300.1f, 20.6f, -6.5f, -2.9f, 1}, // bilinear, mirrored, off the top
        {0.25f, 0.25f, 1.5f, 1e-8f, 0},   // the slightest turn: pixel centres on texel edges
        {100.25f, 0.75f, 1.5f, 1e-8f, 1}, // and bilinear, sampled on the 256ths of a texel
    };
    const int srcX = 10, srcY = 20, srcW = 64, srcH = 32;
    for (const Case& c : cases) {
        ASSERT_TRUE(BeginFrame());
        DrawSprite(c.x, c.y, c.scale, c.scale, c.angle, kSlot, 0xFFFFFFFF, srcX, srcY, srcW, srcH, kBlendNormal,
                   c.filter);
        // The corners as DrawSprite places them (in floats), then the rules.
        const float cx = 2 * c.x + srcW * c.scale, cy = 2 * c.y + srcH * c.scale;
        const float hx = srcW * c.scale, hy = srcH * c.scale;
        const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
        const float t = -c.angle, cs = std::cos(t), sn = std::sin(t);
        double qx[4], qy[4];
        for (int i = 0; i < 4; ++i) qx[i] = cx + (cs * dx[i] - sn * dy[i]), qy[i] = cy + (sn * dx[i] + cs * dy[i]);
        const double ux = qx[1] - qx[0], uy = qy[1] - qy[0], vx = qx[3] - qx[0], vy = qy[3] - qy[0];
        const double det = ux * vy - uy * vx;
        int wrong = 0, drawn = 0;
        for (int py = 0; py < kScreenHeight; ++py) {
            for (int px = 0; px < kScreenWidth; ++px) {
                const double sx = px + 0.5, sy = py + 0.5;
                uint32_t expected = 0xFF000000u;
                for (int tri = 0; tri < 2; ++tri) {
                    const int b = tri == 0 ? 1 : 2, d = tri == 0 ? 2 : 3;
                    if (!InsideTriangle(qx[0], qy[0], qx[b], qy[b], qx[d], qy[d], sx, sy)) continue;
                    const double rx = sx - qx[0], ry = sy - qy[0];
                    const double u = srcX + (rx * vy - ry * vx) / det * srcW;
                    const double v = srcY + (ux * ry - uy * rx) / det * srcH;
                    const int iu = std::clamp(static_cast<int>(std::floor(u)), srcX, srcX + srcW - 1);
                    const int iv = std::clamp(static_cast<int>(std::floor(v)), srcY, srcY + srcH - 1);
                    const uint32_t texel = c.filter ? Bilinear(pixels, u, v) : pixels[iv * kTextureSize + iu];
                    expected = RuleBlend(expected, texel, 0xFFFFFFFF, kBlendNormal);
                }
                wrong += At(px, py) != expected;
                drawn += expected != 0xFF000000u;
            }
        }
        EXPECT_GT(drawn, 0) << "scale " << c.scale << " angle " << c.angle;
        EXPECT_EQ(wrong, 0) << "scale " << c.scale << " angle " << c.angle;
    }
}

// Benchmarks record a frame's draw calls through the hook, or skip the
// pixel work; without a hook every call draws again.
TEST_F(SpriteTest, TheHookSeesEveryCallAndDecidesWhetherItIsDrawn) {
    PaintCell(0, 0);
    static std::vector<SpriteCall> seen;
    static bool draw = false;
    seen.clear();
    SetSpriteHook([](const SpriteCall& call) {
        seen.push_back(call);
        return draw;
    });
    DrawSprite(10, 20, -2, 3, 0.5f, kSlot, 0x80FF0000, 1, 2, 3, 4, kBlendAdd, 1);
    ASSERT_EQ(seen.size(), 1u);
    const SpriteCall& c = seen[0];
    EXPECT_EQ(c.x, 10);
    EXPECT_EQ(c.y, 20);
    EXPECT_EQ(c.scaleX, -2);
    EXPECT_EQ(c.scaleY, 3);
    EXPECT_EQ(c.angle, 0.5f);
    EXPECT_EQ(c.slot, kSlot);
    EXPECT_EQ(c.colour, 0x80FF0000u);
    EXPECT_EQ(c.srcX, 1);
    EXPECT_EQ(c.srcY, 2);
    EXPECT_EQ(c.srcW, 3);
    EXPECT_EQ(c.srcH, 4);
    EXPECT_EQ(c.blend, kBlendAdd);
    EXPECT_EQ(c.filter, 1);
    EXPECT_TRUE(ColoursOnScreen().empty());  // the hook said no

    draw = true;
    DrawSprite(0, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(At(0, 0), TexelColour(0, 0));

    SetSpriteHook(nullptr);
    ASSERT_TRUE(BeginFrame());
    DrawSprite(0, 0, 1, 1, 0, kSlot, 0xFFFFFFFF, 0, 0, 16, 16, 0, 0);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(At(31, 31), TexelColour(15, 15));
}

}  // namespace
