// Tinted rectangles, the full-screen fade and the digit counters, all drawn
// from texture slot 0 ("texture/system.bmp").
#include "platform/widgets.h"

#include "platform/graphics.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"

namespace {

constexpr int kWhiteTexel = 9;  // texel (9, 9) of the sheet is opaque white
constexpr int kMaxShownValue = 99999999;
constexpr int kMaxDigits = 8;

// One shared counter: a fade starts from 0 only because the previous one
// reset it when it finished.
int fadeCounter = 0;

struct DigitStyle {
    int cellWidth, cellHeight;
    int row;  // texel y of the digit row
    float scale;
    int advance;  // logical pixels between digits; narrower than the cell
};

constexpr DigitStyle kDigitStyles[] = {
    {16, 16, 16, 1, 6},
    {24, 40, 216, 1, 20},
    {16, 16, 16, 2, 12},
};

}  // namespace

void FillRect(int x, int y, int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a, uint8_t blend) {
    DrawSprite(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height), 0,
               SystemSlot, Argb(a, r, g, b), kWhiteTexel, kWhiteTexel, 1, 1, blend, 0);
}

bool Fade(uint8_t r, uint8_t g, uint8_t b, int step, bool reverse) {
    const int alpha = reverse ? 255 - fadeCounter % 256 : fadeCounter % 256;
    FillRect(0, 0, 480, 320, r, g, b, static_cast<uint8_t>(alpha), 0);
    fadeCounter += step;
    if (fadeCounter > 255) {
        fadeCounter = 0;
        return true;
    }
    return false;
}

int DrawNumber(float x, float y, int value, int align, int style) {
    // Callers pass counts, prices and gold; a negative value has no digits.
    if (value < 0 || style < 0 || style > 2) return 0;
    if (value > kMaxShownValue) value = kMaxShownValue;
    int digits[kMaxDigits];  // most significant first
    int n = 0;
    for (int rest = value, k = kMaxDigits - 1; k >= 0; --k) {
        digits[k] = rest % 10;
        rest /= 10;
        ++n;
        if (rest == 0) break;
    }
    const int* first = digits + (kMaxDigits - n);
    const DigitStyle& s = kDigitStyles[style];
    for (int k = 0; k < n; ++k) {
        float at;
        switch (align) {
            case 0: at = x - static_cast<float>((n - 1 - k) * s.advance); break;
            case 1: at = x - static_cast<float>(n * (s.advance / 2)) + static_cast<float>(k * s.advance); break;
            case 2: at = x + static_cast<float>(k * s.advance); break;
            default: return n;  // an unknown alignment draws nothing
        }
        DrawSprite(at, y, s.scale, s.scale, 0, SystemSlot, 0xFFFFFFFFu, first[k] * s.cellWidth, s.row,
                   s.cellWidth, s.cellHeight, 0, 0);
    }
    return n;
}

void ResetFade() { fadeCounter = 0; }

void HashFadeCounter(StateHash& hash) { hash.Int(fadeCounter); }
