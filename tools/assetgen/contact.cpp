// quorvath-contact: one PNG per sheet at 3x for review. Transparent texels
// show a checkerboard with a light 16-texel grid; every inventory cell is
// outlined (orange: holds a picture, blue: stays empty, green: for
// orientation) and labelled; a cell that breaks its rule is outlined in red.
// The hero parts sheet also gets a panel of composed figures, put together
// at the offsets the game uses, to show that the parts fit.
//
//   quorvath-contact --textures build/texture --font unifont.hex --out build/contact
#include "tools/assetgen/bmp.h"
#include "tools/assetgen/image.h"
#include "tools/assetgen/inventory.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/unifont.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::DrawBox;
using assetgen::DrawText;
using assetgen::Image;
using assetgen::Mix;
using assetgen::Rgb;
using assetgen::WritePng;

constexpr int kZoom = 3;
constexpr int kSheetPixels = assetgen::kSheetSize * kZoom;  // 768
constexpr int kCaptionHeight = 40;

const Rgb kOrange{255, 140, 0}, kBlue{40, 110, 255}, kGreen{0, 170, 80}, kRed{255, 0, 0};
const Rgb kLabelInk{255, 255, 255}, kLabelBack{34, 32, 52}, kCaptionInk{34, 32, 52};

// Squares are 12 image pixels wide, which is 4 texels at 3x.
Rgb Checker(int x, int y) {
    return ((x / 12 + y / 12) % 2) ? Rgb{204, 204, 204} : Rgb{232, 232, 232};
}

// Texels of a cell that lie off the sheet read as transparent and so count as empty.
bool CellIsEmpty(const Canvas& sheet, const assetgen::InventoryCell& cell) {
    for (int y = cell.y; y < cell.y + cell.h; ++y)
        for (int x = cell.x; x < cell.x + cell.w; ++x)
            if (sheet.Get(x, y) != assetgen::kTransparent) return false;
    return true;
}

// The sheet at 3x over a checkerboard, at (0, top) of the image.
void DrawSheet(Image& image, int top, const Canvas& sheet) {
    for (int y = 0; y < kSheetPixels; ++y) {
        for (int x = 0; x < kSheetPixels; ++x) {
            const Rgb texel = sheet.pixels[y / kZoom][x / kZoom];
            Rgb c = texel;
            if (texel == assetgen::kTransparent) {
                c = Checker(x, y);
                // Grid lines fall every 48 image pixels and are drawn only on transparent texels,
                // so they never cover the picture.
                if (x % (16 * kZoom) == 0 || y % (16 * kZoom) == 0) c = Rgb{170, 190, 235};
            }
            image.Put(x, top + y, c);
        }
    }
}

// Must run after DrawSheet, because the label backing is mixed with the pixels already in the
// image. Cells are judged on the sheet itself, so outlines and labels cannot affect the result.
void DrawInventory(Image& image, int top, const Canvas& sheet, const char* sheetName,
                   const assetgen::HexFont& font) {
    for (int i = 0; i < assetgen::kInventoryCount; ++i) {
        const assetgen::InventoryCell& cell = assetgen::kInventory[i];
        if (std::strcmp(cell.sheet, sheetName) != 0) continue;
        const bool empty = CellIsEmpty(sheet, cell);
        // Green remains for a cell whose rule is neither of the two below, whether or not it holds
        // a picture.
        Rgb colour = kGreen;
        if (cell.rule == assetgen::CellRule::MustHold) colour = empty ? kRed : kOrange;
        if (cell.rule == assetgen::CellRule::MustStayEmpty) colour = empty ? kBlue : kRed;
        const int x = cell.x * kZoom, y = top + cell.y * kZoom, w = cell.w * kZoom, h = cell.h * kZoom;
        DrawBox(image, x, y, w, h, colour, colour == kRed ? 3 : 1);
        if (cell.rule == assetgen::CellRule::MustStayEmpty) continue;
        // The full name where it fits, else the short tag.
        const std::string name = cell.name;
        // A character is counted as 8 pixels wide. A 16-texel cell is 48 pixels wide, so a
        // five-letter name needs 44 and fits, while six letters need 52 and the tag is used.
        const std::string label = static_cast<int>(name.size()) * 8 + 4 <= w ? name : cell.tag;
        const int labelWidth = std::min(static_cast<int>(label.size()) * 8 + 2, w - 2);
        // The backing covers up to 16 rows and stops short of the bottom outline in low cells.
        for (int yy = y + 1; yy < y + 17 && yy < y + h - 1; ++yy)
            for (int xx = x + 1; xx < x + 1 + labelWidth; ++xx) image.Put(xx, yy, Mix(image.Get(xx, yy), kLabelBack, 170));
        DrawText(image, x + 2, y + 1, label, kLabelInk, font, w - 3);
    }
}

