/*
 * Parses Unifont .hex text into maps from code point to bitmap, and paints those bitmaps into
 * fixed cells of a canvas. LoadHexFont fills a font, FindGlyph looks a character up in two fonts
 * in order, and the sheet functions draw each glyph and then edge it. Drawing must come before
 * edging, because the edge is worked out from the ink already on the canvas. The two lettering
 * fonts are file-wide pointers, kept apart from the fonts passed to the sheet functions.
 */
#include "tools/assetgen/unifont.h"

#include "platform/glyph_table.h"

#include <cstdio>
#include <fstream>

namespace assetgen {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Borrowed, not owned: the fonts must outlive every later LetteringGlyph call.
const HexFont* gLetteringPreferred = nullptr;
const HexFont* gLetteringFallback = nullptr;

}  // namespace

void SetLetteringFonts(const HexFont* preferred, const HexFont* fallback) {
    gLetteringPreferred = preferred;
    gLetteringFallback = fallback;
}

const HexGlyph* LetteringGlyph(char32_t c) {
    // FindGlyph takes references, so both pointers must be set, even if the first font alone would
    // have the character.
    if (!gLetteringPreferred || !gLetteringFallback) return nullptr;
    return FindGlyph(c, *gLetteringPreferred, *gLetteringFallback);
}

// Adds to whatever font already holds; a code met again replaces the earlier glyph. On a malformed
// line the glyphs of the lines before it stay in font.
bool LoadHexFont(const std::string& path, HexFont& font, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read (the Debian package unifont provides it)";
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t colon = line.find(':');
        const std::string bits = colon == std::string::npos ? "" : line.substr(colon + 1);
        // The length check also protects the row loop below: once ok is false, bits is never
        // indexed.
        bool ok = colon != std::string::npos && colon >= 4 && colon <= 6 && (bits.size() == 32 || bits.size() == 64);
        char32_t code = 0;
        // Testing ok in the loop condition stops at the first bad digit, and the -1 mixed into
        // code is then never stored.
        for (size_t i = 0; ok && i < colon; ++i) {
            const int d = HexDigit(line[i]);
            ok = d >= 0;
            code = code * 16 + static_cast<char32_t>(d);
        }
        HexGlyph glyph;
        glyph.width = bits.size() == 64 ? 16 : 8;
        // One hex digit holds 4 pixels, so a row takes 2 digits at width 8 and 4 at width 16. Row
        // 3 of a 16-wide glyph starts at bits[12].
        const size_t digitsPerRow = static_cast<size_t>(glyph.width / 4);
        for (int row = 0; ok && row < 16; ++row) {
            uint16_t value = 0;
            for (size_t i = 0; ok && i < digitsPerRow; ++i) {
                const int d = HexDigit(bits[row * digitsPerRow + i]);
                ok = d >= 0;
                value = static_cast<uint16_t>(value * 16 + d);
            }
            glyph.rows[row] = value;
        }
        if (!ok) {
            error = path + ":" + std::to_string(lineNumber) + ": not a glyph line CODE:HEX of 8 or 16 columns";
            return false;
        }
        font[code] = glyph;
    }
    return true;
}

// The pointer leads into the map itself, so it holds only while that font keeps the entry.
const HexGlyph* FindGlyph(char32_t c, const HexFont& preferred, const HexFont& fallback) {
    if (auto it = preferred.find(c); it != preferred.end()) return &it->second;
    if (auto it = fallback.find(c); it != fallback.end()) return &it->second;
    return nullptr;
}

void DrawGlyphCell(Canvas& canvas, int x, int y, const HexGlyph& glyph, Rgb colour) {
    // Half-width glyphs are centred so that every glyph of a line, narrow or
    // wide, takes the same 16-texel cell.
    const int left = x + (16 - glyph.width) / 2;
    // Only set pixels are written; the rest of the cell keeps what it had.
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < glyph.width; ++column)
            if (glyph.Pixel(column, row)) canvas.Put(left + column, y + row, colour);
}

// Only texels of this cell: its neighbours are other glyphs, and the game
// draws a glyph from its own cell alone.
static void EdgeCell(Canvas& canvas, int x, int y, int width, int height, Rgb ink, Rgb edge) {
    // The bounds are tested before Get, so a neighbouring glyph's ink is never taken for this
    // cell's.
    auto inked = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < width && row < height && canvas.Get(x + column, y + row) == ink;
    };
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Edge texels are written while the scan still reads the canvas. This works because
            // they differ from ink; with edge equal to ink, each new texel would count as ink and
            // the edge would spread.
            if (canvas.Get(x + column, y + row) != kTransparent) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) touches |= inked(column + dx, row + dy);
            if (touches) canvas.Put(x + column, y + row, edge);
        }
    }
}

void EdgeGlyphCell(Canvas& canvas, int x, int y, Rgb ink, Rgb edge) { EdgeCell(canvas, x, y, 16, 16, ink, edge); }

bool DrawLatinSheet(const HexFont& preferred, const HexFont& fallback, Canvas& sheet, std::string& error) {
    sheet = Canvas{};
    const Rgb white{255, 255, 255};
    const Rgb edge = PaletteColour('k');
    for (int k = 0; k < kLatinSheetGlyphs; ++k) {
        const char32_t c = static_cast<char32_t>(0x20 + k);
        // Unifont's own Latin letters first: the Japanese file's are JIS-styled.
        const HexGlyph* glyph = FindGlyph(c, fallback, preferred);
        if (!glyph || glyph->width != 8) {
            char text[96];
            std::snprintf(text, sizeof text, "the half-width glyph of U+%04X is in neither Unifont file",
                          static_cast<unsigned>(c));
            error = text;
            return false;
        }
        // 'A' is 0x41, so k is 33 and its cell starts at (8, 16).
        const int x = 8 * (k % 32), y = 16 * (k / 32);
        for (int row = 0; row < 16; ++row)
            for (int column = 0; column < 8; ++column)
                if (glyph->Pixel(column, row)) sheet.Put(x + column, y + row, white);
        EdgeCell(sheet, x, y, 8, 16, white, edge);
    }
    return true;
}

bool DrawGlyphSheets(const HexFont& preferred, const HexFont& fallback, Canvas& sheet0, Canvas& sheet1,
                     std::string& error) {
    // Both sheets are cleared first, so a failure part-way leaves them partly drawn.
    sheet0 = Canvas{};
    sheet1 = Canvas{};
    const Rgb white{255, 255, 255};
    const Rgb edge = PaletteColour('k');
    for (int g = 0; g < kDrawnGlyphCount; ++g) {
        const char32_t c = GlyphChar(g);
        const HexGlyph* glyph = FindGlyph(c, preferred, fallback);
        if (!glyph) {
            char text[96];
            std::snprintf(text, sizeof text, "glyph %d (U+%04X) is in neither Unifont file", g,
                          static_cast<unsigned>(c));
            error = text;
            return false;
        }
        // A sheet is 16 by 16 cells. Glyph 300 is cell 44 of sheet1, in column 12 and row 2, at
        // texel (192, 32).
        const int cell = g % 256;
        Canvas& sheet = g < 256 ? sheet0 : sheet1;
        DrawGlyphCell(sheet, 16 * (cell % 16), 16 * (cell / 16), *glyph, white);
        EdgeGlyphCell(sheet, 16 * (cell % 16), 16 * (cell / 16), white, edge);
    }
    return true;
}

}  // namespace assetgen
