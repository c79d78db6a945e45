// The one fixed catalogue of equipment, the king's storehouse, the
// merchant's shelf and the temperament names. An ItemId is
// category * 16 + index; a Unit's equipment field holds only the index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/reset_scope.h"

enum ItemCategory : int32_t {
    Weapon = 0,
    Armour = 1,
    Helmet = 2,
    Shield = 3,
};

inline constexpr int kItemCount = 64;
inline constexpr int kItemsPerCategory = 16;
inline constexpr int kShopShelfSize = 15;
inline constexpr int32_t RecruitSlot = 99;
inline constexpr int kPersonalityCount = 6;

struct ItemDef {
    int32_t attack;
    int32_t defence;
    int32_t weight;
    int32_t magic;
    int32_t price;
};

extern int32_t Storehouse[kItemCount];     // counts, never negative
extern int32_t ShopShelf[kShopShelfSize];  // 0..13 ItemId or -1; 14 RecruitSlot or -1

// The storehouse and the shelf as the program starts (all 0), for ResetGame
// and the state hash.
struct StateHash;
void ResetHoldings(ResetScope scope);
void HashHoldings(StateHash& hash);

// Look-ups; an id outside 0..63 gives the all-zero placeholder.
const ItemDef& ItemDefinition(int32_t id);
const char* ItemName(int32_t id);         // Shift-JIS
const char* ItemDescription(int32_t id);  // Shift-JIS
constexpr int32_t ItemCategoryOf(int32_t id) { return id >> 4; }
constexpr int32_t ItemIndexOf(int32_t id) { return id & 15; }
constexpr int32_t MakeItemId(int32_t category, int32_t index) { return category * 16 + index; }

// The 16x16 icon of an item in texture slot 6.
struct IconCell {
    int32_t u, v, w, h;
};
IconCell ItemIcon(int32_t id);

// The icon at scale 4 as the shop and the equip bar show it: eight copies
// in the outline colour two pixels around it, then the icon itself.
void DrawItemIcon(int32_t id, float x, float y, uint32_t outline, uint32_t colour);

// The item's name, then each of attack, defence, weight and magic that is
// above 0, the line so far rewritten through that number's format ("%s...%d").
void FormatItemLine(int32_t id, const char* const formats[4], char* line, size_t size);

// Temperament names, and the helmet rule that overrides the stored value.
const char* PersonalityName(int32_t personality);  // Shift-JIS
int32_t EffectivePersonality(int32_t personality, int32_t helmet);
