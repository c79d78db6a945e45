// A plain RGB picture of any size for review pictures (contact sheets,
// sound plots): pixels, blending, Unifont labels, boxes, and PNG output.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/unifont.h"

namespace assetgen {

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    // Out-of-range writes are ignored.
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    Rgb Get(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Rgb Mix(Rgb a, Rgb b, int alpha);  // alpha of b, 0..255

// Draws ASCII text with Unifont's 8x16 glyphs; returns the width drawn.
int DrawText(Image& image, int x, int y, const std::string& text, Rgb ink, const HexFont& font,
             int maxWidth = 1 << 20);

void DrawBox(Image& image, int x, int y, int w, int h, Rgb colour, int thickness);

bool WritePng(const std::string& path, const Image& image);

}  // namespace assetgen
