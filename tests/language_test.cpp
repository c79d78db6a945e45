// The game in English: choosing the language, the table made from
// po/en.po, formatting, the half-width glyphs, and every English text
// fitting where its Japanese stands. Everything else in the suite runs in
// Japanese (tests/CMakeLists.txt sets QUORVATH_LANG=ja for every test).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "campaign/news.h"
#include "campaign/status_panel.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "platform/graphics.h"
#include "platform/language.h"
#include "platform/options.h"
#include "platform/sjis.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "tests/game_driver.h"
#include "tests/text_slot_check.h"

namespace {

// Restores Japanese whatever a test switched to.
struct InEnglish : ::testing::Test {
    // Runs before each TEST_F of the fixture, so those bodies start in English without asking for
    // it.
    void SetUp() override { SetLanguage(Language::English); }
    // GoogleTest calls TearDown even when a fatal assertion has cut the body short, so a failed
    // test does not leave English on for the plain TESTs, which count on Japanese.
    void TearDown() override { SetLanguage(Language::Japanese); }
};

// --- choosing the language

struct LanguageCase {
    // A null pointer stands for a variable that is not set. The word override is special only
    // after a member function's declarator, so it may name a field here. The order follows the
    // rows of the case table below.
    const char *override, *language, *all, *messages, *lang;
    Language expected;
};

// The settings are handed to ChooseLanguage in a struct, so the cases need not change the
// process's own environment, where QUORVATH_LANG is set for the whole suite.
TEST(ChooseLanguage, TheOverrideThenTheLocaleAsGettextReadsIt) {
    using L = Language;
    // One row traced: with "en_GB:ja" and "ja_JP.UTF-8" there is no override, the locale comes
    // from the last column and is not C, so the list counts and its first entry, en_GB, gives
    // English. Swap the locale for "C" and the list is ignored, which gives Japanese.
    const LanguageCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, nullptr, L::Japanese},  // nothing set
        {nullptr, nullptr, nullptr, nullptr, "C", L::Japanese},
        {nullptr, nullptr, nullptr, nullptr, "POSIX", L::Japanese},
        {nullptr, nullptr, nullptr, nullptr, "C.UTF-8", L::Japanese},
        {nullptr, nullptr, nullptr, nullptr, "ja_JP.UTF-8", L::Japanese},
        {nullptr, nullptr, nullptr, nullptr, "en_GB.UTF-8", L::English},
        {nullptr, nullptr, nullptr, nullptr, "de_DE.UTF-8", L::English},         // any other language: English
        {nullptr, nullptr, "ja_JP.UTF-8", nullptr, "en_US.UTF-8", L::Japanese},  // LC_ALL wins
        {nullptr, nullptr, "", "fr_FR.UTF-8", "ja_JP.UTF-8", L::English},        // then LC_MESSAGES
        {nullptr, "ja:en", nullptr, nullptr, "en_US.UTF-8", L::Japanese},        // LANGUAGE's first entry
        {nullptr, "en_GB:ja", nullptr, nullptr, "ja_JP.UTF-8", L::English},
        {nullptr, "en", nullptr, nullptr, "C", L::Japanese},  // LANGUAGE is ignored under C
        {nullptr, "en", nullptr, nullptr, nullptr, L::Japanese},
        {"en", nullptr, nullptr, nullptr, "ja_JP.UTF-8", L::English},  // QUORVATH_LANG overrides
        {"ja", "en", "en_US.UTF-8", nullptr, "en_US.UTF-8", L::Japanese},
        {"fr", nullptr, nullptr, nullptr, "ja_JP.UTF-8", L::Japanese},  // an unknown override is no override
        {nullptr, nullptr, nullptr, nullptr, "jam", L::English},        // not Japanese, only alike
    };
    for (const LanguageCase& c : cases) {
        // The values are given by position, so they must stand in the order of
        // LanguageEnvironment's own fields.
        LanguageEnvironment e{c.override, c.language, c.all, c.messages, c.lang};
        // Streaming a null char pointer is undefined, so a variable that is not set is printed as
        // a dash.
        EXPECT_EQ(ChooseLanguage(e), c.expected)
            << (c.override ? c.override : "-") << " " << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-")
            << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// --- the table

TEST(Translate, JapaneseLooksNothingUp) {
    // No fixture picks the language here: the test needs Japanese to be current, which is why
    // InEnglish switches back when it is done.
    const char* text = "ゲームをつづける"_sj;
    // EXPECT_EQ on two char pointers compares the addresses, so an equal copy would fail;
    // Translate must hand back its own argument.
    EXPECT_EQ(Translate(text), text);  // the very same bytes
}

TEST_F(InEnglish, EveryEntryOfTheTableIsFoundAndAnythingElseStaysAsItIs) {
    // Without a floor on the count, an empty table would pass, since the loop below would check
    // nothing.
    ASSERT_GT(kEnglishMessageCount, 500);  // the game's messages, the hero names among them
    for (int i = 0; i < kEnglishMessageCount; ++i) {
        EXPECT_STREQ(Translate(kEnglishMessages[i].japanese), kEnglishMessages[i].english) << i;
        if (i > 0) {
            // The order is that of the encoded bytes, as strcmp sees them, not that of a
            // dictionary. Strictly less also rules out the same Japanese text standing in the
            // table twice.
            EXPECT_LT(std::strcmp(kEnglishMessages[i - 1].japanese, kEnglishMessages[i].japanese), 0)
                << "the table is not sorted at " << i;
        }
    }
    EXPECT_STREQ(Translate("トルバン"_sj), "Torban");
    EXPECT_STREQ(Translate("ゲームをつづける"_sj), "Back to the game");
    const char* english = "Already English";
    EXPECT_EQ(Translate(english), english);
    // Against a std::string the characters are compared, so any pointer to an equal text passes
    // here, unlike the line above, which wants the same address.
    EXPECT_EQ(Translate(""), std::string());
}

// --- formatting

TEST(FormatText, InJapaneseItIsSnprintf) {
    char ours[64], theirs[64];
    FormatText(ours, sizeof ours, "%sがレベル%dにアップ！！"_sj, "トルバン"_sj, 12);
    std::snprintf(theirs, sizeof theirs, "%sがレベル%dにアップ！！"_sj, "トルバン"_sj, 12);
    EXPECT_STREQ(ours, theirs);
}

TEST_F(InEnglish, TheFormatAndEveryTextPutInAreTranslated) {
    char line[64];
    // Three lookups go into this one line: the format itself and each of the two names put in for
    // %s.
    FormatText(line, sizeof line, "%sは%sをやっつけた！"_sj, "トルバン"_sj, "ツノムシ"_sj);
    EXPECT_STREQ(line, "Torban defeated the Hornbug!");
    FormatText(line, sizeof line, "%sがレベル%dにアップ！！"_sj, "トルバン"_sj, -3);
    EXPECT_STREQ(line, "Torban is now level -3!!");
    // A line already made in English passes through a %s as it is.
    char kill[64];
    // Copied out first, because the next call writes into line: handing it over as its own %s
    // argument would have it read while it is being overwritten.
    std::snprintf(kill, sizeof kill, "%s", line);
    FormatText(line, sizeof line, "%sレベル%dにアップ！！"_sj, kill, 4);
    EXPECT_STREQ(line, "Torban is now level -3!! Now level 4!!");
}

TEST_F(InEnglish, AFormattedLineEndsWhereItsBufferEnds) {
    char line[8];
    // Eight bytes hold seven characters and the terminator, so of the 28 characters of "Torban
    // defeated the Hornbug!" only "Torban " is kept, its blank included.
    const int n = FormatText(line, sizeof line, "%sは%sをやっつけた！"_sj, "トルバン"_sj, "ツノムシ"_sj);
    EXPECT_EQ(n, 28);  // as snprintf: the length it would have had
    EXPECT_STREQ(line, "Torban ");
    // The single byte starts as 'x', so the check below can tell a written terminator from a
    // buffer left alone.
    char none[1] = {'x'};
    FormatText(none, sizeof none, "%s：ＬＶ%d"_sj, "トルバン"_sj, 5);
    EXPECT_EQ(none[0], 0);
}

// --- the half-width glyphs

TEST_F(InEnglish, EnglishBecomesHalfWidthGlyphsEightTexelsApart) {
    // The result is one more than the five glyphs. That matches the words filled: the count in
    // words[0], then the glyphs in words[1] to words[5].
    EXPECT_EQ(TextToSlot(SpareTextSlot, "Hi 5-"), 6);
    const int32_t* words = TextSlots[SpareTextSlot];
    ASSERT_EQ(words[0], 5);
    // A glyph number is the first Latin glyph plus the distance of the character from the blank:
    // 'H' is 72 and the blank 32, so this is kLatinFirstGlyph + 40.
    EXPECT_EQ(words[1], kLatinFirstGlyph + ('H' - ' '));
    EXPECT_EQ(words[3], kLatinFirstGlyph);                // the blank stays a half-width blank
    EXPECT_EQ(words[4], kLatinFirstGlyph + ('5' - ' '));  // no widening
    EXPECT_EQ(TextSlotWidth(SpareTextSlot), 5 * 8);
    EXPECT_TRUE(TextSlotHasLatin(SpareTextSlot));
    // A message is looked up as it is handed over.
    TextToSlot(SpareTextSlot, "メニューッ！"_sj);
    // The Japanese message has six characters, yet five glyphs are stored and the last is the
    // half-width '!', so the slot holds the English and not the text that was passed.
    EXPECT_EQ(TextSlots[SpareTextSlot][0], 5);
    EXPECT_EQ(TextSlots[SpareTextSlot][5], kLatinFirstGlyph + ('!' - ' '));
    // English centres by its drawn width.
    TextToSlot(SpareTextSlot, "abcd");  // 32 texels, 64 at scale 2
    // (480 - 64) / 2 = 208. The last argument, 7, is the place for a line without half-width
    // glyphs, as the Japanese case below shows, so it must not come back here.
    EXPECT_EQ(CentredTextX(SpareTextSlot, 0, 480, 2, 7), 208);
}

TEST(HalfWidthGlyphs, JapaneseKeepsItsPlaceAndWidth) {
    TextToSlot(SpareTextSlot, "　　　まおうぐんがせめてきた！　　　"_sj);
    EXPECT_FALSE(TextSlotHasLatin(SpareTextSlot));
    // The 18 full-width characters, blanks counted, stand 13 texels apart, and the last one takes
    // its whole 16: 17 * 13 + 16 = 237.
    EXPECT_EQ(TextSlotWidth(SpareTextSlot), 17 * 13 + 16);
    EXPECT_EQ(CentredTextX(SpareTextSlot, 0, 480, 2, 7), 7);
}

TEST_F(InEnglish, AHalfWidthGlyphIsDrawnFromItsCellOfTheLatinSheet) {
    ASSERT_TRUE(InitGraphics());
    // The sheet is blanked so that the marker is the only thing the line can draw.
    MakeBlankTexture(LatinGlyphSlot);
    uint32_t* sheet = LockTexturePixels(LatinGlyphSlot);
    ASSERT_NE(sheet, nullptr);
    const int cell = 'B' - ' ';  // row 1, column 2 of 32: texel (16, 16)
    // Glyph cells are 8 texels wide and 16 high, 32 to a row. 'B' is cell 34, so 34 / 32 gives row
    // 1 and 34 % 32 gives column 2; only the top left texel of that cell is set.
    sheet[(16 * (cell / 32)) * kTextureSize + 8 * (cell % 32)] = 0xFFFFFFFF;
    UnlockTexturePixels(LatinGlyphSlot);
    // 'A' has an empty cell and draws nothing, but it still takes up its 8 pixels; that is what
    // moves 'B' away from the start and lets the test see the advance.
    TextToSlot(SpareTextSlot, "AB");
    ASSERT_TRUE(BeginFrame());
    // The line starts at (10, 20), so 'B' starts at x 18. With two screen pixels to a logical one,
    // the marker is expected at (36, 40).
    DrawTextSlot(10, 20, 1, 1, 0, SpareTextSlot, 255, 255, 255, 255, 0, 0);
    // The marker of 'B' lands 8 logical pixels right of the line's start: screen (36, 40).
    int found = 0, fx = -1, fy = -1;
    const uint32_t* frame = Framebuffer();
    // The scan goes row by row from the top, so the first white pixel met is the top left corner
    // of the marker's block. The mask leaves the top byte of the pixel out of the comparison.
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if ((frame[y * kScreenWidth + x] & 0xFFFFFF) == 0xFFFFFF) {
                // found is counted up for each white pixel, but the position is kept for the first
                // one only.
                if (!found++) fx = x, fy = y;
            }
    EXPECT_EQ(found, 4);  // one texel at scale 1 is 2x2 screen pixels
    EXPECT_EQ(fx, 36);
    EXPECT_EQ(fy, 40);
    ReleaseGraphics();
}

// --- every English text fits where its Japanese stands
//
// The boxes the screens give their texts, in logical pixels: a line drawn at
// left with scale may reach right, and no further.

struct Box {
    // Used only in the failure message.
    const char* where;
    // A half-width glyph takes 8 * scale pixels, which gives the room of a box in characters. The
    // hero card has 180 - 8 = 172 pixels at scale 1, so 21 characters (168) fit and 22 (176) do
    // not. An options row has 248 at scale 2, so 15 fit.
    float left, right, scale;
};
constexpr Box kCastleLog{"the message window (until the menu button)", 4, 412, 1};
constexpr Box kRoadLog{"the road's message window", 4, 476, 1};
constexpr Box kNews{"the news banner", 0, 480, 2};
constexpr Box kHeroCard{"the hero card", 8, 180, 1};
constexpr Box kEquipLine{"the equip bar's item lines (until the menu button)", 4, 412, 1};
constexpr Box kPauseRow{"a pause menu row", 96, 480, 2};
constexpr Box kMenuTitle{"a menu's title", 16, 464, 2};
constexpr Box kOptionsRow{"an options row", 72, 320, 2};
// The checks measure from the left edge at 152 and not from the centred place, so what they ask of
// the subtitle is a drawn width of at most 214 pixels, or 13 characters at scale 2.
constexpr Box kTitleLine{"the title's subtitle, centred where the Japanese stands", 152, 366, 2};
constexpr Box kEndingTop{"the ending's first line", 160, 480, 1};
constexpr Box kEndingHero{"the ending's champion line", 112, 480, 2};
// The four gear boxes leave the least room for an item's name: 112, 136, 144 and 176 pixels, or
// 14, 17, 18 and 22 characters for helmet, weapon, armour and shield. An equip line has room for
// 51.
constexpr Box kEndingHelmet{"the ending's helmet, left of the champion", 96, 208, 1};
constexpr Box kEndingWeapon{"the ending's weapon, left of the champion", 64, 200, 1};
constexpr Box kEndingArmour{"the ending's armour", 336, 480, 1};
constexpr Box kEndingShield{"the ending's shield", 304, 480, 1};
constexpr Box kEndingStats{"the ending's numbers", 80, 480, 1};

// How far the text reaches when drawn at the box's left; the failure names
// the text and the box.
void ExpectFits(const Box& box, const char* text) {
    // TextToSlot looks the text up itself, so callers pass the Japanese. The spare slot is
    // overwritten by each call, so whatever it held before is lost.
    TextToSlot(SpareTextSlot, text);
    const float right = box.left + static_cast<float>(TextSlotWidth(SpareTextSlot)) * box.scale;
    // A non-fatal check, so a loop over many texts reports each one that is too long and not just
    // the first.
    EXPECT_LE(right, box.right) << "\"" << Translate(text) << "\" runs past " << box.where << " by "
                                << right - box.right;
    // A text without an entry in the table stays Japanese and gets no half-width glyph. An empty
    // slot is let through, as it draws nothing.
    EXPECT_FALSE(TextSlots[SpareTextSlot][0] > 0 && !TextSlotHasLatin(SpareTextSlot))
        << "no English for \"" << text << "\"";
}

// The longest of some texts, as English draws them.
const char* Widest(const std::vector<const char*>& texts) {
    // The result is one of the pointers passed in, not a copy, so the text behind it must live as
    // long as the result is used. Widths are taken after the lookup, so the longest English text
    // wins even if its Japanese is short.
    const char* widest = "";
    int width = -1;
    for (const char* t : texts) {
        TextToSlot(SpareTextSlot, t);
        // The width starts at -1, so the first text wins whatever its length, and on a tie the
        // earlier one stays.
        if (TextSlotWidth(SpareTextSlot) > width) width = TextSlotWidth(SpareTextSlot), widest = t;
    }
    return widest;
}

std::vector<const char*> HeroNames() {
    std::vector<const char*> names(GivenNames, GivenNames + kGivenNameCount);
    names.push_back(SpecialHeroName);
    return names;
}

std::vector<const char*> MonsterNames() {
    std::vector<const char*> names;
    // Not every kind need have a row: FindMonster gives null for one without, and that kind is
    // passed over.
    for (int kind = 0; kind < 32; ++kind)
        if (const MonsterRow* row = FindMonster(kind)) names.push_back(row->name);
    return names;
}

std::vector<int32_t> SoldItems() {
    std::vector<int32_t> ids;
    // An item without a price above zero is left out, so neither its name nor its description is
    // measured.
    for (int32_t id = 0; id < kItemCount; ++id)
        if (ItemDefinition(id).price > 0) ids.push_back(id);
    return ids;
}

// The line is copied out of the local buffer. Callers pass .c_str() of the returned temporary,
// which lives until the end of the whole call statement, so ExpectFits may still read it. The line
// is already English by then, and the second lookup in TextToSlot leaves it as it is.
std::string Format(const char* format, auto... args) {
    char line[256];
    FormatText(line, sizeof line, format, args...);
    return line;
}

TEST_F(InEnglish, EveryNameAndItemFitsItsBoxes) {
    ResetLocations();
    for (const char* name : HeroNames()) {
        ExpectFits(kHeroCard, Format("%s：ＬＶ%d"_sj, name, 99).c_str());
        ExpectFits(kEndingHero, Format("ゆうしゃ%s！！"_sj, name).c_str());
    }
    for (int t = 0; t < kPersonalityCount; ++t)
        ExpectFits(kHeroCard, Format("せいかく：%s"_sj, PersonalityName(t)).c_str());
    static constexpr const char* kEquipFormats[4] = {"%s　／　こうげき：%d"_sj, "%s　／　ぼうぎょ：%d"_sj,
                                                     "%s　／　おもさ：%d"_sj, "%s　／　まりょく：%d"_sj};
    static constexpr const char* kShopFormats[4] = {"%s　こうげき：%d"_sj, "%s　ぼうぎょ：%d"_sj, "%s　おもさ：%d"_sj,
                                                    "%s　まりょく：%d"_sj};
    for (int32_t id : SoldItems()) {
        char line[256];
        FormatItemLine(id, kEquipFormats, line, sizeof line);
        ExpectFits(kEquipLine, line);
        ExpectFits(kEquipLine, ItemDescription(id));
        // This overwrites the equip bar's line in the same buffer, so that one has to be measured
        // before this call.
        FormatItemLine(id, kShopFormats, line, sizeof line);
        ExpectFits(kCastleLog, line);
        ExpectFits(kCastleLog, Format("%dゴールド　%s"_sj, ItemDefinition(id).price, ItemDescription(id)).c_str());
        ExpectFits(kCastleLog, Format("%sをかった！"_sj, ItemName(id)).c_str());
        // The order must follow the category numbers, because ItemCategoryOf indexes the array:
        // weapon, armour, helmet, shield. With 16 numbers to a category, item 51 is shield 3 (3 *
        // 16 + 3) and goes to the last box.
        const Box* worn[] = {&kEndingWeapon, &kEndingArmour, &kEndingHelmet, &kEndingShield};
        ExpectFits(*worn[ItemCategoryOf(id)], ItemName(id));
    }
    // The text for an empty place is tried in the two narrowest gear boxes; the armour's and the
    // shield's are wider at the same scale, so it fits there too.
    ExpectFits(kEndingHelmet, "なし"_sj);
    ExpectFits(kEndingWeapon, "なし"_sj);
}

TEST_F(InEnglish, EveryMessageWindowLineFitsWithTheWidestNames) {
    // The names of the places are read from Locations below, so the table has to be set up first.
    ResetLocations();
    // Half-width glyphs all have the same width, so a line that fits with the widest name fits
    // with each of the others; one try per format replaces every pairing of hero, monster and
    // item.
    const char* hero = Widest(HeroNames());
    const char* monster = Widest(MonsterNames());
    std::vector<const char*> places;
    for (const Location& l : Locations)
        if (l.x >= 0) places.push_back(l.name);
    const char* place = Widest(places);
    // The list of names is gone after this statement, but item is one of the pointers it held and
    // not a pointer into it.
    const char* item = Widest([] {
        std::vector<const char*> names;
        for (int32_t id : SoldItems()) names.push_back(ItemName(id));
        return names;
    }());

    // The road's window: what happens on the road.
    ExpectFits(kRoadLog, Format("%sは%sにやられてしまった・・・"_sj, hero, monster).c_str());
    ExpectFits(kRoadLog, Format("%sは%sにやられてしまった・・・"_sj, monster, hero).c_str());
    const std::string kill = Format("%sは%sをやっつけた！"_sj, hero, monster);
    ExpectFits(kRoadLog, kill.c_str());
    // A kill and a level-up can share one line, which makes this the hardest fit on the road. The
    // window has room for 472 / 8 = 59 characters and " Now level 99!!" takes 15, so 44 are left
    // for the kill.
    ExpectFits(kRoadLog, Format("%sレベル%dにアップ！！"_sj, kill.c_str(), 99).c_str());
    ExpectFits(kRoadLog, Format("%sがレベル%dにアップ！！"_sj, hero, 99).c_str());
    ExpectFits(kRoadLog, Format("%sはてったいした！"_sj, hero).c_str());
    ExpectFits(kRoadLog, Format("%sがしんりゃくされた！"_sj, place).c_str());
    ExpectFits(kRoadLog, Format("%sがかいほうされた！"_sj, place).c_str());
    ExpectFits(kRoadLog, "おみせがパワーアップ！"_sj);
    ExpectFits(kRoadLog, "あたらしいしゅるいのアイテムがうりだされます！"_sj);
    ExpectFits(kRoadLog, "　"_sj);
    ExpectFits(kRoadLog, "とうとうわがくにはモンスターによって"_sj);
    ExpectFits(kRoadLog, "しんりゃくされてしまいました！！"_sj);

    // The castle's window: the audience, the merchant, the end.
    for (const char* format :
         {"%s：ごきげんよう　おうさま！"_sj, "%s：では　いってまいります！"_sj, "%s：ありがとうございます"_sj})
        ExpectFits(kCastleLog, Format(format, hero).c_str());
    ExpectFits(kCastleLog, Format("%sは%sをそうびした！"_sj, hero, item).c_str());
    ExpectFits(kCastleLog, Format("しょうかいりょう%dゴールドになりやす！"_sj, 99999).c_str());
    for (const char* line :
         {"　まおうをたおしてくるのでしえんしてください！"_sj, "しょうにん：いらっしゃいませ、おうさま！"_sj,
          "　きょうもいいものがそろってますぜ！"_sj, "ゆうしゃがたずねてきた"_sj,
          "おうさま：ぜんいんとつげき～～～～～ッ！！！"_sj, "ゆうしゃはぜんいんとつげきした！"_sj, "ジャキーン！"_sj,
          "しょうにん：あたらしいゆうしゃのこうほですね！"_sj, "しょうにん：まいどあり～～～ッッ！！"_sj,
          "あたらしいゆうしゃがなかまになった！"_sj, "しょうにん：おかねがたりませんぜ"_sj,
          "おうさまのかつやくによりへいわはまもられた！"_sj, "　"_sj})
        ExpectFits(kCastleLog, line);
}

TEST_F(InEnglish, EveryScreenLineFitsItsBox) {
    ExpectFits(kNews, "　　　まおうぐんがせめてきた！　　　"_sj);
    ExpectFits(kNews, "　　むらのモンスターをたおした！　　"_sj);
    for (const char* row : {"さいしょからやりなおす"_sj, "タイトルにもどる"_sj, "ゲームをつづける"_sj})
        ExpectFits(kPauseRow, row);
    ExpectFits(kMenuTitle, "メニューッ！"_sj);
    ExpectFits(kMenuTitle, "オプショーン！"_sj);
    for (const char* row :
         {"サウンド：　ＯＦＦ"_sj, "サウンド：　　ＯＮ"_sj, "ニュース：　ＯＦＦ"_sj, "ニュース：　　ＯＮ"_sj,
          "ログ：ごちゃごちゃ"_sj, "ログ：　　あっさり"_sj, "ことば：にほんご"_sj})
        ExpectFits(kOptionsRow, row);
    ExpectFits(kTitleLine, "ーＴｏｒｂａｎー"_sj);
    ExpectFits(kEndingTop, "まおうをたおしたのは・・・"_sj);
    const char* temper = Widest([] {
        std::vector<const char*> t;
        for (int i = 0; i < kPersonalityCount; ++i) t.push_back(PersonalityName(i));
        return t;
    }());
    // The widest temper stands on both sides of the arrow, so a change from any one to any other
    // fits.
    ExpectFits(kEndingStats, Format("レベル：%d　／　せいかく：%s→%s"_sj, 99, temper, temper).c_str());
    ExpectFits(kEndingStats, Format("こうげき：%d→%d　／　ぼうぎょ：%d→%d"_sj, 999, 999, 999, 999).c_str());
    ExpectFits(kEndingStats, Format("すばやさ：%d→%d　／　まりょく：%d→%d"_sj, 999, 999, 999, 999).c_str());
}

// The switches line up as the Japanese ones do: every row as wide as its pair.
TEST_F(InEnglish, TheOptionsRowsLineUp) {
    const char* rows[] = {"サウンド：　ＯＦＦ"_sj, "サウンド：　　ＯＮ"_sj, "ニュース：　ＯＦＦ"_sj,
                          "ニュース：　　ＯＮ"_sj};
    // All four rows are held to the width of the first, so the sound rows match the news rows as
    // well. "Sound:   ON" has 11 characters, or 88 texels; its extra blanks make up for the
    // shorter word.
    TextToSlot(SpareTextSlot, rows[0]);
    const int width = TextSlotWidth(SpareTextSlot);
    for (const char* row : rows) {
        TextToSlot(SpareTextSlot, row);
        EXPECT_EQ(TextSlotWidth(SpareTextSlot), width) << Translate(row);
    }
}

// --- the options screen's language row

TEST(LanguageRow, AClickSwitchesAtOnceAndLeavesTheSwitchesAlone) {
    GameDriver game(1);
    ASSERT_TRUE(game.Started());
    // The title takes a while to fade in; the button is tapped only after stage 1 is reached, and
    // the wait gives up after 200 steps.
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title && SceneStage == 1; }, 200));
    HeadlessStep();
    GameDriver::Tap(218, 240);  // the options button
    ASSERT_EQ(Scene, SceneId::OptionsScreen);
    HeadlessStep();  // the screen's first step writes its texts
    ASSERT_EQ(CurrentLanguage(), Language::Japanese);
    EXPECT_TRUE(SlotShows(OptionsLanguageSlot, "ことば：にほんご"_sj));
    // A copy, taken before the click, to compare the switches with afterwards.
    const OptionFlagsRecord before = OptionFlags;

    GameDriver::Tap(100, kOptionsLanguageY + 18);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_TRUE(TextureLoaded(LatinGlyphSlot));
    HeadlessStep();
    // The screen's texts are written again in English.
    EXPECT_TRUE(SlotShows(OptionsTitleSlot, "Options!"));
    EXPECT_TRUE(SlotShows(OptionsFirstSwitchSlot + 1, "Sound:   ON"));
    EXPECT_TRUE(SlotShows(OptionsLanguageSlot, "Tongue: English"));
    EXPECT_EQ(OptionFlags.sound, before.sound);
    EXPECT_EQ(OptionFlags.news, before.news);
    EXPECT_EQ(OptionFlags.briefLog, before.briefLog);

    // Held down, it does not flicker back and forth: one switch a click.
    HeadlessMouseDown(100, kOptionsLanguageY + 18);
    // Thirty steps with the button down must change nothing, and the switch comes only after the
    // release. The release flag follows the up message by two steps, so the four steps run below
    // leave time for it to act.
    HeadlessRun(30);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    HeadlessMouseUp(100, kOptionsLanguageY + 18);
    HeadlessRun(4);
    EXPECT_EQ(CurrentLanguage(), Language::Japanese);
    EXPECT_TRUE(SlotShows(OptionsTitleSlot, "オプショーン！"_sj));

    // Next to the row, in the gap above it or right of it, nothing happens.
    GameDriver::Tap(100, kOptionsLanguageY - 6);
    // x 330 lies beyond the right edge of an options row, 320, while the height is the same as
    // that of the click that worked.
    GameDriver::Tap(330, kOptionsLanguageY + 18);
    EXPECT_EQ(CurrentLanguage(), Language::Japanese);
}

