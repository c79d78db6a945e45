// quorvath-assetgen: writes the game's eleven bitmaps into an output folder.
//
//   quorvath-assetgen --palette assets/palette.txt --textures assets/textures
//                     --font unifont_jp.hex --font-fallback unifont.hex --out build/texture
//
// Every sheet is composed in memory first; files are written only when all
// of them succeeded, so a fault leaves the previous bitmaps untouched and the
// build tries again next time.
#include "tools/assetgen/bmp.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pic.h"
#include "tools/assetgen/sheets.h"
#include "tools/assetgen/unifont.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Prints the reason to stderr and hands back exit status 1, so a caller can report and leave main
// in one `return Fail(...)`.
int Fail(const std::string& message) {
    std::fprintf(stderr, "quorvath-assetgen: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Checks run from cheap to costly: options, drawing registry, palette, fonts, then the sheets, and
// the output folder is not touched until all canvases are filled.
int main(int argc, char** argv) {
    std::string palettePath, texturesDir, fontPath, fallbackPath, outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Options come in pairs, so the value is taken before the name is looked at: an unknown
        // name in last place is reported as lacking a value. A repeated option keeps its last
        // value.
        if (i + 1 >= argc) return Fail("option " + option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--palette") palettePath = value;
        else if (option == "--textures") texturesDir = value;
        else if (option == "--font") fontPath = value;
        else if (option == "--font-fallback") fallbackPath = value;
        else if (option == "--out") outDir = value;
        else return Fail("unknown option " + option);
    }
    // An option given an empty value counts as missing too.
    if (palettePath.empty() || texturesDir.empty() || fontPath.empty() || fallbackPath.empty() || outDir.empty())
        return Fail("usage: quorvath-assetgen --palette FILE --textures DIR --font HEX --font-fallback HEX --out DIR");

    std::string error;
    // A null pointer means the registry has no problem to report.
    if (const char* problem = assetgen::DrawingRegistryProblem()) return Fail(problem);
    std::string paletteText;
    if (!assetgen::ReadTextFile(palettePath, paletteText)) return Fail(palettePath + ": cannot be read");
    if (!assetgen::LoadPalette(paletteText, palettePath, error)) return Fail(error);

    assetgen::HexFont font, fallback;
    if (!assetgen::LoadHexFont(fontPath, font, error)) return Fail(error);
    if (!assetgen::LoadHexFont(fallbackPath, fallback, error)) return Fail(error);
    // Must precede ComposeSheet, since `draw lettering` finds its glyphs without being passed a
    // font. Both fonts are locals of main and so outlive the drawing.
    assetgen::SetLetteringFonts(&font, &fallback);

    // 12 sheets of 192 KiB each: on the heap, not the stack.
    auto canvases = std::make_unique<assetgen::Canvas[]>(assetgen::kSheetCount);
    // Indices into kSheets and canvases, not texture slots: staff is index 11 but slot 16. The
    // loop sets these three to 4, 5 and 10, which relies on kSheets having a row for each of the
    // three sources.
    int glyphSheet0 = -1, glyphSheet1 = -1, latinSheet = -1;
    for (int i = 0; i < assetgen::kSheetCount; ++i) {
        const assetgen::SheetDef& sheet = assetgen::kSheets[i];
        if (sheet.source == assetgen::SheetSource::Glyphs0) glyphSheet0 = i;
        if (sheet.source == assetgen::SheetSource::Glyphs1) glyphSheet1 = i;
        if (sheet.source == assetgen::SheetSource::Latin) latinSheet = i;
        if (sheet.source != assetgen::SheetSource::Pictures) continue;
        const std::string folder = (std::filesystem::path(texturesDir) / sheet.name).string();
        // A missing folder is no failure here; its sheet stays transparent and is still written.
        if (!assetgen::ComposeSheet(folder, canvases[i], error)) return Fail(error);
    }
    if (!assetgen::DrawGlyphSheets(font, fallback, canvases[glyphSheet0], canvases[glyphSheet1], error))
        return Fail(error);
    if (!assetgen::DrawLatinSheet(font, fallback, canvases[latinSheet], error)) return Fail(error);

    std::error_code ec;
    // With the error_code overload a failure arrives in ec instead of as an exception, and a
    // folder that already exists is not an error.
    std::filesystem::create_directories(outDir, ec);
    if (ec) return Fail(outDir + ": cannot be created: " + ec.message());
    for (int i = 0; i < assetgen::kSheetCount; ++i) {
        const std::string path = (std::filesystem::path(outDir) / (std::string(assetgen::kSheets[i].name) + ".bmp")).string();
        if (!assetgen::WriteBmp(path, canvases[i], error)) return Fail(error);
    }
    return 0;
}
