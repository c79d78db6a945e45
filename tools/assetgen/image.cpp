/*
 * Puts text and frames on review pictures and saves them as PNG. DrawText and DrawBox write
 * through Image::Put, which drops pixels outside the picture, so a label or box may overhang an
 * edge. WritePng flattens the pixels into packed RGB bytes for stb.
 */
#include "tools/assetgen/image.h"

#include <cstdint>

// Kept to this file, so that programs linking other copies of stb stay whole.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace assetgen {

// The two weights add up to 255, so alpha 0 gives exactly a and 255 exactly b.
Rgb Mix(Rgb a, Rgb b, int alpha) {
    auto m = [alpha](uint8_t p, uint8_t q) { return static_cast<uint8_t>((p * (255 - alpha) + q * alpha) / 255); };
    return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

int DrawText(Image& image, int x, int y, const std::string& text, Rgb ink, const HexFont& font, int maxWidth) {
    int pen = 0;
    for (char c : text) {
        // Without the step through unsigned char, a byte above 127 could sign-extend into a huge
        // code point.
        auto it = font.find(static_cast<char32_t>(static_cast<unsigned char>(c)));
        if (it == font.end()) continue;
        const HexGlyph& glyph = it->second;
        // Glyphs are not cut: with maxWidth 20, two 8-wide ones fit and a third ends the text at
        // 16.
        if (pen + glyph.width > maxWidth) break;
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < glyph.width; ++column)
                if (glyph.Pixel(column, row)) image.Put(x + pen + column, y + row, ink);
        pen += glyph.width;
    }
    return pen;
}

// The frame grows inward, so w by h stays its outer size.
void DrawBox(Image& image, int x, int y, int w, int h, Rgb colour, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        for (int i = x; i < x + w; ++i) {
            image.Put(i, y + t, colour);
            image.Put(i, y + h - 1 - t, colour);
        }
        for (int j = y; j < y + h; ++j) {
            image.Put(x + t, j, colour);
            image.Put(x + w - 1 - t, j, colour);
        }
    }
}

bool WritePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> bytes;
    bytes.reserve(image.pixels.size() * 3);
    for (const Rgb& c : image.pixels) {
        bytes.push_back(c.r);
        bytes.push_back(c.g);
        bytes.push_back(c.b);
    }
    return stbi_write_png(path.c_str(), image.width, image.height, 3, bytes.data(), image.width * 3) != 0;
}

}  // namespace assetgen