// --- a whole game in English

// The slots a scene shows, each with its box; a slot a screen has not
// written yet is empty.
struct ShownSlot {
    int slot;
    const Box* box;
};

// Chosen anew from the scene and its stage at each call, since a slot may still hold an earlier
// scene's text until the new one writes its own. A scene not named here has nothing checked.
std::vector<ShownSlot> SlotsShown() {
    switch (Scene) {
        case SceneId::Kingdom:
            return {{CastleLogSlot, &kCastleLog},
                    {CastleLogPreviousSlot, &kCastleLog},
                    {RoadLogSlot, &kRoadLog},
                    {RoadLogPreviousSlot, &kRoadLog},
                    {NewsSlot, &kNews},
                    {HeroCardNameSlot, &kHeroCard},
                    {HeroCardTemperamentSlot, &kHeroCard},
                    {EquipItemLineSlot, &kEquipLine},
                    {EquipItemDescriptionSlot, &kEquipLine}};
        case SceneId::PauseMenu:
            return {{PauseMenuFirstRowSlot, &kPauseRow},
                    {PauseMenuFirstRowSlot + 1, &kPauseRow},
                    {PauseMenuFirstRowSlot + 2, &kPauseRow},
                    {PauseMenuTitleSlot, &kMenuTitle}};
        case SceneId::Ending:
            if (EndingStage() < 1) return {};  // the kingdom's lines until the ending writes its own
            return {{EndingFirstLineSlot, &kEndingTop},        {EndingFirstLineSlot + 1, &kEndingHero},
                    {EndingFirstLineSlot + 2, &kEndingHelmet}, {EndingFirstLineSlot + 3, &kEndingWeapon},
                    {EndingFirstLineSlot + 4, &kEndingArmour}, {EndingFirstLineSlot + 5, &kEndingShield},
                    {EndingFirstLineSlot + 6, &kEndingStats},  {EndingFirstLineSlot + 7, &kEndingStats},
                    {EndingFirstLineSlot + 8, &kEndingStats}};
        case SceneId::Title:
            if (SceneStage < 1) return {};  // written once the title has faded in
            return {{TitleSubtitleSlot, &kTitleLine}};
        default: return {};
    }
}

