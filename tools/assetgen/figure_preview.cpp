// quorvath-figure-preview: proves that the hero parts sheet fits together.
//
//   quorvath-figure-preview PARTS.bmp OUT.png
//
// Loads the parts sheet with the game's own loader into texture slot 6 and
// paints a set of heroes the way the game paints a hero's picture: the
// 64x32 cell of its serial number in hero texture 11 is cleared, the five
// layers are copied in (weapon first, shield last) at the body's place
// (8, 14) plus each layer's offset, both walking frames, and the game's own
// OutlineRect outlines the cell. The top panel shows those cells at 4x,
// facing right as on the road. The bottom panel draws the same heroes
// straight from the parts sheet with DrawSprite, facing left and without
// any outline, as the audience at the throne and the ending show them, on
// the near-black of the title screen, where the parade walks unoutlined
// too: the hardest ground for dark hair and dark armour to read on.
#include <cstdio>
#include <vector>

#include "platform/graphics.h"
#include "platform/sprite.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kPartsSlot = 6;
constexpr int kHeroSlot = 11;

// Where each layer sits relative to the body: 0 weapon, 1 body, 2 armour,
// 3 helmet, 4 shield. The body's own place in a 32x32 frame is (8, 14).
struct LayerOffset {
    int dx, dy;
};
constexpr LayerOffset kLayerOffsets[5] = {{6, -1}, {0, 0}, {0, 0}, {-1, -3}, {-2, 1}};

// Part values in layer order: weapon, body look, armour, helmet, shield.
struct Outfit {
    int parts[5];
    const char* note;
};

// Every item of the catalogue appears at least once, on men and women alike.
constexpr Outfit kOutfits[] = {
    {{11, 6, 5, 8, -1}, "named hero, starting gear: dragon lance, speed mantle, circlet"},
    {{-1, 6, -1, -1, -1}, "named hero, bare"},
    {{1, 0, 1, 0, 0}, "short sword, leather clothes, leather cap, wooden shield"},
    {{9, 9, 9, 3, 2}, "fire staff, sorcerer's clothes, magic hat, grimoire"},
    {{7, 3, 8, 5, 6}, "halberd, heavy armour, great helmet, tower shield"},
    {{10, 12, 10, 8, 7}, "water staff, mystic robe, circlet, mirror shield"},
    {{8, 4, 4, 6, 9}, "huge hammer, spiked armour, double spike, super-heavy shield"},
    {{3, 14, 6, 10, 10}, "rapier, fluffy clothes, headband, fluffy shield"},
    {{6, 5, 2, 9, 8}, "Japanese sword, wooden armour, cool glasses, wakizashi"},
    {{2, 11, 7, 2, 1}, "axe, crab armour, pot, buckler"},
    {{5, 7, 11, 7, 4}, "club, cursed armour, headgear, gauntlet"},
    {{4, 15, 3, 11, 3}, "long sword, iron breastplate, brave helm, kite shield"},
    {{0, 8, 0, 1, 11}, "wooden sword, robe, wooden cap, trial shield"},
    {{11, 2, 5, 4, 5}, "dragon lance, speed mantle, spike helmet, repulsion shield"},
    {{4, 13, 3, -1, 3}, "long sword, iron breastplate, kite shield"},
    {{-1, 10, -1, -1, -1}, "bare"},
};
constexpr int kOutfitCount = sizeof kOutfits / sizeof kOutfits[0];

// The hero picture cell of a serial number inside its hero texture.
int CellX(int serial) { return (serial % 4) * 64; }
int CellY(int serial) { return ((serial % 32) / 4) * 32; }

void ClearCell(uint32_t* pixels, int x, int y, int width, int height) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) pixels[(y + j) * kTextureSize + x + i] = 0;
}

// Copies a rectangle, leaving the destination wherever the source is the word 0.
void CopyKeyed(uint32_t* dst, int dstX, int dstY, const uint32_t* src, int srcX, int srcY, int width, int height) {
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const uint32_t texel = src[(srcY + j) * kTextureSize + srcX + i];
            if (texel != 0) dst[(dstY + j) * kTextureSize + dstX + i] = texel;
        }
    }
}

void PaintHero(int serial, const Outfit& outfit) {
    uint32_t* hero = LockTexturePixels(kHeroSlot);
    const uint32_t* parts = LockTexturePixels(kPartsSlot);
    const int cx = CellX(serial), cy = CellY(serial);
    ClearCell(hero, cx, cy, 64, 32);
    for (int k = 0; k < 5; ++k) {
        const int v = outfit.parts[k];
        if (v < 0) continue;
        const int srcX = (v % 8) * 32, srcY = (v / 8 + 2 * k) * 16;
        const int x = cx + kLayerOffsets[k].dx + 8, y = cy + kLayerOffsets[k].dy + 14;
        CopyKeyed(hero, x, y, parts, srcX, srcY, 16, 16);
        CopyKeyed(hero, x + 32, y, parts, srcX + 16, srcY, 16, 16);
    }
    UnlockTexturePixels(kPartsSlot);
    UnlockTexturePixels(kHeroSlot);
    OutlineRect(kHeroSlot, cx, cy, 64, 32);
}

