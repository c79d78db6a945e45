// quorvath-figure-preview: proves that the hero parts sheet fits together.
//
//   quorvath-figure-preview PARTS.bmp OUT.png
//
// Loads the parts sheet with the game's own loader into texture slot 6 and
// dresses a set of heroes in the unit pool, then lets the game's own
// PaintHeroPicture paint each hero's picture: both walking frames, layer on
// layer, outlined, in the cell of its serial number in hero texture 11.
// The top panel shows those cells at 4x, facing right as on the road. The
// bottom panel draws the same heroes with the game's DrawHeroFigureAtFrame,
// straight from the parts sheet, facing left and without any outline, as
// the audience at the throne and the ending show them, on the near-black of
// the title screen, where the parade walks unoutlined too: the hardest
// ground for dark hair and dark armour to read on.
#include <cstdio>
#include <vector>

#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "platform/graphics.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr int kPartsSlot = 6;

// Part values in layer order: weapon, body look, armour, helmet, shield.
struct Outfit {
    int32_t parts[5];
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

// A hero of the given serial in the pool slot of the same number, wearing
// the outfit, its picture painted as the game paints it.
void DressHero(int serial, const Outfit& outfit) {
    Unit& u = UnitPool[serial];
    u = Unit{};
    u.inUse = 1;
    u.ready = 1;
    u.slot = serial;
    u.serial = serial;
    u.texture = kPartsSlot;
    u.cellW = u.cellH = 16;
    u.weapon = outfit.parts[0];
    u.look = outfit.parts[1];
    u.armour = outfit.parts[2];
    u.helmet = outfit.parts[3];
    u.shield = outfit.parts[4];
    PaintHeroPicture(u);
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
        // The picture cell of serial n, as the road draws it from.
        const int slot = HeroPictureTexture(n), cellX = (n % 4) * 64, cellY = ((n % 32) / 4) * 32;
        const uint32_t* hero = LockTexturePixels(slot);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint32_t word = hero[(cellY + y) * kTextureSize + cellX + x];
                if (word == 0) continue;
                for (int j = 0; j < kZoom; ++j)
                    for (int i = 0; i < kZoom; ++i) image.Blend(left + x * kZoom + i, top + y * kZoom + j, word);
            }
        }
        UnlockTexturePixels(slot);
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
        DrawHeroFigureAtFrame(kOutfits[n].parts, anchorX + 32.0f, anchorY, 1.0f, true, 0);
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
    for (int n = 0; n < kOutfitCount; ++n) DressHero(n, kOutfits[n]);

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