// Every slot shown holds only half-width glyphs and stays inside its box.
void ExpectShownSlotsEnglish(int step) {
    for (const ShownSlot& s : SlotsShown()) {
        const int32_t* words = TextSlots[s.slot];
        // words[0] is the glyph count and takes up one word itself, so at most kTextSlotWords - 1
        // glyphs can follow; the limit keeps the loop inside the slot.
        const int count = std::min<int32_t>(words[0], kTextSlotWords - 1);
        for (int i = 0; i < count; ++i) {
            // Glyph numbers below kLatinFirstGlyph belong to the Japanese sheet, so a single one
            // of them means that some text reached the slot without being translated.
            ASSERT_GE(words[1 + i], kLatinFirstGlyph) << "step " << step << ": slot " << s.slot << " (" << s.box->where
                                                      << ") draws Japanese glyph " << words[1 + i];
        }
        // The same measure as in ExpectFits, but taken from what the game itself wrote, with the
        // names and numbers that came up in play.
        const float right = s.box->left + static_cast<float>(TextSlotWidth(s.slot)) * s.box->scale;
        ASSERT_LE(right, s.box->right) << "step " << step << ": slot " << s.slot << " runs past " << s.box->where;
    }
}

class EnglishGame : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EnglishGame, AWholeAutoplayedGameDrawsNoJapaneseAndNothingPastItsBox) {
    ::setenv("QUORVATH_LANG", "en", 1);
    // The language is picked up while the driver is being constructed, so the variable must be set
    // before this line and can be put back right after it; the game stays English, as the
    // assertion below confirms.
    GameDriver game(GetParam());
    ::setenv("QUORVATH_LANG", "ja", 1);
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(CurrentLanguage(), Language::English);
    // The checks read the text slots and not the pixels, so no frame has to be painted.
    SetFramePainting(false);
    AutoplayStart();
    bool ended = false, sawEnding = false;
    // The limit turns a game that gets stuck into a failure instead of an endless loop.
    for (int step = 0; step < 40000 && !ended; ++step) {
        AutoplayStep();
        HeadlessStep();
        // A fatal assertion returns only from the function it stands in. Without this wrapper the
        // loop would go on and report the same fault again at step after step.
        ASSERT_NO_FATAL_FAILURE(ExpectShownSlotsEnglish(step));
        sawEnding |= Scene == SceneId::Ending;
        // The game also starts from the title, so the title counts as the end only once the ending
        // has been seen.
        ended = sawEnding && Scene == SceneId::Title;
    }
    EXPECT_TRUE(ended) << "the game did not reach its ending and the title";
    // This class has no TearDown that restores the language, so the test sets it back itself.
    SetLanguage(Language::Japanese);
}

// Each seed becomes a test of its own, numbered by its place in the list: /0 plays seed 1 and /1
// plays seed 7.
INSTANTIATE_TEST_SUITE_P(Seeds, EnglishGame, ::testing::Values(1u, 7u));

}  // namespace