// One 32x32 hero frame put together as the game paints it: the body at
// (8, 14), each layer at its offset, weapon first and shield last, then the
// game's one-pixel outline.
struct Outfit {
    // Each number picks a picture within its own layer of the parts sheet; a negative number
    // leaves that layer out.
    int weapon, look, armour, helmet, shield;
};

// Copies the layers in turn, later ones over earlier ones, and marks in figure each pixel that was
// painted. Pixels of out that are not marked are never set here, so a caller must look at figure
// before reading them.
void ComposeFigure(const Canvas& parts, const Outfit& outfit, int frame, Rgb out[32][32], bool figure[32][32]) {
    // Offsets are relative to (8, 14), in the same order as values below. The weapon's {6, -1}
    // puts its top left corner at (14, 13).
    static constexpr int kOffsets[5][2] = {{6, -1}, {0, 0}, {0, 0}, {-1, -3}, {-2, 1}};
    const int values[5] = {outfit.weapon, outfit.look, outfit.armour, outfit.helmet, outfit.shield};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) figure[y][x] = false;
    for (int k = 0; k < 5; ++k) {
        const int v = values[k];
        if (v < 0) continue;
        // Each layer owns two rows of eight pictures, and each picture is two 16-texel frames side
        // by side. Helmet 9 in frame 1 has k = 3, so sx = 32 + 16 = 48 and sy = (1 + 6) * 16 =
        // 112. A value of 16 or more would land in the next layer's rows.
        const int sx = (v % 8) * 32 + 16 * frame, sy = (v / 8 + 2 * k) * 16;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const Rgb c = parts.Get(sx + x, sy + y);
                const int dx = 8 + kOffsets[k][0] + x, dy = 14 + kOffsets[k][1] + y;
                if (c == assetgen::kTransparent || dx < 0 || dy < 0 || dx >= 32 || dy >= 32) continue;
                out[dy][dx] = c;
                figure[dy][dx] = true;
            }
        }
    }
}

// Composes the figure at its real size first, then works out the outline on that 32x32 grid and
// enlarges each finished pixel to a 3x3 block. The outline is therefore one game pixel thick, not
// one image pixel.
void DrawFigure(Image& image, int left, int top, const Canvas& parts, const Outfit& outfit, int frame) {
    Rgb colours[32][32];
    bool figure[32][32];
    ComposeFigure(parts, outfit, frame, colours, figure);
    const Rgb outline{15, 5, 5};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            Rgb c = Rgb{150, 200, 120};  // a grassy backdrop, like the road
            if (figure[y][x]) {
                c = colours[y][x];
            } else {
                // Side neighbours give the dark outline, corners the light one.
                auto at = [&](int dx, int dy) {
                    const int nx = x + dx, ny = y + dy;
                    // Neighbours beyond the frame count as background, which also keeps the lookup
                    // inside the array.
                    return nx >= 0 && ny >= 0 && nx < 32 && ny < 32 && figure[ny][nx];
                };
                // Sides are tested before corners, so a pixel that touches the figure both ways
                // gets the side colour.
                if (at(0, -1) || at(-1, 0) || at(1, 0) || at(0, 1)) c = Mix(c, outline, 170);
                else if (at(1, 1) || at(-1, -1) || at(-1, 1) || at(1, -1)) c = Mix(c, outline, 102);
            }
            for (int j = 0; j < kZoom; ++j)
                for (int i = 0; i < kZoom; ++i) image.Put(left + x * kZoom + i, top + y * kZoom + j, c);
        }
    }
}

constexpr int kFigureCell = 32 * kZoom;  // 96
constexpr int kFigureSets = 3;
constexpr int kFigureRowsPerSet = 4;  // 16 looks x 2 frames, 8 frames a row
// The caption strip takes 20 pixels and the four rows of figures 384, so a set is 404 pixels high.
constexpr int kSetHeight = 20 + kFigureRowsPerSet * kFigureCell;

// There are 16 bodies, but the other parts are taken modulo 12, so they start again from body 12
// on. In set 0, body 14 wears number 2 of everything; in set 1, body 10 gets weapon 2, armour 6,
// helmet 0 and shield 4.
Outfit FigureOutfit(int set, int look) {
    switch (set) {
        case 0: return Outfit{look % 12, look, look % 12, look % 12, look % 12};
        case 1: return Outfit{(look + 4) % 12, look, (look + 8) % 12, (look + 2) % 12, (look + 6) % 12};
        default:
            // The named hero arrives with the dragon lance, the speed mantle and the circlet.
            if (look == 6) return Outfit{11, 6, 5, 8, -1};
            return Outfit{-1, look, -1, -1, -1};
    }
}

