// Drawing routines for texture/bg.bmp: the broad, geometric parts of its
// landscapes (the sky's bands, ridges, hills, fields, roads) that would be
// unreadable as pixel grids. Everything with a shape of its own (castles,
// villages, trees, clouds, the marching band) is a grid in the .pic files,
// laid over what these routines paint. Every pixel is a palette colour; where
// two colours meet softly they alternate in a checkerboard, never blend.
#include "canvas.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::PaletteColour;

constexpr float kPi = 3.14159265f;

void Plot(Canvas& canvas, int x, int y, char colour) { canvas.Put(x, y, PaletteColour(colour)); }

// A small repeatable noise, so speckles land in the same place on every build.
unsigned Hash(int x, int y, int seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 static_cast<unsigned>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// ---------------------------------------------------------------------------
// The kingdom backdrop's land. Its colours turn from bright meadow on the
// king's side to withered olive and then to the demon king's purple waste, so
// the player reads at a glance which way the danger lies. The borders between
// the three lands wander a little from row to row, like a real treeline.

// Smooth noise in -1..1 over cells of the given size, the same on every build.
float ValueNoise(int x, int y, int cell, int seed) {
    int cx = x / cell, cy = y / cell;
    float fx = static_cast<float>(x % cell) / cell, fy = static_cast<float>(y % cell) / cell;
    auto corner = [&](int i, int j) { return (Hash(cx + i, cy + j, seed) % 1000) / 500.0f - 1; };
    float top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    float bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

int KingdomZone(int x, int y) {
    float wander = 10 * ValueNoise(x + 64, y + 64, 5, 21) + 3 * ValueNoise(x + 64, y + 64, 2, 22);
    float at = x + wander;
    if (at < 146) return 0;
    if (at < 192) return 1;
    return 2;
}

// tone 0 = sunlit, 1 = body, 2 = shade
char KingdomLandTone(int x, int y, int tone) {
    static const char lands[3][3] = {{'l', 'g', 'e'}, {'O', 'N', 'm'}, {'P', 'p', 'k'}};
    return lands[KingdomZone(x, y)][tone];
}

float FarRidgeTop(float x) {
    // Snowy peaks on the king's side, a row of black fangs on the demon king's.
    float peaks = std::pow(std::fabs(std::sin(x * kPi / 47.0f + 0.4f)), 0.9f);
    float second = std::pow(std::fabs(std::sin(x * kPi / 29.0f + 1.3f)), 1.5f);
    float range = 30 - 9 * peaks - 4 * second;
    if (x < 176) return range;
    float fangs = 32 - 13 * std::pow(std::fabs(std::sin(x * kPi / 13.0f + 0.5f)), 4.0f) -
                  4 * std::fabs(std::sin(x * kPi / 5.0f));
    float blend = x < 190 ? (x - 176) / 14.0f : 1;
    return range + (fangs - range) * blend;
}

float BackHillTop(float x) { return 33 + 3 * std::sin(x * 0.06f + 1) + 2 * std::sin(x * 0.17f); }

float FrontHillTop(float x) {
    return 39 + 3.5f * std::sin(x * 0.05f + 2.2f) + 1.5f * std::sin(x * 0.14f + 0.7f);
}

bool FacesLight(float (*top)(float), int x) { return top(x + 1) < top(x - 1) - 0.1f; }

// The sky over the demon king's castle: a bank of black cloud rolls in from
// the right, its underside lit red by the fires of the waste. The bank's left
// edge is a row of overlapping round billows with a dim rim on their upper left.
struct Puff {
    float x, y, r;
};
const Puff kStormPuffs[] = {{203, 3, 6},  {197, 10, 6}, {195, 17, 5},
                            {189, 22, 6}, {186, 29, 5}};

bool InStorm(int x, int y) {
    if (y < 0) return InStorm(x, 0);  // the bank goes on above the picture
    if (y >= 34) return false;
    if (x > 208 - y / 2) return true;
    for (const Puff& puff : kStormPuffs)
        if (std::hypot(x - puff.x, (y - puff.y) * 1.2f) < puff.r) return true;
    return false;
}

void DrawStormSky(Canvas& canvas, int ox, int oy, int w) {
    static const char underside[] = "ddddddddpdppppprprrrrrrrRrRRRRRRRR";
    for (int y = 0; y < 34; ++y) {
        for (int x = 176; x < w; ++x) {
            if (!InStorm(x, y)) continue;
            char c = underside[y];
            if (c == 'd' && ((x + y) & 1) && underside[y + 1] != 'd') c = 'p';
            if (!InStorm(x - 2, y) || !InStorm(x, y - 2)) c = 'D';  // the lit rim
            if (!InStorm(x - 1, y) || !InStorm(x, y - 1)) c = 'h';
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

void DrawFarRidge(Canvas& canvas, int ox, int oy, int w) {
    for (int x = 0; x < w; ++x) {
        int top = static_cast<int>(FarRidgeTop(x));
        bool lit = FacesLight(FarRidgeTop, x);
        for (int y = top; y < 40; ++y) {
            int zone = KingdomZone(x, y);
            static const char litFace[3] = {'G', 'h', 'D'};
            static const char shadeFace[3] = {'h', 'H', 'd'};
            char c = lit ? litFace[zone] : shadeFace[zone];
            if (zone == 0 && top < 22 && y - top < 3) c = lit ? 'w' : 'i';  // snow caps
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

void DrawHillLayer(Canvas& canvas, int ox, int oy, int w, float (*top)(float), int rimTone,
                   int bodyTone) {
    for (int x = 0; x < w; ++x) {
        int t = static_cast<int>(top(x));
        int rim = FacesLight(top, x) ? 2 : 1;
        for (int y = t; y < 46; ++y) {
            int tone = y - t < rim ? rimTone : bodyTone;
            Plot(canvas, ox + x, oy + y, KingdomLandTone(x, y, tone));
        }
    }
}

void DrawKingdomField(Canvas& canvas, int ox, int oy, int w) {
    // The plain in front of the hills, rows 44 to 51: the places stand on it.
    for (int y = 44; y < 52; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y < FrontHillTop(x)) continue;
            char c = KingdomLandTone(x, y, 1);
            unsigned speck = Hash(x, y, 7) % 19;
            if (speck == 0) c = KingdomLandTone(x, y, 0);
            if (speck == 1) c = KingdomLandTone(x, y, 2);
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

void DrawKingdomRoad(Canvas& canvas, int ox, int oy, int w) {
    // Rows 52 to 61: the road the heroes and monsters walk (their feet on row
    // 56), a strip of verge below it and the backdrop's dark bottom edge.
    static const char edge[3] = {'s', 't', 'n'};
    static const char dirt[3] = {'t', 'n', 'b'};
    static const char rut[3] = {'n', 'b', 'p'};
    static const char pebble[3] = {'s', 't', 'h'};
    for (int x = 0; x < w; ++x) {
        for (int y = 52; y < 62; ++y) {
            int zone = KingdomZone(x, y);
            char c = dirt[zone];
            if (y == 52) c = KingdomLandTone(x, y, 2);
            else if (y == 53) c = edge[zone];
            else if (y == 57 && Hash(x, y, 1) % 4 != 0) c = rut[zone];
            else if (y == 58) c = rut[zone];
            else if (y == 59) c = KingdomLandTone(x, y, 1);
            else if (y == 60) c = KingdomLandTone(x, y, 2);
            else if (y == 61) c = 'k';
            if (y >= 54 && y <= 56 && Hash(x, y, 5) % 17 == 0) c = pebble[zone];
            if (y == 59 && Hash(x, y, 9) % 5 == 0) c = KingdomLandTone(x, y, 0);
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

}  // namespace

// Horizontal bands of palette colours from the top down, each written as its
// colour and its height in rows ("c12"); where two bands meet, the colour
// changes over three dithered rows, a quarter, a half and three quarters of
// the next band, a soft edge that still reads as pixel art (a single row of
// checkerboard reads as a comb at the game's scale). Bands of fewer than three
// rows meet with the checkerboard row alone:
//   draw bg_bands X Y W H c12 a10 i10
ASSET_DRAWING(bg_bands) {
    for (const std::string& band : args) {
        if (band.size() < 2 || band.find_first_not_of("0123456789", 1) != std::string::npos) {
            assetgen::DrawingError("a band is its colour and its height in rows, like c12: " + band);
            return;
        }
    }
    int row = 0;
    for (size_t b = 0; b < args.size() && row < h; ++b) {
        char colour = args[b][0];
        int rows = std::atoi(args[b].c_str() + 1);
        char above = b > 0 ? args[b - 1][0] : colour;
        char below = b + 1 < args.size() ? args[b + 1][0] : colour;
        for (int r = 0; r < rows && row < h; ++r, ++row) {
            for (int i = 0; i < w; ++i) {
                // a quarter of the texels, shifted from row to row so they
                // do not line up in columns
                const bool quarter = (i + 2 * row) % 4 == 0;
                char c = colour;
                if (r == 0 && rows >= 3 && quarter) c = above;
                if (r == 0 && rows < 3 && ((i + row) & 1)) c = above;
                if (r == rows - 2 && rows >= 3 && quarter) c = below;
                if (r == rows - 1 && ((i + row) & 1)) c = below;
                Plot(canvas, x + i, y + row, c);
            }
        }
    }
}

// The land of the kingdom backdrop, everything below the sky: far mountains,
// rolling hills, the plain, the road. The sky above is left transparent, so the
// drifting cloud strip behind shows through.
ASSET_DRAWING(bg_kingdom_land) {
    DrawStormSky(canvas, x, y, w);
    DrawFarRidge(canvas, x, y, w);
    DrawHillLayer(canvas, x, y, w, BackHillTop, 1, 2);
    DrawHillLayer(canvas, x, y, w, FrontHillTop, 0, 1);
    DrawKingdomField(canvas, x, y, w);
    DrawKingdomRoad(canvas, x, y, w);
}

// ---------------------------------------------------------------------------
// The ending's landscape, a peaceful night of celebration: rolling hills,
// striped fields, the road the band marches along and a flowery meadow in
// front. The ending scrolls it and draws it twice 128 texels apart, so every
// shape here repeats exactly every 128 texels; the sky stays transparent for
// the fireworks that burst behind it.
namespace {

constexpr float kEndingPeriod = 128;

float Wave(float x, int cycles, float phase) {
    return std::sin(x * 2 * kPi * cycles / kEndingPeriod + phase);
}

float FarHillTop(float x) { return 27 + 3 * Wave(x, 2, 0.4f) + 1.5f * Wave(x, 5, 1.1f); }
float FieldHillTop(float x) { return 34 + 2.5f * Wave(x, 3, 2.0f) + 1.0f * Wave(x, 7, 0.3f); }

unsigned WrappedHash(int x, int y, int seed) {
    return Hash(((x % 128) + 128) % 128, y, seed);
}

char EndingTone(int x, int y) {
    // A few stars in the night sky.
    if (y < 22) {
        unsigned h = WrappedHash(x, y, 31) % 241;
        if (h == 0) return 'i';
        if (h == 1 && y < 12) return 'y';
        return 0;
    }
    float far = FarHillTop(x), field = FieldHillTop(x);
    if (y < far) return 0;
    if (y < field) {
        // far hills, lit on their rims
        if (y - static_cast<int>(far) < (FacesLight(FarHillTop, x) ? 2 : 1)) return 'g';
        return 'e';
    }
    if (y < 43) {
        // four fields with slanting hedges between them, green and gold,
        // ploughed in stripes that follow the lie of the land
        int depth = static_cast<int>(y - field);
        int along = (x + (y - 34) + 128) % 128;
        int fieldIndex = along / 32;
        if (depth == 0 || along % 32 == 0) return 'f';
        bool stripe = (depth / 2) % 2;
        static const char fieldLight[4] = {'l', 't', 'g', 'O'};
        static const char fieldDark[4] = {'g', 'N', 'f', 'm'};
        return stripe ? fieldDark[fieldIndex] : fieldLight[fieldIndex];
    }
    if (y == 43) return 'f';
    if (y < 51) {
        // the road: rows 44..50, the band's feet on row 47
        if (y == 44) return 't';
        if (y == 50) return 'b';
        return WrappedHash(x, y, 17) % 29 == 0 ? 't' : 'n';
    }
    // the meadow in front, the champion's feet on row 62: grass tufts and a
    // scatter of flowers, none of them white, since white text lies over it
    if (y == 51) return 'g';
    unsigned h = WrappedHash(x, y, 23) % 71;
    if (h == 0) return 'M';
    if (h == 1) return 'y';
    if (h < 6 && y % 2 == 0) return 'g';
    return 'f';
}

}  // namespace

ASSET_DRAWING(bg_ending_land) {
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            char c = EndingTone(i, j);
            if (c) Plot(canvas, x + i, y + j, c);
        }
    }
}
