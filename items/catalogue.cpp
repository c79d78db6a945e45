#include "items/catalogue.h"

#include <cstdio>

#include "platform/graphics.h"
#include "platform/language.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"

int32_t Storehouse[kItemCount];
int32_t ShopShelf[kShopShelfSize];

namespace {

struct ItemEntry {
    const char* name;         // Shift-JIS
    const char* description;  // Shift-JIS; the blank is the full-width space
    ItemDef def;              // attack, defence, weight, magic, price
};

// One row per ItemId, in ItemId order. Each category has sixteen places;
// the last four are placeholders that are never offered, held or worn.
// The table is laid out as it reads.
// clang-format off
constexpr ItemEntry kItems[kItemCount] = {
    // Weapon
    {"ぼくとう"_sj, "かたいきのぼう　すでよりはつよい"_sj, {5, 0, 1, 0, 10}},  //  0 wooden sword
    {"ショートソード"_sj, "みじかめのあつかいやすいけん"_sj, {10, 0, 3, 0, 20}},  //  1 short sword
    {"オノ"_sj, "きこりがあつかうオノ　ぶきにもなる"_sj, {14, 0, 5, 0, 20}},  //  2 axe
    {"レイピア"_sj, "とんがったけん　よわめだけどとてもかるい"_sj, {8, 1, 2, 0, 20}},  //  3 rapier
    {"ロングソード"_sj, "みためもかっこよく　にんきのあるけん"_sj, {20, 0, 7, 0, 50}},  //  4 long sword
    {"こんぼう"_sj, "きのかたまりにトゲをつけたもの　とてもおもたい"_sj, {25, 0, 12, 0, 50}},  //  5 club
    {"ニホントウ"_sj, "ひがしのくにでつくられた　ふしぎなぶき"_sj, {29, 0, 14, 0, 100}},  //  6 Japanese sword
    {"ハルバード"_sj, "やりのさきにオノがついた　かっこいいぶき"_sj, {34, 0, 17, 0, 100}},  //  7 halberd
    {"デカハンマー"_sj, "おもすぎてムキムキなひとしかあつかえない"_sj, {40, 0, 20, 0, 100}},  //  8 huge hammer
    {"ひのつえ"_sj, "まりょくによって　ほのおがでるつえ"_sj, {0, 0, 2, 3, 100}},  //  9 fire staff
    {"みずのつえ"_sj, "まりょくによって　かいふくするつえ"_sj, {0, 0, 2, 3, 100}},  // 10 water staff
    {"ドラゴンランス"_sj, "りゅうのきばからつくられた　でんせつのやり"_sj, {30, 0, 5, 3, 500}},  // 11 dragon lance
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 12 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 13 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 14 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 15 placeholder
    // Armour
    {"ローブ"_sj, "ただのぬの　せいぜいさむさをしのげる"_sj, {0, 2, 1, 0, 10}},  // 16 robe
    {"かわのふく"_sj, "けもののかわでつくられたふく　かたがこる"_sj, {0, 4, 1, 0, 20}},  // 17 leather clothes
    {"きのよろい"_sj, "きのかおりがするよろい　おもさのわりにじょうぶ"_sj, {0, 6, 2, 0, 30}},  // 18 wooden armour
    {"てつのむねあて"_sj, "ただのてっぱんを　からだにしばりつけるだけ"_sj, {0, 10, 5, 0, 40}},  // 19 iron breastplate
    {"トゲアーマー"_sj, "トゲがついており　こうげきりょくもあがる"_sj, {4, 4, 4, 0, 40}},  // 20 spiked armour
    {"スピードマント"_sj, "ぼうぎょりょくのわりに　ひじょうにかるいマント"_sj, {0, 5, 0, 2, 60}},  // 21 speed mantle
    {"モコモコのふく"_sj, "かるくてふわふわ　あったかい"_sj, {0, 9, 3, 0, 70}},  // 22 fluffy clothes
    {"カニアーマー"_sj, "カニのカラからつくられた　じょうぶなよろい"_sj, {0, 15, 7, 0, 70}},  // 23 crab armour
    {"ヘビーアーマー"_sj, "めちゃくちゃおもたいが　そのぶんがんじょう"_sj, {0, 23, 11, 0, 120}},  // 24 heavy armour
    {"まどうのふく"_sj, "まりょくがみなぎってくる　ふしぎなふく"_sj, {0, 1, 3, 8, 120}},  // 25 sorcerer's clothes
    {"しんぴのころも"_sj, "しんぴのちからで　やられてもすぐふっかつ！"_sj, {0, 8, 3, 3, 300}},  // 26 mystic robe
    {"のろいのよろい"_sj, "きょうりょくなよろいだが　たいりょくがだんだんへる"_sj, {0, 30, 0, 12, 444}},  // 27 cursed armour
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 28 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 29 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 30 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 31 placeholder
    // Helmet
    {"かわのぼうし"_sj, "ぼうけんにはかかせないぼうし"_sj, {0, 2, 1, 0, 10}},  // 32 leather cap
    {"きのぼうし"_sj, "ぼうしといえども　かたくてじょうぶ"_sj, {0, 5, 3, 0, 20}},  // 33 wooden cap
    {"なべ"_sj, "どこのかていにもあるなべ　かぶってつかう"_sj, {0, 10, 5, 0, 30}},  // 34 pot
    {"まほうのぼうし"_sj, "まりょくがあがる　ふしぎなぼうし"_sj, {0, 1, 1, 3, 30}},  // 35 magic hat
    {"トンガリメット"_sj, "トンガリがついており　こうげきりょくもあがる"_sj, {2, 3, 4, 0, 50}},  // 36 spike helmet
    {"おおかぶと"_sj, "サイズをまちがえてつくった　おおきなかぶと"_sj, {0, 15, 7, 0, 60}},  // 37 great helmet
    {"ダブルトンガリ"_sj, "トンガリがふたつもついており　こうげきりょくもあがる"_sj, {4, 3, 4, 0, 100}},  // 38 double spike
    {"ヘッドギア"_sj, "あたまぜんたいをおおったかぶと"_sj, {0, 10, 5, 0, 100}},  // 39 headgear
    {"サークレット"_sj, "あたまにかぶると　まりょくがかくだんにあがる"_sj, {0, 1, 3, 10, 200}},  // 40 circlet
    {"クールメガネ"_sj, "このメガネをつけると　れいせいになる"_sj, {0, 1, 0, 0, 10}},  // 41 cool glasses
    {"ねっけつはちまき"_sj, "このはちまきをつけると　ねっけつになる"_sj, {0, 1, 0, 0, 10}},  // 42 hot-blooded headband
    {"ブレイブヘルム"_sj, "こうせいのうで　ゆうきがわいてくるかぶと"_sj, {10, 5, 0, 5, 500}},  // 43 brave helm
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 44 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 45 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 46 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 47 placeholder
    // Shield
    {"きのたて"_sj, "きでできたたて　なにももたないよりはいい"_sj, {0, 3, 1, 0, 10}},  // 48 wooden shield
    {"バックラー"_sj, "こがたのたて　かるくてあつかいやすい"_sj, {0, 4, 2, 0, 20}},  // 49 buckler
    {"まどうしょ１かん"_sj, "まりょくがあがるほん　たてはもてなくなる"_sj, {0, 0, 2, 5, 30}},  // 50 grimoire, volume 1
    {"カイトシールド"_sj, "しろのへいしたちがつかう　おおきめのたて"_sj, {0, 9, 4, 0, 50}},  // 51 kite shield
    {"ガントレット"_sj, "たてはもてなくなるが　こうげきりょくがあがる"_sj, {7, 2, 3, 0, 60}},  // 52 gauntlet
    {"はんどうのたて"_sj, "あいてをはじきとばすたて"_sj, {0, 2, 2, 0, 70}},  // 53 repulsion shield
    {"タワーシールド"_sj, "きょだいなたて　まもりはまかせろ！"_sj, {0, 20, 8, 0, 100}},  // 54 tower shield
    {"かがみのたて"_sj, "てきのまほうが　きかなくなる"_sj, {0, 1, 3, 5, 200}},  // 55 mirror shield
    {"わきざし"_sj, "たてのかわりにもつと　にとうりゅうになる"_sj, {15, 0, 4, 0, 100}},  // 56 wakizashi (short sword)
    {"げきおもシールド"_sj, "おもすぎてはなしにならない"_sj, {0, 25, 20, 0, 300}},  // 57 super-heavy shield
    {"フワシールド"_sj, "もこもこのフワフワ　しょうげきをやさしくきゅうしゅう"_sj, {0, 10, 0, 0, 180}},  // 58 fluffy shield
    {"しれんのたて"_sj, "せいのうがわるいが　そうびしてるとレベルがあがりやすい"_sj, {0, 0, 5, 0, 40}},  // 59 trial shield
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 60 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 61 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 62 placeholder
    {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}},  // 63 placeholder
};
// clang-format on

