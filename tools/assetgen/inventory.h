// Every named cell the game draws, sheet by sheet: the contact sheets
// outline and label them, and the asset tests check them.
#pragma once

namespace assetgen {

enum class CellRule {
    MustHold,       // the game draws it: it must hold a picture
    MustStayEmpty,  // the game draws over it or shows it by accident: keep it transparent
    MayHold,        // shown for orientation only
};

struct InventoryCell {
    const char* sheet;  // "system" for texture/system.bmp
    const char* name;   // what it is, in plain words
    const char* tag;    // a short label for small cells on the contact sheet
    int x, y, w, h;     // texel rectangle
    CellRule rule;
};

extern const InventoryCell kInventory[];
extern const int kInventoryCount;

}  // namespace assetgen