void DrawFigurePanel(Image& image, int top, const Canvas& parts, const assetgen::HexFont& font) {
    const char* captions[kFigureSets] = {
        "composed: body N with weapon, armour, helmet and shield N mod 12 (frames a, b)",
        "composed: body N with weapon N+4, armour N+8, helmet N+2, shield N+6 (mod 12)",
        "composed: bare bodies; body 6 is the named hero in his starting gear"};
    for (int set = 0; set < kFigureSets; ++set) {
        const int setTop = top + set * kSetHeight;
        DrawText(image, 4, setTop + 2, captions[set], kCaptionInk, font);
        for (int look = 0; look < 16; ++look) {
            for (int frame = 0; frame < 2; ++frame) {
                // Both frames of a body sit side by side. Body 5 in frame 1 has index 11, which is
                // column 3 of the second row, and is labelled "5b".
                const int index = look * 2 + frame;
                const int left = (index % 8) * kFigureCell;
                const int figureTop = setTop + 20 + (index / 8) * kFigureCell;
                DrawFigure(image, left, figureTop, parts, FigureOutfit(set, look), frame);
                const std::string label = std::to_string(look) + "ab"[frame];
                DrawText(image, left + 2, figureTop + 1, label, kCaptionInk, font);
            }
        }
    }
}

// The result is drawn as the second caption line; a sheet not listed here gets an empty one.
const char* SheetKey(const std::string& name) {
    if (name == "system") return "N: digit N, styles 0/2 (6 wide); LN: digit N, style 1 (20 wide)";
    if (name == "bg") return "bNa/b: marching band figure N, frame a or b";
    if (name == "bg2") return "kN: king frame N";
    if (name == "unit00") return "w/b/a/h/s N a/b: weapon, body, armour, helmet, shield N, frame a/b; W/A/H/S N: icons";
    if (name == "enemy") return "mKa/b: monster kind K, frame a or b";
    if (name == "effect") return "drawn additively: black is invisible, brightness is the picture";
    return "";
}


// Returns the exit status, so main can report a problem and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "quorvath-contact: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Makes one PNG for each entry of kSheets and stops at the first file that cannot be read or
// written; images finished before that stay in place. A broken cell rule is only shown in red and
// does not change the exit status.
int main(int argc, char** argv) {
    std::string texturesDir, fontPath, outDir;
    // Options are taken in pairs with their values. When one is repeated the last value wins, and
    // a final word without a partner is not looked at.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--textures") texturesDir = value;
        else if (option == "--font") fontPath = value;
        else if (option == "--out") outDir = value;
        else return Fail("unknown option " + option);
    }
    if (texturesDir.empty() || fontPath.empty() || outDir.empty())
        return Fail("usage: quorvath-contact --textures DIR --font unifont.hex --out DIR");

    std::string error;
    assetgen::HexFont font;
    if (!assetgen::LoadHexFont(fontPath, font, error)) return Fail(error);
    std::error_code ec;
    // A directory that already exists is not an error, so repeated runs can share one output
    // directory.
    std::filesystem::create_directories(outDir, ec);
    if (ec) return Fail(outDir + ": cannot be created: " + ec.message());

    // One canvas of 196608 bytes, kept off the stack, serves all sheets. A successful ReadBmp sets
    // every texel, so nothing carries over from the sheet before.
    auto sheet = std::make_unique<Canvas>();
    for (const assetgen::SheetDef& def : assetgen::kSheets) {
        const std::string name = def.name;
        const std::string bmpPath = (std::filesystem::path(texturesDir) / (name + ".bmp")).string();
        if (!assetgen::ReadBmp(bmpPath, *sheet, error)) return Fail(error);

        const bool figures = name == "unit00";
        // An ordinary image is 40 + 768 = 808 pixels high. The sheet with figures adds an 8-pixel
        // gap and three sets of 404, which makes 2028.
        const int height = kCaptionHeight + kSheetPixels + (figures ? 8 + kFigureSets * kSetHeight : 0);
        Image image(kSheetPixels, height, Rgb{250, 250, 245});
        DrawText(image, 4, 2, "texture/" + name + ".bmp (slot " + std::to_string(def.slot) +
                 ")  orange: picture  blue: stays empty  red: rule broken", kCaptionInk, font);
        DrawText(image, 4, 20, SheetKey(name), kCaptionInk, font);
        DrawSheet(image, kCaptionHeight, *sheet);
        DrawInventory(image, kCaptionHeight, *sheet, def.name, font);
        if (figures) DrawFigurePanel(image, kCaptionHeight + kSheetPixels + 8, *sheet, font);

        const std::string pngPath = (std::filesystem::path(outDir) / (name + ".png")).string();
        if (!WritePng(pngPath, image)) return Fail(pngPath + ": cannot be written");
    }
    return 0;
}
