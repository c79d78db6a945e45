// GNU Unifont's .hex glyphs ("CODE:HEX", 16 rows of 8 or 16 pixels) and the
// two glyph sheets drawn from them.
#pragma once

#include "tools/assetgen/canvas.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace assetgen {

struct HexGlyph {
    int width = 0;        // 8 or 16
    uint16_t rows[16]{};  // top to bottom; bit (width - 1 - x) is pixel x
    bool Pixel(int x, int y) const { return (rows[y] >> (width - 1 - x)) & 1; }
};

using HexFont = std::unordered_map<char32_t, HexGlyph>;

// Reads a whole .hex file; a malformed line is an error naming file and line.
bool LoadHexFont(const std::string& path, HexFont& font, std::string& error);

// The glyph of a character from the first font that has it, or nullptr.
const HexGlyph* FindGlyph(char32_t c, const HexFont& preferred, const HexFont& fallback);

// Draws glyph g of platform/glyph_table.h, white on transparent, into the
// 16x16 cell whose top-left texel is (x, y): 8-wide glyphs sit 4 texels in.
void DrawGlyphCell(Canvas& canvas, int x, int y, const HexGlyph& glyph, Rgb colour);

// Rings the ink of the 16x16 cell at (x, y) with a one-texel edge: every
// transparent texel of the cell that touches an ink texel, at a side or a
// corner, takes the edge colour.
void EdgeGlyphCell(Canvas& canvas, int x, int y, Rgb ink, Rgb edge);

// The fonts drawing routines letter with (the `lettering` routine): set by
// the generator once it has read Unifont. LetteringGlyph gives nullptr for a
// character in neither font, or before the fonts are set.
void SetLetteringFonts(const HexFont* preferred, const HexFont* fallback);
const HexGlyph* LetteringGlyph(char32_t c);

// Fills uuefont00 (glyphs 0..255) and uuefont01 (256..495; its row 15 stays
// empty): each glyph white, edged in the palette's darkest colour, so that
// text keeps its shape over bright pictures whatever colour the game tints it.
// A character in neither font is an error.
bool DrawGlyphSheets(const HexFont& preferred, const HexFont& fallback, Canvas& sheet0, Canvas& sheet1,
                     std::string& error);

// Fills latin (texture slot 10): the 95 printable ASCII characters, 8x16
// texels each, 32 to a row, white and edged as the Japanese glyphs are;
// character c at (8 * ((c - 32) % 32), 16 * ((c - 32) / 32)).
inline constexpr int kLatinSheetGlyphs = 95;
bool DrawLatinSheet(const HexFont& preferred, const HexFont& fallback, Canvas& sheet, std::string& error);

}  // namespace assetgen
