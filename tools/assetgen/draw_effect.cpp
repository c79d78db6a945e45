// Drawing routines for the effects sheet (texture/effect.bmp). The game adds
// these pictures onto the screen (blend one/one) and tints most of them, so
// each is a brightness pattern in the palette's grey ramp: black where
// nothing is, white where the light is strongest. The tint gives the colour.
//
// Every routine works out a brightness from 0 to 1 for each pixel of its
// rectangle and turns it into a grey of the palette (Shade below). The
// shapes are smooth glows, which is why they are computed, not gridded.
#include <cmath>

#include "tools/assetgen/canvas.h"

namespace {

constexpr float kPi = 3.14159265f;

// The palette's greys from dark to bright, as the additive glow ramp.
constexpr char kGreyRamp[] = {'k', 'd', 'D', 'H', 'h', 'G', 'i', 'w'};
constexpr int kGreySteps = 8;

// Below this a pixel stays empty: in additive drawing a near-black pixel
// would only add a faint haze around the picture.
constexpr float kDarkest = 0.12f;

// Paints one pixel from a brightness of 0..1 (clamped); empty below kDarkest.
void Shade(assetgen::Canvas& canvas, int px, int py, float brightness) {
    if (brightness < kDarkest) return;
    if (brightness > 1) brightness = 1;
    int step = static_cast<int>(brightness * kGreySteps);
    if (step >= kGreySteps) step = kGreySteps - 1;
    canvas.Put(px, py, assetgen::PaletteColour(kGreyRamp[step]));
}

// The centre of the pixel nearest to a point: a sparkle put there has its
// core on one pixel and comes out white instead of smeared over four.
float PixelCentre(float v) { return std::floor(v) + 0.5f; }

float Gauss(float distance, float width) { return std::exp(-(distance * distance) / (width * width)); }

// Distance of point (px, py) from the segment that starts at the origin and
// runs `length` along the unit direction (dx, dy); `along` receives how far
// along the segment the nearest point lies, 0..1.
float DistanceToRay(float px, float py, float dx, float dy, float length, float* along) {
    float t = (px * dx + py * dy) / length;
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    *along = t;
    const float nx = px - dx * length * t, ny = py - dy * length * t;
    return std::sqrt(nx * nx + ny * ny);
}

// A small four-pointed twinkle: a bright dot with short arms.
float Twinkle(float px, float py, float armLength) {
    const float dot = Gauss(std::sqrt(px * px + py * py), 0.9f);
    const float arms = std::fmax(Gauss(py, 0.45f) * Gauss(px, armLength), Gauss(px, 0.45f) * Gauss(py, armLength));
    return std::fmax(dot, arms * 0.85f);
}

// Shades every pixel of the rectangle (x, y, w, h) from light(px, py), where
// (px, py) is the pixel's centre measured from the point (ox, oy) of the
// rectangle: each routine only says how bright a point is.
template <typename LightAt>
void ShadeEachPixel(assetgen::Canvas& canvas, int x, int y, int w, int h, float ox, float oy, LightAt light) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) Shade(canvas, x + i, y + j, light(i + 0.5f - ox, j + 0.5f - oy));
}

}  // namespace

// The ring (click ripple and firework burst): a thin, dim band with twelve
// bright sparkles on it and a fainter inner circle of sparks, dark in the
// middle and outside. It is even all round because the fireworks spin it.
ASSET_DRAWING(effect_ring) {
    const float radius = w * 0.5f - 4.5f;
    ShadeEachPixel(canvas, x, y, w, h, w * 0.5f, h * 0.5f, [&](float px, float py) {
        float light = 0.4f * Gauss(std::hypot(px, py) - radius, 0.9f);
        for (int k = 0; k < 12; ++k) {
            const float a = k * (2 * kPi / 12);
            const float sx = PixelCentre(std::cos(a) * radius), sy = PixelCentre(std::sin(a) * radius);
            light = std::fmax(light, Twinkle(px - sx, py - sy, 1.5f));
            const float b = a + kPi / 12;
            const float ix = PixelCentre(std::cos(b) * (radius - 4)), iy = PixelCentre(std::sin(b) * (radius - 4));
            light = std::fmax(light, 0.55f * Gauss(std::hypot(px - ix, py - iy), 0.7f));
        }
        return light;
    });
}