constexpr ItemEntry kPlaceholder = {"ダミー"_sj, "ダミー"_sj, {0, 0, 0, 0, 0}};

constexpr const char* kPersonalityNames[kPersonalityCount] = {
    "いのちしらず"_sj,  // 0 daredevil, heedless of life
    "かげき"_sj,        // 1 radical, fierce
    "ねっけつ"_sj,      // 2 hot-blooded
    "れいせい"_sj,      // 3 calm
    "しんちょう"_sj,    // 4 careful
    "おくびょう"_sj,    // 5 cowardly
};

// The helmets that change how a hero behaves.
constexpr int32_t kCoolGlasses = 9;   // calm
constexpr int32_t kHotHeadband = 10;  // hot-blooded
constexpr int32_t kBraveHelm = 11;    // one step bolder

const ItemEntry& Entry(int32_t id) {
    if (id < 0 || id >= kItemCount) return kPlaceholder;
    return kItems[id];
}

}  // namespace

const ItemDef& ItemDefinition(int32_t id) { return Entry(id).def; }
const char* ItemName(int32_t id) { return Entry(id).name; }
const char* ItemDescription(int32_t id) { return Entry(id).description; }

IconCell ItemIcon(int32_t id) {
    // An id that names no item has no icon: an empty cell draws nothing.
    if (id < 0 || id >= kItemCount) return {0, 0, 0, 0};
    return {ItemIndexOf(id) * 16, (ItemCategoryOf(id) + 12) * 16, 16, 16};
}

