#include "battlefield/hero_figure.h"

#include "battlefield/unit.h"
#include "items/catalogue.h"
#include "platform/frame_counter.h"
#include "platform/graphics.h"
#include "platform/sprite.h"

// Layer offsets inside a 32x32 frame, for a figure facing right: the weapon
// is held forward, the helmet sits a little up and back.
const FigurePart FigureParts[5] = {
    {6, -1},   // weapon
    {0, 0},    // body
    {0, 0},    // armour
    {-1, -3},  // helmet
    {-2, 1},   // shield
};

namespace {

constexpr int32_t kHeroesPerTexture = 32;
constexpr int32_t kHeroTextureCount = 5;
constexpr int kFrameOffsetX = 8;  // where the 16x16 parts sit inside a 32x32 frame
constexpr int kFrameOffsetY = 14;

// What each hero picture cell shows, so that a picture is painted again only
// when the hero's gear has changed, or when its texture or the parts sheet
// was changed by anything else (a reload after a lost surface, a test). A
// hero texture's version is noted after each painting: if it has moved on
// since, someone else has been at it. Painting a cell never touches another
// cell's pixels (the figures stay well inside their frames), so the order in
// which pictures are painted does not matter.
struct PaintedPicture {
    bool painted = false;
    int32_t parts[5] = {};  // weapon, look, armour, helmet, shield
    int32_t partsTexture = 0, cellW = 0, cellH = 0;
    uint32_t partsVersion = 0;
    bool operator==(const PaintedPicture&) const = default;
};
PaintedPicture paintedPictures[kHeroesPerTexture * kHeroTextureCount];
uint32_t versionAfterPainting[kHeroTextureCount] = {};

// A part value names one of sixteen pictures of its layer (or -1: none).
bool IsPart(int32_t v) { return v >= 0 && v < kItemsPerCategory; }

// Clips a rectangle to the 256x256 texture; false when nothing is left.
bool ClipToTexture(int& x, int& y, int& width, int& height) {
    if (x < 0) { width += x; x = 0; }
    if (y < 0) { height += y; y = 0; }
    if (x + width > kTextureSize) width = kTextureSize - x;
    if (y + height > kTextureSize) height = kTextureSize - y;
    return width > 0 && height > 0;
}

// The look of a figure, whether it comes from a unit or from the title parade.
struct FigureLook {
    int32_t parts[5];  // weapon, look, armour, helmet, shield
    int texture;
    float scaleX, scaleY, rotation;
    uint32_t colour;
    int32_t cellW, cellH;
    int blend;
    uint8_t filter;
};

FigureLook LookOf(const Unit& u) {
    const auto channel = [](int32_t c) { return static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c); };
    return {{u.weapon, u.look, u.armour, u.helmet, u.shield},
            u.texture,
            u.scaleX,
            u.scaleY,
            u.rotation,
            Argb(channel(u.alpha), channel(u.red), channel(u.green), channel(u.blue)),
            u.cellW,
            u.cellH,
            u.blend,
            u.filter};
}

int32_t FigureFrame(bool walking) {
    return walking ? (FrameCounter % 10) / 5 : (FrameCounter % 20) / 10;
}

void DrawFigure(const FigureLook& look, float x, float y, float s, bool facingLeft, int32_t frame) {
    for (int k = 0; k < 5; ++k) {
        const int32_t v = look.parts[k];
        if (!IsPart(v)) continue;
        const float dx = FigureParts[k].dx * look.scaleX * s;
        const float dy = FigureParts[k].dy * look.scaleY * s;
        const int srcX = (2 * (v % 8) + frame) * 16;
        const int srcY = (v / 8 + 2 * k) * 16;
        if (facingLeft) {
            DrawSprite(x - dx, y + dy, -look.scaleX * s, look.scaleY * s, look.rotation, look.texture, look.colour,
                       srcX, srcY, look.cellW, look.cellH, look.blend, look.filter);
        } else {
            DrawSprite(x + dx, y + dy, look.scaleX * s, look.scaleY * s, look.rotation, look.texture, look.colour,
                       srcX, srcY, look.cellW, look.cellH, look.blend, look.filter);
        }
    }
}

}  // namespace

int32_t HeroPictureTexture(int32_t serial) {
    if (serial < 0 || serial >= kHeroesPerTexture * kHeroTextureCount) return -1;
    return FirstHeroPictureSlot + serial / kHeroesPerTexture;
}