// The figure straight from the parts sheet, facing left, as the audience
// and the ending draw it: each layer mirrored about the anchor.
void DrawFacingLeft(const Outfit& outfit, float x, float y, float s) {
    for (int k = 0; k < 5; ++k) {
        const int v = outfit.parts[k];
        if (v < 0) continue;
        const float scale = 2.0f * s;
        DrawSprite(x - kLayerOffsets[k].dx * scale, y + kLayerOffsets[k].dy * scale, -scale, scale, 0.0f,
                   kPartsSlot, 0xFFFFFFFFu, (v % 8) * 32, (v / 8 + 2 * k) * 16, 16, 16, kBlendNormal, 0);
    }
}

struct Image {
    int width, height;
    std::vector<unsigned char> rgb;
    void Fill(int x, int y, int w, int h, uint32_t colour) {
        for (int j = y; j < y + h && j < height; ++j)
            for (int i = x; i < x + w && i < width; ++i) Put(i, j, colour);
    }
    void Put(int x, int y, uint32_t colour) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = (colour >> 16) & 0xFF;
        p[1] = (colour >> 8) & 0xFF;
        p[2] = colour & 0xFF;
    }
    // Lays an ARGB word over the pixel with its alpha, as normal blending does.
    void Blend(int x, int y, uint32_t argb) {
        unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        const uint32_t a = argb >> 24;
        const uint32_t c[3] = {(argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF};
        for (int n = 0; n < 3; ++n) p[n] = static_cast<unsigned char>((c[n] * a + p[n] * (255 - a) + 127) / 255);
    }
};

constexpr uint32_t kBackdrop = 0x8CB46E;       // grass, as the road beneath the heroes
constexpr uint32_t kTitleBackdrop = 0x0A0A0A;  // the title screen behind its parade
constexpr uint32_t kGap = 0x4A5A48;
constexpr int kZoom = 4;
constexpr int kColumns = 4;
constexpr int kCellW = 64 * kZoom + 16;
constexpr int kCellH = 32 * kZoom + 16;

void DrawComposedPanel(Image& image) {
    for (int n = 0; n < kOutfitCount; ++n) {
        const int left = (n % kColumns) * kCellW + 8, top = (n / kColumns) * kCellH + 8;
        image.Fill(left, top, 64 * kZoom, 32 * kZoom, kBackdrop);
        const uint32_t* hero = LockTexturePixels(kHeroSlot);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint32_t word = hero[(CellY(n) + y) * kTextureSize + CellX(n) + x];
                if (word == 0) continue;
                for (int j = 0; j < kZoom; ++j)
                    for (int i = 0; i < kZoom; ++i) image.Blend(left + x * kZoom + i, top + y * kZoom + j, word);
            }
        }
        UnlockTexturePixels(kHeroSlot);
    }
}

void DrawFacingLeftPanel(Image& image, int top) {
    BeginFrame();
    uint32_t* frame = Framebuffer();
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) frame[i] = 0xFF000000u | kTitleBackdrop;
    // Four rows of four, each figure 32 texels at 2 screen pixels per
    // logical pixel: s = 1 puts a texel on 4x4 screen pixels.
    for (int n = 0; n < kOutfitCount; ++n) {
        const float anchorX = 60.0f + (n % 4) * 120.0f, anchorY = 12.0f + (n / 4) * 78.0f;
        DrawFacingLeft(kOutfits[n], anchorX + 32.0f, anchorY, 1.0f);
    }
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth && x < image.width; ++x) image.Put(x, top + y, frame[y * kScreenWidth + x]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvath-figure-preview PARTS.bmp OUT.png\n");
        return 2;
    }
    if (!InitGraphics()) {
        std::fprintf(stderr, "quorvath-figure-preview: the graphics could not start\n");
        return 1;
    }
    LoadTexture(argv[1], kPartsSlot);
    if (!TextureLoaded(kPartsSlot)) {
        std::fprintf(stderr, "quorvath-figure-preview: cannot load %s\n", argv[1]);
        return 1;
    }
    for (int n = 0; n < kOutfitCount; ++n) PaintHero(n, kOutfits[n]);

    const int rows = (kOutfitCount + kColumns - 1) / kColumns;
    const int composedHeight = rows * kCellH + 8;
    Image image{kColumns * kCellW + 8, composedHeight + kScreenHeight, {}};
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0);
    image.Fill(0, 0, image.width, image.height, kGap);
    DrawComposedPanel(image);
    DrawFacingLeftPanel(image, composedHeight);

    for (int n = 0; n < kOutfitCount; ++n) std::printf("%2d: %s\n", n, kOutfits[n].note);
    if (!stbi_write_png(argv[2], image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
        std::fprintf(stderr, "quorvath-figure-preview: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