void DrawItemIcon(int32_t id, float x, float y, uint32_t outline, uint32_t colour) {
    const IconCell icon = ItemIcon(id);
    static constexpr int kAround[8][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}, {-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    for (const auto& o : kAround)
        DrawCell(x + o[0], y + o[1], 4, UnitSheetSlot, outline, icon.u, icon.v, icon.w, icon.h);
    DrawCell(x, y, 4, UnitSheetSlot, colour, icon.u, icon.v, icon.w, icon.h);
}

void FormatItemLine(int32_t id, const char* const formats[4], char* line, size_t size) {
    const ItemDef& item = ItemDefinition(id);
    const int32_t numbers[4] = {item.attack, item.defence, item.weight, item.magic};
    std::snprintf(line, size, "%s", ItemName(id));
    for (int i = 0; i < 4; ++i) {
        if (numbers[i] <= 0) continue;
        char previous[256];
        std::snprintf(previous, sizeof previous, "%s", line);
        FormatText(line, size, formats[i], previous, numbers[i]);
    }
}

const char* PersonalityName(int32_t personality) {
    if (personality < 0 || personality >= kPersonalityCount) return "";
    return kPersonalityNames[personality];
}

int32_t EffectivePersonality(int32_t personality, int32_t helmet) {
    int32_t t = personality;
    if (helmet == kCoolGlasses) t = 3;
    if (helmet == kHotHeadband) t = 2;
    if (helmet == kBraveHelm) t = t - 1;
    if (t < 0) t = 0;
    return t;
}

void ResetHoldings(ResetScope) {
    for (int32_t& count : Storehouse) count = 0;
    for (int32_t& slot : ShopShelf) slot = 0;
}

void HashHoldings(StateHash& hash) {
    for (int32_t count : Storehouse) hash.Int(count);
    for (int32_t slot : ShopShelf) hash.Int(slot);
}