void ClearTextureRect(int x, int y, int textureSlot, int width, int height) {
    uint32_t* p = LockTexturePixels(textureSlot);
    if (!p) return;
    if (ClipToTexture(x, y, width, height)) {
        for (int row = y; row < y + height; ++row) {
            for (int col = x; col < x + width; ++col) p[row * kTextureSize + col] = 0;
        }
    }
    UnlockTexturePixels(textureSlot);
}

void BlitKeyed(int dstX, int dstY, int dstSlot, int srcSlot, int srcX, int srcY, int width, int height) {
    uint32_t* dst = LockTexturePixels(dstSlot);
    const uint32_t* src = TexturePixels(srcSlot);
    if (dst && src) {
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                const int sx = srcX + col, sy = srcY + row, dx = dstX + col, dy = dstY + row;
                if (sx < 0 || sy < 0 || sx >= kTextureSize || sy >= kTextureSize) continue;
                if (dx < 0 || dy < 0 || dx >= kTextureSize || dy >= kTextureSize) continue;
                const uint32_t word = src[sy * kTextureSize + sx];
                if (word != 0) dst[dy * kTextureSize + dx] = word;
            }
        }
    }
    UnlockTexturePixels(dstSlot);
}

void PaintHeroPicture(const Unit& u) {
    // Both walking frames, layer on layer, then outlined.
    const int32_t texture = HeroPictureTexture(u.serial);
    if (texture < 0) return;
    const int cx = (u.serial % 4) * 64;
    const int cy = ((u.serial % 32) / 4) * 32;
    ClearTextureRect(cx, cy, texture, 64, 32);
    const int32_t parts[5] = {u.weapon, u.look, u.armour, u.helmet, u.shield};
    for (int k = 0; k < 5; ++k) {
        const int32_t v = parts[k];
        if (!IsPart(v)) continue;
        const int dstX = cx + FigureParts[k].dx + kFrameOffsetX;
        const int dstY = cy + FigureParts[k].dy + kFrameOffsetY;
        const int srcX = (v % 8) * 32;
        const int srcY = (v / 8 + 2 * k) * 16;
        BlitKeyed(dstX, dstY, texture, u.texture, srcX, srcY, u.cellW, u.cellH);
        BlitKeyed(dstX + 32, dstY, texture, u.texture, srcX + 16, srcY, u.cellW, u.cellH);
    }
    OutlineRect(texture, cx, cy, 64, 32);
}

void UpdateHeroPicture(const Unit& u) {
    const int32_t texture = HeroPictureTexture(u.serial);
    if (texture < 0) return;
    const int32_t k = texture - FirstHeroPictureSlot;
    if (TextureVersion(texture) != versionAfterPainting[k]) {
        for (int32_t s = 0; s < kHeroesPerTexture; ++s) paintedPictures[k * kHeroesPerTexture + s].painted = false;
    }
    const PaintedPicture now = {true,    {u.weapon, u.look, u.armour, u.helmet, u.shield}, u.texture,
                                u.cellW, u.cellH, TextureVersion(u.texture)};
    PaintedPicture& shown = paintedPictures[u.serial];
    if (shown == now) return;
    PaintHeroPicture(u);
    shown = now;
    versionAfterPainting[k] = TextureVersion(texture);
}

void DrawHeroFigure(const Unit& unit, float x, float y, float s, bool facingLeft, bool walking) {
    DrawFigure(LookOf(unit), x, y, s, facingLeft, FigureFrame(walking));
}

void DrawHeroFigureParts(const int32_t parts[5], float x, float y, float s, bool facingLeft, bool walking) {
    DrawHeroFigureAtFrame(parts, x, y, s, facingLeft, FigureFrame(walking));
}

void DrawHeroFigureAtFrame(const int32_t parts[5], float x, float y, float s, bool facingLeft, int32_t frame) {
    // The parade's walkers wear the parts sheet as it is: white, upright, scale 2.
    const FigureLook look = {{parts[0], parts[1], parts[2], parts[3], parts[4]},
                             UnitSheetSlot, 2.0f, 2.0f, 0.0f, 0xFFFFFFFFu, 16, 16, kBlendNormal, 0};
    DrawFigure(look, x, y, s, facingLeft, frame == 1 ? 1 : 0);
}
