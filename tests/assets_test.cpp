// The bitmaps the build writes into texture/, loaded as the game loads them,
// and the generator's .pic reader, bitmap writer and glyph sheets.
#include "platform/glyph_table.h"
#include "platform/graphics.h"
#include "tools/assetgen/bmp.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/inventory.h"
#include "tools/assetgen/pic.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/unifont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::Rgb;

// ---------------------------------------------------------------------------
// The built bitmaps

std::string TexturePath(const char* sheet) { return std::string("texture/") + sheet + ".bmp"; }

// Loads the sheet into its own slot through the game's loader.
const uint32_t* LoadSheet(const assetgen::SheetDef& sheet) {
    // Null means that graphics did not start or that the slot gave no pixels; callers check for it
    // before reading a texel.
    if (!InitGraphics()) return nullptr;
    const std::string path = TexturePath(sheet.name);
    LoadTexture(path.c_str(), sheet.slot);
    return LockTexturePixels(sheet.slot);
}

// Rows follow each other without padding, so (2, 1) is word kTextureSize + 2. Both coordinates
// must lie in 0 to kTextureSize - 1; a larger x would read from a following row.
uint32_t Texel(const uint32_t* pixels, int x, int y) { return pixels[y * kTextureSize + x]; }

// The parameter is one sheet definition, so each TEST_P of this suite runs once per entry of
// kSheets.
class SheetTest : public testing::TestWithParam<assetgen::SheetDef> {};

// The sheet name becomes the last part of the test name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique.
std::string SheetName(const testing::TestParamInfo<assetgen::SheetDef>& info) { return info.param.name; }

}  // namespace

namespace assetgen {
// Names the sheet in test listings instead of dumping its bytes.
void PrintTo(const SheetDef& sheet, std::ostream* out) { *out << sheet.name; }
}  // namespace assetgen

