// The screens around a game, played through the pointer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "battlefield/field.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/sjis.h"
#include "platform/text.h"
#include "tests/game_driver.h"
#include "tests/text_slot_check.h"

namespace {

// A press the input sees down for exactly one step.
void Flick(int x, int y) {
    HeadlessMouseDown(x, y);
    GameDriver::Steps(1);
    HeadlessMouseUp(x, y);
    GameDriver::Steps(3);
}

bool ToTitleShown() { return GameDriver::RunUntil([] { return Scene == SceneId::Title && SceneStage == 1; }, 200); }

TEST(Title, FadesInWithoutButtonsThenTakesClicks) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title; }, 30));
    EXPECT_EQ(HeadlessStepCount(), 21);
    // A click on the start button while the title fades in does nothing.
    GameDriver::Tap(170, 240);
    EXPECT_EQ(Scene, SceneId::Title);
    EXPECT_EQ(SceneStage, 0);
    ASSERT_TRUE(ToTitleShown());
    EXPECT_EQ(HeadlessStepCount(), 34);  // 13 steps of fading from step 22 on
    EXPECT_EQ(ButtonList.count, 3);
    GameDriver::Steps(1);
    EXPECT_TRUE(SlotShows(0, "ーＴｏｒｂａｎー"_sj));
    GameDriver::Tap(170, 240);
    EXPECT_EQ(Scene, SceneId::Kingdom);
}

TEST(Title, BackFromOptionsAndStaffShowsTheTitleAtOnce) {
    GameDriver game;
    ASSERT_TRUE(ToTitleShown());
    GameDriver::Steps(1);
    GameDriver::Tap(218, 240);  // options
    ASSERT_EQ(Scene, SceneId::OptionsScreen);
    GameDriver::Steps(2);
    GameDriver::Tap(426, 234);  // back
    ASSERT_EQ(Scene, SceneId::Title);
    EXPECT_EQ(SceneStage, 1);  // no fade-in
    GameDriver::Steps(1);
    GameDriver::Tap(274, 240);  // staff picture
    ASSERT_EQ(Scene, SceneId::StaffPicture);
    GameDriver::Tap(240, 160);  // ignored while it fades in
    GameDriver::Steps(30);
    GameDriver::Tap(240, 160);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title; }, 30));
    EXPECT_EQ(SceneStage, 1);
    GameDriver::Tap(170, 240);  // the buttons work at once
    EXPECT_EQ(Scene, SceneId::Kingdom);
}

TEST(Options, EachStepWithThePressFlagFlipsTheSwitch) {
    GameDriver game;
    ASSERT_TRUE(ToTitleShown());
    GameDriver::Steps(1);
    GameDriver::Tap(218, 240);
    ASSERT_EQ(Scene, SceneId::OptionsScreen);
    GameDriver::Steps(2);
    // A press held for ten steps: the press flag is set on steps 1, 2 and 4 to 10,
    // so the sound switch flips nine times and ends up off.
    std::string seen;
    HeadlessMouseDown(100, 110);
    for (int i = 0; i < 10; ++i) {
        GameDriver::Steps(1);
        seen += char('0' + OptionFlags.sound);
    }
    HeadlessMouseUp(100, 110);
    GameDriver::Steps(3);
    EXPECT_EQ(seen, "0110101010");
    EXPECT_EQ(OptionFlags.sound, 0);

    // Between two rows, and left of or right of the panels, nothing changes.
    Flick(100, 135);
    Flick(60, 150);
    Flick(330, 150);
    EXPECT_EQ(OptionFlags.news, 1);
    Flick(100, 150);
    EXPECT_EQ(OptionFlags.news, 0);
    Flick(100, 200);
    EXPECT_EQ(OptionFlags.briefLog, 0);
}

