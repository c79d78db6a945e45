// The twelve bitmaps the game loads from texture/, in slot order.
#pragma once

namespace assetgen {

enum class SheetSource { Pictures, Glyphs0, Glyphs1, Latin };

struct SheetDef {
    const char* name;  // texture/<name>.bmp, drawn from assets/textures/<name>/
    int slot;          // the game's texture slot
    SheetSource source;
};

inline constexpr SheetDef kSheets[] = {
    {"system", 0, SheetSource::Pictures},   {"button", 1, SheetSource::Pictures},
    {"bg", 2, SheetSource::Pictures},       {"bg2", 3, SheetSource::Pictures},
    {"uuefont00", 4, SheetSource::Glyphs0}, {"uuefont01", 5, SheetSource::Glyphs1},
    {"unit00", 6, SheetSource::Pictures},   {"logo", 7, SheetSource::Pictures},
    {"enemy", 8, SheetSource::Pictures},    {"effect", 9, SheetSource::Pictures},
    {"latin", 10, SheetSource::Latin},      {"staff", 16, SheetSource::Pictures},
};
inline constexpr int kSheetCount = sizeof kSheets / sizeof kSheets[0];

}  // namespace assetgen
