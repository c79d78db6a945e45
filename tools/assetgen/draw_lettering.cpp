// Lettering for pictures that carry words (the logo, the credits, banners):
// GNU Unifont's glyphs, scaled up and made bold, and a gold finish for them.
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/unifont.h"

#include <string>
#include <vector>

namespace {

// The characters of a UTF-8 text; a malformed byte is reported and skipped.
std::vector<char32_t> DecodeUtf8(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            assetgen::DrawingError("the text is not UTF-8");
            return out;
        }
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Whether texel (px, py) inside the rectangle holds the mask colour.
struct Mask {
    const assetgen::Canvas& canvas;
    int x, y, w, h;
    assetgen::Rgb colour;
    bool operator()(int px, int py) const {
        return px >= x && py >= y && px < x + w && py < y + h && canvas.Get(px, py) == colour;
    }
};

}  // namespace

// Writes a line of text, centred across the rectangle and starting at its
// top (below the edge), each glyph pixel a SCALE x SCALE block and widened
// by one block to the right, the way bold type is made from a thin face.
//   draw lettering X Y W H SCALE FILL EDGE TEXT...
// FILL is a palette colour; EDGE a palette colour for a one-texel edge all
// round the letters, or '.' for none. The words of TEXT are joined by single
// blanks. A text that does not fit the rectangle is an error.
ASSET_DRAWING(lettering) {
    if (args.size() < 4) {
        assetgen::DrawingError("expected: draw lettering X Y W H SCALE FILL EDGE TEXT...");
        return;
    }
    const int scale = assetgen::ArgInt(args, 0, 1);
    if (scale < 1 || scale > 8) {
        assetgen::DrawingError("SCALE must be 1 to 8");
        return;
    }
    const assetgen::Rgb fill = assetgen::ArgColour(args, 1, 'w');
    const bool edged = args[2] != ".";
    const assetgen::Rgb edge = edged ? assetgen::ArgColour(args, 2, 'k') : assetgen::kTransparent;
    std::string text = args[3];
    for (size_t i = 4; i < args.size(); ++i) text += " " + args[i];

    std::vector<const assetgen::HexGlyph*> glyphs;
    int width = 0;
    for (char32_t c : DecodeUtf8(text)) {
        const assetgen::HexGlyph* glyph = assetgen::LetteringGlyph(c);
        if (!glyph) {
            assetgen::DrawingError("no Unifont glyph for U+" + std::to_string(static_cast<unsigned>(c)));
            return;
        }
        glyphs.push_back(glyph);
        width += (glyph->width + 1) * scale;  // one more column for the bold stroke
    }
    const int margin = edged ? 1 : 0;
    if (width + 2 * margin > w || 16 * scale + 2 * margin > h) {
        assetgen::DrawingError("\"" + text + "\" is " + std::to_string(width + 2 * margin) + "x" +
                               std::to_string(16 * scale + 2 * margin) + " texels and does not fit");
        return;
    }

    // Paint the letters into a mask first, so the edge goes round the whole line.
    std::vector<char> ink(static_cast<size_t>(w) * h, 0);
    int pen = x + (w - width) / 2;
    const int top = y + margin;
    for (const assetgen::HexGlyph* glyph : glyphs) {
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < glyph->width; ++column) {
                if (!glyph->Pixel(column, row)) continue;
                for (int bold = 0; bold < 2; ++bold)
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            const int px = pen + (column + bold) * scale + dx - x, py = top + row * scale + dy - y;
                            ink[static_cast<size_t>(py) * w + px] = 1;
                        }
            }
        }
        pen += (glyph->width + 1) * scale;
    }
    auto inked = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < w && py < h && ink[static_cast<size_t>(py) * w + px];
    };
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            if (inked(px, py)) {
                canvas.Put(x + px, y + py, fill);
                continue;
            }
            if (!edged) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near |= inked(px + dx, py + dy);
            if (near) canvas.Put(x + px, y + py, edge);
        }
    }
}

// Turns flat lettering into gold: the letters are drawn in one mask colour
// (a grid, or `lettering` without an edge); this shades them with light from
// the top left, gives them a dark edge and lays a plum shadow to the lower
// right. Other pictures in the rectangle stay as they are, apart from the
// edge where a letter touches them; the shadow falls only on empty texels.
//   draw gold_shade X Y W H MASK TOP BOTTOM
// MASK is the letters' colour; between the texel rows TOP and BOTTOM (the
// lowercase letters' top and baseline) the gold turns to amber.
ASSET_DRAWING(gold_shade) {
    if (args.size() != 3) {
        assetgen::DrawingError("expected: draw gold_shade X Y W H MASK TOP BOTTOM");
        return;
    }
    const assetgen::Rgb maskColour = assetgen::ArgColour(args, 0, 'l');
    const int top = assetgen::ArgInt(args, 1, y);
    const int bottom = assetgen::ArgInt(args, 2, y + h);
    if (bottom <= top) {
        assetgen::DrawingError("BOTTOM must lie below TOP");
        return;
    }
    const assetgen::Canvas before = canvas;
    const Mask in{before, x, y, w, h, maskColour};
    const assetgen::Rgb white = assetgen::PaletteColour('w'), gold = assetgen::PaletteColour('y'),
                        amber = assetgen::PaletteColour('o'), brown = assetgen::PaletteColour('n'),
                        ink = assetgen::PaletteColour('k'), shadow = assetgen::PaletteColour('p');

    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            if (in(px, py)) {
                // Gold above the middle of the band, amber below, with a
                // dithered row between them.
                const int f = (py - top) * 100 / (bottom - top);
                const bool upper = f < 45 || (f < 55 && (px + py) % 2 == 0);
                assetgen::Rgb c = upper ? gold : amber;
                if (!in(px, py - 1)) c = upper ? white : gold;        // lit from above
                else if (!in(px, py + 1)) c = upper ? amber : brown;  // underside in shade
                else if (!in(px - 1, py) && !upper) c = gold;         // a rim of light on the left
                else if (!in(px + 1, py)) c = upper ? amber : brown;  // right side in shade
                canvas.Put(px, py, c);
                continue;
            }
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) edge |= in(px + dx, py + dy);
            if (edge) {
                canvas.Put(px, py, ink);
            } else if (before.Get(px, py) == assetgen::kTransparent &&
                       (in(px - 2, py - 2) || in(px - 1, py - 2) || in(px - 2, py - 1))) {
                canvas.Put(px, py, shadow);
            }
        }
    }
}