TEST(PauseMenu, RowsSpanTheScreenAndGapsChooseNothing) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::StartGame());
    ASSERT_TRUE(GameDriver::DismissNews());
    GameDriver::Tap(440, 300);  // the menu button
    ASSERT_EQ(Scene, SceneId::PauseMenu);
    const int dayClock = Campaign.dayClock;
    GameDriver::Tap(240, 120);  // between the first row (ends at 100) and the second (starts at 128)
    EXPECT_EQ(Scene, SceneId::PauseMenu);
    GameDriver::Tap(5, 210);  // the third row, at its far left: continue
    EXPECT_EQ(Scene, SceneId::Kingdom);
    EXPECT_EQ(Campaign.dayClock, dayClock);  // nothing moved while paused
    GameDriver::Tap(440, 300);
    ASSERT_EQ(Scene, SceneId::PauseMenu);
    GameDriver::Tap(470, 146);  // back to the title
    EXPECT_EQ(Scene, SceneId::Title);
    EXPECT_EQ(SceneStage, 0);
    EXPECT_EQ(Campaign.phase, CampaignPhase::SetUp);
}

// A champion as the clash would leave it, straight into the ending.
void EnterEnding(int32_t helmet, int32_t personality, int32_t effSpeed) {
    Unit& c = Champion;
    c = Unit{};
    std::snprintf(c.name, sizeof c.name, "%s", "アーク"_sj);
    c.level = 12;
    c.personality = personality;
    c.attack = 20, c.effAttack = helmet >= 0 ? 30 : 20;
    c.defence = 9, c.effDefence = 9;
    c.speed = 14, c.effSpeed = effSpeed;
    c.magic = 4, c.effMagic = 4;
    c.weapon = -1, c.armour = -1, c.shield = -1, c.helmet = helmet;
    c.look = 0;
    c.texture = 6, c.cellW = 16, c.cellH = 16, c.scaleX = 2, c.scaleY = 2, c.alpha = 255, c.red = 255,
    c.green = 255, c.blue = 255;
    Scene = SceneId::Ending;
    SceneStage = 0;
}

TEST(Ending, AChampionWithoutGearShowsNothingFourTimes) {
    GameDriver game;
    ASSERT_TRUE(ToTitleShown());
    EnterEnding(-1, 2, 14);
    GameDriver::Steps(1);
    EXPECT_TRUE(SlotShows(0, "まおうをたおしたのは・・・"_sj));
    char line[128];
    std::snprintf(line, sizeof line, "ゆうしゃ%s！！"_sj, "アーク"_sj);
    EXPECT_TRUE(SlotShows(1, line));
    for (int slot = 2; slot <= 5; ++slot) EXPECT_TRUE(SlotShows(slot, "なし"_sj)) << slot;
    EXPECT_TRUE(SlotShows(6, "レベル：12　／　せいかく：ねっけつ→ねっけつ"_sj));
    EXPECT_TRUE(SlotShows(7, "こうげき：20→20　／　ぼうぎょ：9→9"_sj));
    EXPECT_TRUE(SlotShows(8, "すばやさ：14→14　／　まりょく：4→4"_sj));
}

TEST(Ending, TheBraveHelmAndASpeedBelowZero) {
    GameDriver game;
    ASSERT_TRUE(ToTitleShown());
    EnterEnding(11, 0, -7);  // brave helm on a daredevil: still a daredevil
    GameDriver::Steps(1);
    EXPECT_TRUE(SlotShows(2, "ブレイブヘルム"_sj));
    EXPECT_TRUE(SlotShows(6, "レベル：12　／　せいかく：いのちしらず→いのちしらず"_sj));
    EXPECT_TRUE(SlotShows(8, "すばやさ：14→0　／　まりょく：4→4"_sj));
    EXPECT_EQ(Champion.effSpeed, 0);
}

TEST(Ending, WaitsForTheFadeInBeforeAClickCounts) {
    GameDriver game;
    ASSERT_TRUE(ToTitleShown());
    EnterEnding(-1, 3, 10);
    GameDriver::Tap(240, 160);  // during the 26 steps of fading in
    GameDriver::Steps(5);
    EXPECT_EQ(Scene, SceneId::Ending);
    GameDriver::Steps(20);
    GameDriver::Tap(240, 160);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title; }, 30));
    EXPECT_EQ(SceneStage, 0);  // the title fades in again
}

}  // namespace