namespace {

// Test names come out as Textures/SheetTest.<test>/<sheet>, which lets a filter pick a single
// sheet.
INSTANTIATE_TEST_SUITE_P(Textures, SheetTest, testing::ValuesIn(assetgen::kSheets), SheetName);

// Bitmap header fields are little-endian, so the value is put together byte by byte: 00 01 00 00
// gives 256. The top byte is made unsigned before its shift, because as an int it could run into
// the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The header is checked in the file itself before the loader is tried, so a wrong field is
// reported by its value and not just as a refused picture.
TEST_P(SheetTest, IsA256Square24BitUncompressedBottomUpBitmap) {
    std::ifstream in(TexturePath(GetParam().name), std::ios::binary);
    ASSERT_TRUE(in) << TexturePath(GetParam().name) << " was not built";
    // 54 bytes are the 14-byte file header and the 40-byte info header; the pixels follow
    // directly.
    unsigned char head[54] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    ASSERT_EQ(in.gcount(), 54);
    in.seekg(0, std::ios::end);
    EXPECT_EQ(head[0], 'B');
    EXPECT_EQ(head[1], 'M');
    EXPECT_EQ(Le32(head + 18), 256u);                 // width
    EXPECT_EQ(Le32(head + 22), 256u);                 // height, positive: bottom-up
    EXPECT_EQ(head[28] | head[29] << 8, 24);          // bits per pixel
    EXPECT_EQ(Le32(head + 30), 0u);                   // uncompressed
    // tellg gives the file length because the stream was moved to its end above. A row of 256
    // texels takes 768 bytes, already a multiple of four, so the format adds no row padding and
    // the total is 196662.
    EXPECT_EQ(static_cast<long>(in.tellg()), 54 + 256 * 256 * 3);
    EXPECT_NE(LoadSheet(GetParam()), nullptr) << "the game's loader refused it";
}

// Every cell the game draws holds a picture; the cells that must stay empty are.
TEST_P(SheetTest, InventoryCellsHoldTheirPicturesAndEmptyCellsStayEmpty) {
    const uint32_t* pixels = LoadSheet(GetParam());
    ASSERT_NE(pixels, nullptr);
    // Bad cells are gathered as text and compared with an empty string after the loop, so one run
    // lists them together instead of stopping at the first.
    std::string missing, spoiled;
    for (int i = 0; i < assetgen::kInventoryCount; ++i) {
        const assetgen::InventoryCell& cell = assetgen::kInventory[i];
        // A MayHold cell is right with or without a picture, so it is skipped along with the cells
        // of other sheets.
        if (std::strcmp(cell.sheet, GetParam().name) != 0 || cell.rule == assetgen::CellRule::MayHold) continue;
        int opaque = 0;
        // Any non-zero word counts. One such texel satisfies a MustHold cell, and one is enough to
        // spoil a MustStayEmpty cell.
        for (int y = cell.y; y < cell.y + cell.h; ++y)
            for (int x = cell.x; x < cell.x + cell.w; ++x) opaque += Texel(pixels, x, y) != 0;
        const std::string where = std::string(cell.name) + " (" + std::to_string(cell.x) + "," +
                                  std::to_string(cell.y) + ")\n  ";
        if (cell.rule == assetgen::CellRule::MustHold && opaque == 0) missing += where;
        if (cell.rule == assetgen::CellRule::MustStayEmpty && opaque != 0) spoiled += where;
    }
    EXPECT_EQ(missing, "") << "cells without a picture in " << GetParam().name;
    EXPECT_EQ(spoiled, "") << "cells that must stay empty in " << GetParam().name;
}

// One palette for every picture: each opaque texel is a palette colour.
TEST_P(SheetTest, EveryOpaqueTexelIsAPaletteColour) {
    std::string text, error;
    // IsPaletteColour takes nothing but a colour, so the palette has to be loaded before the first
    // texel is judged.
    ASSERT_TRUE(assetgen::ReadTextFile(QUORVATH_SOURCE_DIR "/assets/palette.txt", text));
    ASSERT_TRUE(assetgen::LoadPalette(text, "palette.txt", error)) << error;
    const uint32_t* pixels = LoadSheet(GetParam());
    ASSERT_NE(pixels, nullptr);
    int strays = 0;
    std::string first;
    for (int y = 0; y < kTextureSize; ++y) {
        for (int x = 0; x < kTextureSize; ++x) {
            const uint32_t word = Texel(pixels, x, y);
            // A zero word is a transparent texel and needs no palette entry.
            if (word == 0) continue;
            // The word is laid out as alpha, red, green, blue. 0xFF222034 gives red 0x22, green
            // 0x20 and blue 0x34, since each cast keeps the lowest eight bits of the shifted word.
            const Rgb c{static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
            // A partly transparent texel is a stray even if its colour is in the palette: a
            // non-zero word must have alpha 0xFF.
            if ((word >> 24) != 0xFF || !assetgen::IsPaletteColour(c)) {
                // The counter is read before it is raised, so only the first stray records its
                // position.
                if (strays++ == 0) first = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            }
        }
    }
    EXPECT_EQ(strays, 0) << "texels outside the palette, the first at " << first;
}

TEST(SystemSheet, TheTexelFillRectStretchesIsOpaqueWhite) {
    const uint32_t* pixels = LoadSheet(assetgen::kSheets[0]);
    ASSERT_NE(pixels, nullptr);
    // The comparison takes in the alpha byte, so a white that is not fully opaque fails too.
    EXPECT_EQ(Texel(pixels, 9, 9), 0xFFFFFFFFu);
}

// The monster sheet is outlined at boot: an outline needs a free texel inside
// the cell on every side, or it spills into the neighbouring monster.
TEST(EnemySheet, MonsterFramesKeepATransparentMarginAtTheirCellEdges) {
    const uint32_t* pixels = LoadSheet(assetgen::kSheets[8]);
    ASSERT_NE(pixels, nullptr);
    // The index depends on the order of kSheets. The name check makes a reordered table fail here
    // instead of testing some other sheet.
    ASSERT_STREQ(assetgen::kSheets[8].name, "enemy");
    std::string touching;
    for (int i = 0; i < assetgen::kInventoryCount; ++i) {
        const assetgen::InventoryCell& cell = assetgen::kInventory[i];
        // The cell's rule plays no part: an empty cell passes because none of its edge texels is
        // set.
        if (std::strcmp(cell.sheet, "enemy") != 0) continue;
        bool edge = false;
        // This loop walks the top and bottom rows, the next one the left and right columns.
        // Corners are read twice, which does no harm because the results are only or-ed together.
        for (int k = 0; k < cell.w; ++k)
            edge |= Texel(pixels, cell.x + k, cell.y) != 0 || Texel(pixels, cell.x + k, cell.y + cell.h - 1) != 0;
        for (int k = 0; k < cell.h; ++k)
            edge |= Texel(pixels, cell.x, cell.y + k) != 0 || Texel(pixels, cell.x + cell.w - 1, cell.y + k) != 0;
        if (edge) touching += std::string(cell.name) + "\n  ";
    }
    EXPECT_EQ(touching, "") << "monster frames drawn up to their cell edge";
}

// The title draws the logo cell at scale 2 from x = 0, so only its texels 0
// to 239 reach the 480-wide screen; the picture is centred on texel 120.
TEST(LogoSheet, TheLogoIsCentredOnTheHalfOfTheCellThatIsOnScreen) {
    const uint32_t* pixels = LoadSheet(assetgen::kSheets[7]);
    ASSERT_NE(pixels, nullptr);
    ASSERT_STREQ(assetgen::kSheets[7].name, "logo");
    // The ends start the wrong way round so that the first opaque texel sets both. If there is
    // none, right stays at -1 and the assertion after the loop stops the test.
    int left = kTextureSize, right = -1;
    // Rows 128 to 191 are the logo cell. The scan runs over all columns and not just the first
    // 240, so that artwork beyond texel 239 is found and reported.
    for (int y = 128; y < 192; ++y)
        for (int x = 0; x < kTextureSize; ++x)
            if (Texel(pixels, x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the logo cell is empty";
    EXPECT_LE(right, 239) << "part of the logo lies off screen";
    // Ends at 20 and 219 give a middle of 119.5, within the allowed 2 texels of 120. Dividing by
    // 2.0 keeps the half.
    EXPECT_NEAR((left + right) / 2.0, 120.0, 2.0) << "the logo spans texels " << left << " to " << right;
}

// ---------------------------------------------------------------------------
// Glyph sheets, checked against Unifont read here on its own

// The rows of one code point as 16 strings of '#' and '.', or empty.
std::vector<std::string> HexRows(const char* path, char32_t code) {
    char key[16];
    // U'A' gives "0041:". The colon belongs to the key so that it cannot match a longer code that
    // begins with the same digits.
    std::snprintf(key, sizeof key, "%04X:", static_cast<unsigned>(code));
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // With position 0, rfind can match only at the start of the line, so equal digits inside a
        // glyph's bitmap are ignored.
        if (line.rfind(key, 0) != 0) continue;
        const std::string hex = line.substr(std::strlen(key));
        const size_t width = hex.size() / 4;  // 32 digits: 8 wide; 64 digits: 16 wide
        std::vector<std::string> rows;
        for (size_t row = 0; row < 16; ++row) {
            // One hex digit holds four pixels, so a row takes width / 4 digits. In an 8-wide glyph
            // row 3 starts at digit 3 * 8 / 4 = 6 and takes digits 6 and 7.
            const unsigned long bits = std::stoul(hex.substr(row * width / 4, width / 4), nullptr, 16);
            std::string text;
            // The highest bit is the leftmost pixel: 0x18 in an 8-wide row gives "...##...".
            for (size_t x = 0; x < width; ++x) text += (bits >> (width - 1 - x)) & 1 ? '#' : '.';
            rows.push_back(text);
        }
        return rows;
    }
    return {};
}

// Each glyph is its Unifont character in white, ringed inside its own cell by
// a one-texel edge of the palette's darkest colour (ink, 222034), so that a
// line stays readable over bright pictures whatever colour it is tinted.
TEST(GlyphSheets, EveryGlyphCellIsItsUnifontCharacterCentredInWhiteAndEdged) {
    ASSERT_TRUE(InitGraphics());
    LoadTexture("texture/uuefont00.bmp", 4);
    LoadTexture("texture/uuefont01.bmp", 5);
    const uint32_t* sheets[2] = {LockTexturePixels(4), LockTexturePixels(5)};
    ASSERT_NE(sheets[0], nullptr);
    ASSERT_NE(sheets[1], nullptr);

    // Read each file once into a map of the characters we need.
    std::map<char32_t, std::vector<std::string>> wanted;
    // Indexing the map creates an empty entry, and that entry is what marks a character as needed
    // while the files are read. Characters used by several glyphs share one.
    for (int g = 0; g < kDrawnGlyphCount; ++g) wanted[GlyphChar(g)];
    for (const char* path : {QUORVATH_UNIFONT_HEX, QUORVATH_UNIFONT_JP_HEX}) {  // the Japanese file wins
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        std::string line;
        while (std::getline(in, line)) {
            const size_t colon = line.find(':');
            // A line without a colon has no code point to convert and is passed over.
            if (colon == std::string::npos) continue;
            const auto code = static_cast<char32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
            // The entry is replaced and not added to, so it holds one hex string however many
            // files have the character, and the file read last decides. A character found in
            // neither file keeps its empty entry and fails the size check below.
            if (wanted.count(code)) wanted[code] = {line.substr(colon + 1)};
        }
    }

    int wrongCells = 0;
    std::string firstWrong;
    for (int g = 0; g < kDrawnGlyphCount; ++g) {
        const std::vector<std::string>& entry = wanted[GlyphChar(g)];
        ASSERT_EQ(entry.size(), 1u) << "glyph " << g << " is in neither Unifont file";
        const std::string& hex = entry[0];
        const int width = static_cast<int>(hex.size()) / 4;
        // A sheet holds 256 cells, 16 to a row. Glyph 275 is cell 19 of sheets[1], at cellX 48 and
        // cellY 16. With two sheets, glyph numbers must stay below 512.
        const uint32_t* pixels = sheets[g / 256];
        const int cellX = 16 * (g % 256 % 16), cellY = 16 * (g % 256 / 16);
        // An 8-wide glyph starts 4 texels into its cell, a 16-wide one at its left edge.
        const int left = (16 - width) / 2;
        bool ink[16][16] = {};
        for (int y = 0; y < 16; ++y) {
            const unsigned long bits = std::stoul(hex.substr(y * width / 4, width / 4), nullptr, 16);
            for (int x = 0; x < 16; ++x) {
                const int column = x - left;
                // The range test has to come before the shift: it makes the texels beside a narrow
                // glyph blank and keeps the shift count between 0 and width - 1.
                ink[y][x] = column >= 0 && column < width && ((bits >> (width - 1 - column)) & 1);
            }
        }
        bool same = true;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Looks at the texel itself and its eight neighbours, diagonals included.
                // Neighbours beyond the 16x16 cell count as blank, so what is expected of one
                // glyph never depends on the glyph beside it.
                bool touchesInk = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        touchesInk |= y + dy >= 0 && y + dy < 16 && x + dx >= 0 && x + dx < 16 && ink[y + dy][x + dx];
                // Ink is decided first because an ink texel also touches ink; asked the other way
                // round, the whole letter would be expected in the edge colour.
                const uint32_t expected = ink[y][x] ? 0xFFFFFFFFu : touchesInk ? 0xFF222034u : 0u;
                same &= Texel(pixels, cellX + x, cellY + y) == expected;
            }
        }
        // Cells are counted here, not texels. The && keeps the counter from moving for a cell that
        // matches.
        if (!same && wrongCells++ == 0) firstWrong = std::to_string(g);
    }
    EXPECT_EQ(wrongCells, 0) << "glyph cells that differ from Unifont, the first is glyph " << firstWrong;
}

TEST(GlyphSheets, HalfWidthGlyphsSitFourTexelsIn) {
    // The game's glyphs are all 16 wide in the Japanese file, so the rule for
    // narrow ones is checked on an 8-wide Latin letter.
    const std::vector<std::string> rows = HexRows(QUORVATH_UNIFONT_HEX, U'A');
    ASSERT_EQ(rows.size(), 16u);
    ASSERT_EQ(rows[0].size(), 8u);
    // The glyph is filled in by hand from the rows above instead of going through LoadHexFont, so
    // a failure here points at the drawing and not at the font reader.
    assetgen::HexGlyph glyph;
    glyph.width = 8;
    // An 8-wide row keeps its leftmost pixel in bit 7: column 0 sets 0x80 and column 7 sets 0x01.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y][x] == '#') glyph.rows[y] |= static_cast<uint16_t>(1 << (7 - x));
    // A Canvas carries the texels of a whole sheet inside the object, so it is kept on the heap
    // and off the test's stack.
    auto canvas = std::make_unique<Canvas>();
    // The cell stands at (32, 16) and not at the origin, so drawing that ignored its position
    // would fail.
    assetgen::DrawGlyphCell(*canvas, 32, 16, glyph, Rgb{255, 255, 255});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The letter fills columns 4 to 11, and x - 4 is read only inside that range.
            // Elsewhere a texel just has to differ from white, so the edge colour is left to the
            // test above.
            const bool ink = x >= 4 && x < 12 && rows[y][x - 4] == '#';
            EXPECT_EQ(canvas->Get(32 + x, 16 + y) == (Rgb{255, 255, 255}), ink) << "texel " << x << "," << y;
        }
    }
}