// The hit spark of a melee blow: a white starburst, four long rays and four
// short ones around a bright core. The game turns it at random.
ASSET_DRAWING(effect_star) {
    const float longRay = w * 0.5f - 1.5f, shortRay = longRay * 0.55f;
    ShadeEachPixel(canvas, x, y, w, h, w * 0.5f, h * 0.5f, [&](float px, float py) {
        float light = Gauss(std::hypot(px, py), 3.2f);
        for (int k = 0; k < 8; ++k) {
            const float a = k * (kPi / 4);
            const float length = (k % 2 == 0) ? longRay : shortRay;
            float along = 0;
            const float d = DistanceToRay(px, py, std::cos(a), std::sin(a), length, &along);
            // A ray is widest and brightest at the core and thins to a point.
            const float taper = 1 - along;
            light = std::fmax(light, taper * Gauss(d, 0.35f + 1.1f * taper));
        }
        return light;
    });
}

// The impact of magic: a round flash with shards of uneven length flying
// out of it and a few sparks thrown beyond them.
ASSET_DRAWING(effect_impact) {
    // Shards: direction in degrees and length as a share of the longest.
    constexpr float kShards[][2] = {{8, 1.0f},   {47, 0.55f}, {81, 0.85f}, {122, 0.5f}, {158, 1.0f},
                                    {197, 0.7f}, {236, 0.5f}, {268, 0.95f}, {305, 0.6f}, {338, 0.8f}};
    // Sparks beyond the shards: direction in degrees and distance from the centre.
    constexpr float kSparks[][2] = {{28, 12}, {100, 13}, {140, 11}, {215, 13}, {287, 12}, {322, 13}};
    const float longest = w * 0.5f - 4;
    ShadeEachPixel(canvas, x, y, w, h, w * 0.5f, h * 0.5f, [&](float px, float py) {
        float light = Gauss(std::hypot(px, py), 4.0f);
        for (const auto& shard : kShards) {
            const float a = shard[0] * kPi / 180;
            const float dx = std::cos(a), dy = std::sin(a);
            float along = 0;
            const float d = DistanceToRay(px - dx * 3, py - dy * 3, dx, dy, longest * shard[1], &along);
            // Thick near the flash, thinning to a point at the tip.
            light = std::fmax(light, (1 - 0.5f * along) * Gauss(d, 0.9f - 0.5f * along));
        }
        for (const auto& spark : kSparks) {
            const float a = spark[0] * kPi / 180;
            const float sx = PixelCentre(std::cos(a) * spark[1]), sy = PixelCentre(std::sin(a) * spark[1]);
            light = std::fmax(light, 0.7f * Gauss(std::hypot(px - sx, py - sy), 0.7f));
        }
        return light;
    });
}

// A flying ball of light with a trail behind it: the monsters' magic shot
// (args: -1, it flies left) and the heroes' fire bolt (args: 1, flies right).
// Second argument: the flicker frame, 0 or 1; frame 1 swells the ball and
// moves the trail. Third: 1 for a flame (a licking tongue of fire behind
// the ball), 0 for magic (a round ball and a trail of separate sparks).
ASSET_DRAWING(effect_bolt) {
    const int direction = assetgen::ArgInt(args, 0, 1) < 0 ? -1 : 1;
    const int frame = assetgen::ArgInt(args, 1, 0) != 0 ? 1 : 0;
    const bool flame = assetgen::ArgInt(args, 2, 0) != 0;
    // The ball sits toward where it flies; the trail runs back behind it.
    const float headX = w * 0.5f + direction * (w * 0.5f - 4.5f), headY = h * 0.5f;
    const float headRadius = frame == 0 ? 1.9f : 2.3f;
    const float trailLength = w - 6.0f;
    ShadeEachPixel(canvas, x, y, w, h, headX, headY, [&](float px, float py) {
        const float back = -px * direction;  // how far behind the ball
        const float r = std::hypot(px, py);
        float light = Gauss(r, headRadius) * 1.2f + 0.3f * Gauss(r, headRadius * 1.7f);
        if (flame && back > 0 && back < trailLength) {
            // The tongue narrows and waves; the two frames wave opposite ways.
            const float fade = 1 - back / trailLength;
            const float wave = (frame == 0 ? 1 : -1) * 1.2f * std::sin(back * 0.8f) * (1 - fade);
            light = std::fmax(light, 0.95f * fade * Gauss(py - wave, 0.4f + headRadius * fade));
        } else if (!flame) {
            for (int s = 0; s < 3; ++s) {
                const float sx = -direction * (5.0f + s * 2.5f + frame);
                const float sy = ((s + frame) % 2 == 0 ? -1.0f : 1.0f);
                light = std::fmax(light, (0.9f - s * 0.2f) * Twinkle(px - sx, py - sy, 1.0f));
            }
        }
        return light;
    });
}
