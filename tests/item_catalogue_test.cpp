// The catalogue is constant data that the whole balance rests on: these
// check its shape and the rules built on it, not every number again.
#include <gtest/gtest.h>

#include <cstring>

#include "items/catalogue.h"
#include "platform/sjis.h"

// Reads the item catalogue only through its lookup functions and compares the answers with a few
// fixed expectations. Ids run through the categories in blocks of sixteen, so one id selects a
// name, a description, a row of numbers and an icon cell, and the tests probe both ends of those
// blocks as well as ids beyond them. In each block, indexes 0 to 11 must be real items with a
// price above zero, while 12 to 15 must be placeholders whose numbers are all zero. The last test
// covers how a helmet changes a hero's personality.
TEST(ItemCatalogue, EveryCategoryEndsInFourPlaceholders) {
    for (int32_t category = Weapon; category <= Shield; ++category) {
        for (int32_t index = 0; index < kItemsPerCategory; ++index) {
            const int32_t id = MakeItemId(category, index);
            const bool placeholder = index >= 12;
            EXPECT_EQ(placeholder, std::strcmp(ItemName(id), "ダミー"_sj) == 0) << "id " << id;
            EXPECT_EQ(placeholder, std::strcmp(ItemDescription(id), "ダミー"_sj) == 0) << "id " << id;
            const ItemDef& d = ItemDefinition(id);
            if (placeholder) {
                // The OR is zero only when all five numbers are zero, so one comparison covers the
                // row, negative values included.
                EXPECT_EQ(0, d.attack | d.defence | d.weight | d.magic | d.price) << "id " << id;
            } else {
                EXPECT_GT(d.price, 0) << "id " << id;
            }
        }
    }
}

TEST(ItemCatalogue, RowsSitInTheirCategories) {
    struct Case {
        int32_t id;
        const char* name;
        ItemDef def;
    };
    // The first and last real item of each category, and the special ones.
    const Case cases[] = {
        {0, "ぼくとう"_sj, {5, 0, 1, 0, 10}},         {9, "ひのつえ"_sj, {0, 0, 2, 3, 100}},
        {11, "ドラゴンランス"_sj, {30, 0, 5, 3, 500}}, {16, "ローブ"_sj, {0, 2, 1, 0, 10}},
        {26, "しんぴのころも"_sj, {0, 8, 3, 3, 300}},  {27, "のろいのよろい"_sj, {0, 30, 0, 12, 444}},
        {32, "かわのぼうし"_sj, {0, 2, 1, 0, 10}},     {43, "ブレイブヘルム"_sj, {10, 5, 0, 5, 500}},
        {48, "きのたて"_sj, {0, 3, 1, 0, 10}},         {55, "かがみのたて"_sj, {0, 1, 3, 5, 200}},
        {59, "しれんのたて"_sj, {0, 0, 5, 0, 40}},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.name, ItemName(c.id)) << "id " << c.id;
        const ItemDef& d = ItemDefinition(c.id);
        EXPECT_EQ(c.def.attack, d.attack) << "id " << c.id;
        EXPECT_EQ(c.def.defence, d.defence) << "id " << c.id;
        EXPECT_EQ(c.def.weight, d.weight) << "id " << c.id;
        EXPECT_EQ(c.def.magic, d.magic) << "id " << c.id;
        EXPECT_EQ(c.def.price, d.price) << "id " << c.id;
    }
}

// -1 and 64 are the nearest ids outside the valid range 0 to 63, so an off-by-one in the bounds
// check shows up here.
TEST(ItemCatalogue, IdsOutsideTheCatalogueGiveTheEmptyPlaceholder) {
    for (int32_t id : {-1, 64, 1000, -100000}) {
        EXPECT_STREQ("ダミー"_sj, ItemName(id));
        EXPECT_EQ(0, ItemDefinition(id).attack);
        EXPECT_EQ(0, ItemIcon(id).w);
    }
}

TEST(ItemCatalogue, IconCells) {
    struct Case {
        int32_t id, u, v;
    };
    // Cells are 16 pixels square, one row per category starting at v = 192. Id 42 is index 10 of
    // category 2, which gives u = 10 * 16 = 160 and v = 192 + 2 * 16 = 224.
    const Case cases[] = {{0, 0, 192}, {15, 240, 192}, {16, 0, 208}, {42, 160, 224}, {59, 176, 240}, {63, 240, 240}};
    for (const Case& c : cases) {
        const IconCell cell = ItemIcon(c.id);
        EXPECT_EQ(c.u, cell.u) << "id " << c.id;
        EXPECT_EQ(c.v, cell.v) << "id " << c.id;
        EXPECT_EQ(16, cell.w);
        EXPECT_EQ(16, cell.h);
    }
}

TEST(ItemCatalogue, HelmetsOverrideTemperament) {
    struct Case {
        int32_t personality, helmet, expected;
    };
    // The helmet is given as its index within the helmets, not as an item id: the brave helm is 11
    // here but id 43 in the catalogue. Lower personalities are bolder, so one step bolder
    // subtracts one.
    const Case cases[] = {
        {4, -1, 4}, {4, 0, 4},    // no helmet, or an ordinary one
        {0, 9, 3},  {5, 9, 3},    // cool glasses: calm whatever the hero was
        {0, 10, 2}, {5, 10, 2},   // headband: hot-blooded
        {5, 11, 4}, {1, 11, 0},   // brave helm: one step bolder
        {0, 11, 0},               // ... but never below the boldest
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, EffectivePersonality(c.personality, c.helmet))
            << "personality " << c.personality << " helmet " << c.helmet;
    }
    EXPECT_STREQ("いのちしらず"_sj, PersonalityName(0));
    EXPECT_STREQ("おくびょう"_sj, PersonalityName(5));
    // One past the last personality must still give a string that can be read, an empty one.
    EXPECT_STREQ("", PersonalityName(6));
}