// With two empty fonts the very first glyph is already missing, so the message must name glyph 0
// together with its character.
TEST(GlyphSheets, ACharacterInNeitherFontIsAnError) {
    assetgen::HexFont empty;
    auto sheet0 = std::make_unique<Canvas>();
    auto sheet1 = std::make_unique<Canvas>();
    std::string error;
    EXPECT_FALSE(assetgen::DrawGlyphSheets(empty, empty, *sheet0, *sheet1, error));
    EXPECT_NE(error.find("glyph 0 (U+3042)"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// The .pic reader

class PicTest : public testing::Test {
protected:
    // The loaded palette is shared by the whole program, and the Palette test further down leaves
    // one of two colours behind. Each test therefore loads the real palette again, and gets a new
    // canvas so that no texel carries over from another test.
    void SetUp() override {
        std::string text, error;
        ASSERT_TRUE(assetgen::ReadTextFile(QUORVATH_SOURCE_DIR "/assets/palette.txt", text));
        ASSERT_TRUE(assetgen::LoadPalette(text, "palette.txt", error)) << error;
        canvas = std::make_unique<Canvas>();
    }
    // The text is handed over as if it came from a file called cell.pic, which is the name the
    // expected messages carry. After a failure the reason is in `error`.
    bool Apply(const std::string& pic) { return assetgen::ApplyPic(pic, "cell.pic", *canvas, error); }
    Rgb At(int x, int y) const { return canvas->Get(x, y); }
    static Rgb C(char name) { return assetgen::PaletteColour(name); }

    std::unique_ptr<Canvas> canvas;
    std::string error;
};

// A routine that does three things a routine must not get away with.
ASSET_DRAWING(test_paints_outside) {
    canvas.Put(x - 1, y, assetgen::PaletteColour('w'));  // left of its rectangle
    // This texel is inside the rectangle, so the test can tell that the valid part of the work is
    // kept while the Put before it is dropped.
    canvas.Put(x, y, assetgen::PaletteColour('r'));
}
// The position is valid here and only the colour is wrong, so the error expected for this routine
// can have no other cause. It must name the painted texel.
ASSET_DRAWING(test_off_palette) { canvas.Put(x, y, Rgb{1, 2, 3}); }
// Covers two ways for a routine to fail: without arguments it reports the problem itself, and with
// a bad colour name ArgColour does. Given a good colour it fills its rectangle, which the test of
// a working `draw` relies on.
ASSET_DRAWING(test_complains) {
    if (args.empty()) assetgen::DrawingError("needs a colour");
    else assetgen::FillRect(canvas, x, y, w, h, assetgen::ArgColour(args, 0, 'k'));
}

// `what` also becomes the test's name through CaseName, so two cases must not share one, nor
// differ only in punctuation.
struct PicErrorCase {
    const char* what;
    const char* pic;
    const char* expected;  // part of the message, file and line included
};

// GoogleTest finds this through the argument's namespace, so it has to stand beside PicErrorCase.
// Without it a failing case would be listed as raw bytes.
void PrintTo(const PicErrorCase& c, std::ostream* out) { *out << c.what; }

// The parameter comes through WithParamInterface because PicTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class PicErrorTest : public PicTest, public testing::WithParamInterface<PicErrorCase> {};

TEST_P(PicErrorTest, NamesFileLineAndReason) {
    EXPECT_FALSE(Apply(GetParam().pic));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << GetParam().what << ": " << error;
}

const PicErrorCase kPicErrors[] = {
    {"unknown character", "at 0 0\nkk\nkZk\n", "cell.pic:3: 'Z' (column 2) is not a palette colour"},
    {"grid off the right edge", "# comment\nat 250 4\nkkkkkk\nkkkkkkk\n", "cell.pic:4: the grid leaves the sheet at texel (256,5)"},
    {"grid off the bottom", "at 0 255\nk\nk\n", "cell.pic:3: the grid leaves the sheet"},
    {"at off the sheet", "at 256 0\n", "cell.pic:1: at 256 0 is off the 256x256 sheet"},
    {"at without numbers", "at x 0\n", "cell.pic:1: expected: at X Y"},
    {"grid without at", "kk\n", "cell.pic:1: a grid needs an `at X Y` line"},
    {"at that no grid follows", "at 0 0\n", "cell.pic: ends with an `at` that no grid follows"},
    {"bad map pair", "map k-w\n", "cell.pic:1: 'k-w' is not a colour swap"},
    {"map to an unknown colour", "map k=Z\n", "cell.pic:1: 'Z' in 'k=Z' is not a palette colour"},
    {"copy off the sheet", "copy 0 0 16 16 250 0\n", "cell.pic:1: copy target (250,0) 16x16 leaves the sheet"},
    {"copy with a bad option", "copy 0 0 1 1 2 2 flipz\n", "cell.pic:1: unknown copy option 'flipz'"},
    {"copy too short", "copy 0 0 1 1 2\n", "cell.pic:1: expected: copy SX SY W H DX DY"},
    {"clear off the sheet", "clear 200 200 57 1\n", "cell.pic:1: clear (200,200) 57x1 leaves the sheet"},
    {"unknown draw routine", "\ndraw no_such_routine 0 0 8 8\n", "cell.pic:2: unknown drawing routine 'no_such_routine'"},
    {"draw without a rectangle", "draw test_complains 0 0\n", "cell.pic:1: expected: draw NAME X Y W H"},
    {"routine complains", "draw test_complains 0 0 4 4\n", "cell.pic:1: draw test_complains: needs a colour"},
    {"routine gets a bad colour", "draw test_complains 0 0 4 4 Z\n", "draw test_complains: 'Z' is not a palette colour"},
    {"routine off the palette", "draw test_off_palette 3 3 4 4\n", "cell.pic:1: draw test_off_palette painted a colour outside the palette at (3,3)"},
    {"tab in a grid row", "at 0 0\nk\tk\n", "cell.pic:2: a tab in a grid row"},
};

// "at off the sheet" becomes at_off_the_sheet, since GoogleTest does not accept blanks or
// punctuation in a test name.
std::string CaseName(const testing::TestParamInfo<PicErrorCase>& info) {
    std::string name = info.param.what;
    // isalnum is undefined for negative values, which a plain char can have, hence the cast.
    for (char& c : name) if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Pic, PicErrorTest, testing::ValuesIn(kPicErrors), CaseName);

TEST_F(PicTest, GridRowsPaintFromTheirAtAndDotsAndBlanksLeaveTexels) {
    // Both grids start at (10, 20). The first lays k at 10 and w at 12; the second adds r at 11
    // and w at 13 and has nothing for the other two.
    ASSERT_TRUE(Apply("at 10 20\nk.w\n\nat 10 20\n.r w\nyy\n")) << error;
    EXPECT_EQ(At(10, 20), C('k'));  // the '.' of the second grid left it
    EXPECT_EQ(At(11, 20), C('r'));
    EXPECT_EQ(At(12, 20), C('w'));  // the blank left it
    EXPECT_EQ(At(13, 20), C('w'));
    EXPECT_EQ(At(10, 21), C('y'));
    // The row "yy" ends at x = 11, and texels beyond the end of a short row are not touched.
    EXPECT_EQ(At(12, 21), assetgen::kTransparent);
}

TEST_F(PicTest, AGridRowMaySpellADirectiveWord) {
    // "at" alone is aqua and tan; a directive needs its numbers.
    ASSERT_TRUE(Apply("at 0 0\nat\n")) << error;
    EXPECT_EQ(At(0, 0), C('a'));
    EXPECT_EQ(At(1, 0), C('t'));
}

TEST_F(PicTest, MapSwapsGridColoursUntilTheNextMap) {
    // A blank line parts the first grid from the bare `map`, because a lone word inside a grid can
    // be read as a row of colours, as the test above shows.
    ASSERT_TRUE(Apply("map k=w r=.\nat 0 0\nkrk\n\nmap\nat 0 1\nkr\n")) << error;
    EXPECT_EQ(At(0, 0), C('w'));
    EXPECT_EQ(At(1, 0), assetgen::kTransparent);  // mapped to "leave as it is"
    EXPECT_EQ(At(2, 0), C('w'));
    EXPECT_EQ(At(0, 1), C('k'));  // the bare map reset it
    EXPECT_EQ(At(1, 1), C('r'));
}

TEST_F(PicTest, CopyMirrorsSwapsColoursAndSkipsTransparentTexels) {
    // The two copies use the same source but separate targets, so each set of options can be
    // checked by itself.
    ASSERT_TRUE(Apply("at 20 0\nggg\n\nat 0 0\nry.\nbbb\n"
                      "copy 0 0 3 2 20 0 flipx map r=w\n"
                      "copy 0 0 3 2 30 0 flipy\n")) << error;
    // flipx: row "ry." becomes ".yr" over "ggg"; the transparent texel keeps the green.
    EXPECT_EQ(At(20, 0), C('g'));
    // In a block 3 wide, flipx sends source column 0 to 22, column 1 to 21 and column 2 to 20. The
    // r from column 0 is also swapped, so it arrives at 22 as w.
    EXPECT_EQ(At(21, 0), C('y'));
    EXPECT_EQ(At(22, 0), C('w'));
    EXPECT_EQ(At(20, 1), C('b'));
    // flipy: the rows change places.
    EXPECT_EQ(At(30, 0), C('b'));
    // This r is still r: the `map` given to the first copy does not carry over to the second.
    EXPECT_EQ(At(30, 1), C('r'));
    EXPECT_EQ(At(32, 1), assetgen::kTransparent);
    EXPECT_EQ(At(0, 0), C('r'));  // the source is untouched
}

TEST_F(PicTest, OverlappingCopyReadsTheSourceBeforeWriting) {
    // The target overlaps the source by two texels. Copying one texel at a time from the left
    // would read r back again and again and give "rrrr"; the right result is "rrgb".
    ASSERT_TRUE(Apply("at 0 0\nrgb\n\ncopy 0 0 3 1 1 0\n")) << error;
    EXPECT_EQ(At(0, 0), C('r'));
    EXPECT_EQ(At(1, 0), C('r'));
    EXPECT_EQ(At(2, 0), C('g'));
    EXPECT_EQ(At(3, 0), C('b'));
}

TEST_F(PicTest, ClearMakesARectangleTransparentAgain) {
    // The numbers are x, y, width and height, so only texels 1 and 2 of row 0 are cleared.
    // Directives work in the order they stand, which is why the grid comes first.
    ASSERT_TRUE(Apply("at 0 0\nkkk\nkkk\n\nclear 1 0 2 1\n")) << error;
    EXPECT_EQ(At(0, 0), C('k'));
    EXPECT_EQ(At(1, 0), assetgen::kTransparent);
    EXPECT_EQ(At(2, 0), assetgen::kTransparent);
    EXPECT_EQ(At(1, 1), C('k'));
}

TEST_F(PicTest, DrawRunsTheRoutineWithItsArgumentsInsideItsRectangleOnly) {
    // The rectangle 4 4 2 2 covers 4 and 5 both ways, so (6, 6) is just past its corner. What
    // follows the rectangle, here y, reaches the routine as its arguments. Painting outside the
    // rectangle is no error, unlike painting a colour off the palette: Apply still succeeds.
    ASSERT_TRUE(Apply("draw test_complains 4 4 2 2 y\ndraw test_paints_outside 10 10 2 2\n")) << error;
    EXPECT_EQ(At(4, 4), C('y'));
    EXPECT_EQ(At(5, 5), C('y'));
    EXPECT_EQ(At(6, 6), assetgen::kTransparent);
    EXPECT_EQ(At(10, 10), C('r'));
    EXPECT_EQ(At(9, 10), assetgen::kTransparent);  // outside its rectangle: not kept
}

TEST_F(PicTest, SheetsAreComposedFromTheirFilesInNameOrder) {
    namespace fs = std::filesystem;
    // The random seed and the fixture's address go into the name so that runs sharing the
    // temporary folder are unlikely to meet in it.
    const fs::path folder = fs::temp_directory_path() /
                            ("quorvath-pic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                             "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(folder);
    // The file that sorts second is created first, so reading in order of creation would leave k
    // on top at (0, 0). Only name order ends with w there.
    std::ofstream(folder / "20-second.pic") << "at 0 0\nw\n";
    std::ofstream(folder / "10-first.pic") << "at 0 0\nkk\n";
    std::ofstream(folder / "notes.txt") << "not a picture: ignored\n";
    canvas->Put(100, 100, C('r'));  // composing starts from a clear sheet
    const bool ok = assetgen::ComposeSheet(folder.string(), *canvas, error);
    // The folder is removed before the assertion, because a failing ASSERT leaves the test at once
    // and the files would stay behind.
    fs::remove_all(folder);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(At(0, 0), C('w'));
    // The second file paints a single texel, so the first file's k beside it must survive: files
    // are laid over each other without clearing in between.
    EXPECT_EQ(At(1, 0), C('k'));
    EXPECT_EQ(At(100, 100), assetgen::kTransparent);
}

TEST_F(PicTest, AMissingSheetFolderGivesATransparentSheet) {
    // A texel is painted first, so a call that reported success without clearing the canvas would
    // be caught.
    canvas->Put(5, 5, C('r'));
    ASSERT_TRUE(assetgen::ComposeSheet((std::filesystem::temp_directory_path() / "quorvath-no-such-sheet").string(),
                                       *canvas, error));
    EXPECT_EQ(At(5, 5), assetgen::kTransparent);
}

TEST_F(PicTest, AnErrorInASheetNamesItsFile) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() /
                            ("quorvath-bad-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(folder);
    std::ofstream(folder / "broken.pic") << "at 0 0\nkk\n\ndraw nothing_here 0 0 1 1\n";
    const bool ok = assetgen::ComposeSheet(folder.string(), *canvas, error);
    fs::remove_all(folder);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("broken.pic:4: unknown drawing routine 'nothing_here'"), std::string::npos) << error;
}

// The `lettering` routine: Unifont glyphs, bold, centred, with an edge.
class LetteringTest : public PicTest {
protected:
    // The palette is set up first, since `lettering` takes its colours by palette name. One font
    // is handed over for both places, by address, so it is a member and lives as long as the test
    // that draws with it.
    void SetUp() override {
        PicTest::SetUp();
        std::string loadError;
        ASSERT_TRUE(assetgen::LoadHexFont(QUORVATH_UNIFONT_HEX, font, loadError)) << loadError;
        assetgen::SetLetteringFonts(&font, &font);
    }
    assetgen::HexFont font;
};

TEST_F(LetteringTest, DrawsEachGlyphPixelTwiceWideCentredAndEdged) {
    // After the rectangle come the scale, the letter colour, the edge colour and the text.
    ASSERT_TRUE(Apply("draw lettering 0 0 20 18 1 w k I\n")) << error;
    const std::vector<std::string> rows = HexRows(QUORVATH_UNIFONT_HEX, U'I');
    ASSERT_EQ(rows.size(), 16u);
    // One glyph of 8 plus the bold column is 9 wide: centred in 20 it starts at 5,
    // one row down for the edge.
    std::vector<std::string> expected(18, std::string(20, '.'));
    // The bold column is the same pixel set once more to the right, so a '#' in column 0 fills
    // texels 5 and 6. The start at 5 is (20 - 9) / 2 rounded down.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y][x] == '#') expected[1 + y][5 + x] = expected[1 + y][6 + x] = 'w';
    // The edge is laid once the letter is complete, and it looks for 'w' alone. A 'k' set a moment
    // earlier does not count as letter, so the edge stays one texel thick.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 20; ++x) {
            if (expected[y][x] == 'w') continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near |= nx >= 0 && ny >= 0 && nx < 20 && ny < 18 && expected[ny][nx] == 'w';
                }
            if (near) expected[y][x] = 'k';
        }
    // Texels are turned back into characters so that a failure prints the two rows as readable
    // text. Any other colour becomes '?', which the expected rows never contain.
    for (int y = 0; y < 18; ++y) {
        std::string got;
        for (int x = 0; x < 20; ++x)
            got += At(x, y) == C('w') ? 'w' : At(x, y) == C('k') ? 'k' : At(x, y) == assetgen::kTransparent ? '.' : '?';
        EXPECT_EQ(got, expected[y]) << "row " << y;
    }
}

TEST_F(LetteringTest, RefusesTextThatDoesNotFitOrHasNoGlyph) {
    // Two bold glyphs of 9 columns and an edge on both sides need 18 + 2 = 20 texels, three more
    // than the 17 given. The height of 16 + 2 = 18 would fit.
    EXPECT_FALSE(Apply("draw lettering 0 0 17 18 1 w k II\n"));
    EXPECT_NE(error.find("cell.pic:1: draw lettering: \"II\" is 20x18 texels and does not fit"), std::string::npos)
        << error;
    EXPECT_FALSE(Apply("draw lettering 0 0 100 40 1 w k \xF0\x9F\x98\x80\n"));  // not in Unifont's first plane
    EXPECT_NE(error.find("no Unifont glyph"), std::string::npos) << error;
    // A letter at scale 9 would also be far too tall for 40 rows, so this message shows that the
    // scale is checked before the size.
    EXPECT_FALSE(Apply("draw lettering 0 0 100 40 9 w k A\n"));
    EXPECT_NE(error.find("SCALE must be 1 to 8"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// Palette and bitmap files

TEST(Palette, RefusesBlackDuplicatesAndBadLines) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"k 000000 black\n", "p.txt:1: pure black means transparent"},
        {"k 222034 ink\nk 45283c plum\n", "p.txt:2: 'k' is named twice"},
        {"# fine\nk 22203\n", "p.txt:2: expected a character, a blank and six hex digits"},
        {"k 22203g ink\n", "p.txt:1: expected a character, a blank and six hex digits"},
        {"k2 222034 ink\n", "p.txt:1: expected a character, a blank and six hex digits"},
        {". 222034 dot\n", "p.txt:1: '.' cannot name a colour"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(assetgen::LoadPalette(c.text, "p.txt", error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    // A good palette must still load after the refused ones, and the blank line between its
    // entries is accepted.
    ASSERT_TRUE(assetgen::LoadPalette("k 222034 ink\n\nw ffffff white\n", "p.txt", error)) << error;
    EXPECT_EQ(assetgen::PaletteColour('w'), (Rgb{255, 255, 255}));
    // The palette file loaded by other tests has an r. If they ran earlier in the same program,
    // this shows that loading replaces the old names and does not add to them.
    EXPECT_FALSE(assetgen::IsPaletteName('r'));
}

TEST(Bitmap, WritesBottomUpAndReadsBackTheSamePixels) {
    // Two opposite corners with six different byte values are enough to show a wrong row order,
    // mirrored rows or swapped red and blue.
    auto canvas = std::make_unique<Canvas>();
    canvas->Put(0, 0, Rgb{1, 2, 3});       // top-left
    canvas->Put(255, 255, Rgb{4, 5, 6});   // bottom-right
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("quorvath-bmp-" + std::to_string(reinterpret_cast<uintptr_t>(canvas.get())) + ".bmp"))
                                 .string();
    std::string error;
    ASSERT_TRUE(assetgen::WriteBmp(path, *canvas, error)) << error;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is asserted before any byte is read, because the offsets below reach into the last
    // stored row.
    ASSERT_EQ(bytes.size(), 54u + 256 * 256 * 3);
    // The first stored row is the bottom one: its last texel is (255, 255), stored blue first.
    EXPECT_EQ(bytes[54 + 255 * 3], 6);
    // The texel's blue byte is at 54 + 765 = 819, so its red byte is at 821.
    EXPECT_EQ(bytes[54 + 255 * 3 + 2], 4);
    // A stored row is 768 bytes, so 255 of them lie before the row of y = 0. The byte checked is
    // the blue of (0, 0).
    EXPECT_EQ(bytes[54 + 255 * 768], 3);  // the last stored row starts with (0, 0)

    // Reading goes into a second canvas, so the comparison cannot succeed on pixels that were
    // merely left over from writing.
    auto back = std::make_unique<Canvas>();
    ASSERT_TRUE(assetgen::ReadBmp(path, *back, error)) << error;
    std::filesystem::remove(path);
    // The whole pixel array is compared, so the untouched texels between the two corners must come
    // back unchanged as well.
    EXPECT_EQ(std::memcmp(back->pixels, canvas->pixels, sizeof canvas->pixels), 0);
}

}  // namespace
