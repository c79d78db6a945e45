// The picture a sheet is drawn on while the asset generator builds it: a
// 256x256 grid of 24-bit colours where pure black (0, 0, 0) is transparent.
// Drawing routines written in C++ (for geometric pictures: gradients, a
// dial, glows) register themselves by name and are called from a .pic file
// with   draw NAME X Y W H [ARGS...]
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kTransparent{0, 0, 0};
inline constexpr int kSheetSize = 256;

struct Canvas {
    Rgb pixels[kSheetSize][kSheetSize]{};  // [y][x]

    // Out-of-range writes are ignored, reads give transparent.
    void Put(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < kSheetSize && y < kSheetSize) pixels[y][x] = c;
    }
    Rgb Get(int x, int y) const {
        if (x >= 0 && y >= 0 && x < kSheetSize && y < kSheetSize) return pixels[y][x];
        return kTransparent;
    }
};

// The shared palette (assets/palette.txt) by its one-character names.
Rgb PaletteColour(char name);

// A drawing routine paints inside the rectangle (x, y, w, h) of the sheet.
using DrawRoutine = void (*)(Canvas& canvas, int x, int y, int w, int h,
                             const std::vector<std::string>& args);

struct RegisterDrawing {
    RegisterDrawing(const char* name, DrawRoutine routine);
};

DrawRoutine FindDrawing(const std::string& name);

// Helpers for drawing routines. A routine that cannot do what it was asked
// calls DrawingError; the generator then stops with the .pic file and line
// of the `draw` call (PaletteColour does this for an unknown name).
void DrawingError(const std::string& message);
int ArgInt(const std::vector<std::string>& args, size_t index, int fallback);
Rgb ArgColour(const std::vector<std::string>& args, size_t index, char fallback);
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour);

// For the generator itself. The palette text is assets/palette.txt:
// "c RRGGBB name" lines, '#' comments; fileName only names it in messages.
bool LoadPalette(const std::string& text, const std::string& fileName, std::string& error);
bool IsPaletteName(char name);
bool IsPaletteColour(Rgb colour);
std::string TakeDrawingError();          // the first complaint since the last call, or ""
const char* DrawingRegistryProblem();    // a name defined twice, or nullptr

}  // namespace assetgen

// Defines and registers a drawing routine:
//   ASSET_DRAWING(dial) { ... canvas.Put(...) ... }
#define ASSET_DRAWING(name)                                                                    \
    static void AssetDrawing_##name(assetgen::Canvas& canvas, int x, int y, int w, int h,      \
                                    const std::vector<std::string>& args);                     \
    static const assetgen::RegisterDrawing kAssetDrawing_##name(#name, AssetDrawing_##name);   \
    static void AssetDrawing_##name([[maybe_unused]] assetgen::Canvas& canvas,                 \
                                    [[maybe_unused]] int x, [[maybe_unused]] int y,            \
                                    [[maybe_unused]] int w, [[maybe_unused]] int h,            \
                                    [[maybe_unused]] const std::vector<std::string>& args)
