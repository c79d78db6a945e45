// Whole games, played by the autoplayer through the pointer alone, from the
// title to the end and back. What must always hold is checked after every
// step. These runs leave the frames unpainted (the game plays the same, as
// tests/determinism.test.sh shows); tests/screenshots_test.cpp looks at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/audience.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/backend/music_synth.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/sjis.h"
#include "tests/game_driver.h"
#include "tests/text_slot_check.h"

namespace {

constexpr int kLongestGame = 40000;  // steps; the autoplayer's games take 12000 to 16000

bool MusicPlaying() {
    int current = 0, total = 0;
    return BackendMusicPosition(&current, &total);
}

int HeroesInUse() {
    int n = 0;
    for (const Unit& u : UnitPool) n += u.inUse && u.kind == KindHero;
    return n;
}

bool FirstRunningStep() { return Scene == SceneId::Kingdom && Campaign.phase == CampaignPhase::Running; }

// A headless game that starts from the title, frames unpainted.
struct WholeGame : GameDriver {
    explicit WholeGame(uint32_t seed) : GameDriver(seed) { SetFramePainting(false); }
};

class Victory : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Victory, TheAutoplayerWinsAndTheEndingLeadsBackToTheTitle) {
    WholeGame game(GetParam());
    ASSERT_TRUE(game.Started());
    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil(FirstRunningStep, 300));
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Campaign.phase != CampaignPhase::Running; }, kLongestGame))
        << StateLine();
    ASSERT_EQ(Campaign.phase, CampaignPhase::Victory) << StateLine();
    EXPECT_EQ(AutoplayOutcome(), Outcome::Victory);
    EXPECT_EQ(Campaign.storyStage, 4);  // both villages' guards fell on the way
    EXPECT_EQ(Campaign.stepsPerFrame, 0);

    // The champion is one of this game's heroes, as it was when it struck.
    const Unit& champion = Champion;
    EXPECT_EQ(champion.kind, KindHero);
    EXPECT_GT(champion.level, 1);
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Scene == SceneId::Ending; }, 400));
    EXPECT_EQ(Campaign.phase, CampaignPhase::SetUp);
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return EndingStage() == 2; }, 60));
    char line[128];
    std::snprintf(line, sizeof line, "ゆうしゃ%s！！"_sj, champion.name);
    EXPECT_TRUE(SlotShows(1, line));

    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Scene == SceneId::Title; }, 200));
    EXPECT_EQ(SceneStage, 0);  // the title fades in again
    EXPECT_EQ(AutoplayVictories(), 1);
    EXPECT_EQ(AutoplayDefeats(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Victory, ::testing::Values(1u, 2u, 3u, 4u, 5u, 8u, 13u));

TEST(Defeat, AKingWhoNeverSendsAnyoneOutLosesAndTheMusicStops) {
    WholeGame game(4);
    ASSERT_TRUE(game.Started());
    // The merchant once, so that the kingdom's music plays from then on.
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    GameDriver::Tap(kMerchantX + 10, kMerchantY + 10);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Shop.stage == 1; }, 40));
    GameDriver::Tap(kShopBackX + 10, kShopBackY + 10);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.visitStage == Visit::Audience; }, 40));
    // (Until the tunes are made by the build, nothing plays.)
    const bool tunes = std::filesystem::exists("sound/main.mid");
    if (tunes) {
        EXPECT_TRUE(MusicPlaying());
    }

    AutoplayStart({.passiveKing = true});
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Campaign.phase != CampaignPhase::Running; }, 3000))
        << StateLine();
    ASSERT_EQ(Campaign.phase, CampaignPhase::Defeat);
    EXPECT_EQ(AutoplayOutcome(), Outcome::Defeat);
    // A monster stands in the king's castle, and no hero ever left it.
    bool monsterInCastle = false;
    for (const Unit& u : UnitPool) {
        if (u.inUse && u.side == SideMonsters && LocationAt(u.slot, 0) == 0) monsterInCastle = true;
    }
    EXPECT_TRUE(monsterInCastle);
    for (const Unit& u : UnitPool) {
        if (u.inUse && u.kind == KindHero) {
            EXPECT_EQ(u.state, Waiting) << u.slot;
        }
    }

    // The banner settles, the lines appear, the king clicks, and the title fades in.
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Campaign.endStage == 2; }, 400));
    EXPECT_TRUE(SlotShows(2, "とうとうわがくにはモンスターによって"_sj) && SlotShows(0, "しんりゃくされてしまいました！！"_sj));
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Scene == SceneId::Title; }, 200));
    EXPECT_EQ(SceneStage, 0);
    EXPECT_EQ(Campaign.phase, CampaignPhase::SetUp);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(AutoplayDefeats(), 1);
    EXPECT_EQ(AutoplayVictories(), 0);
}

// What a game looks like right after its set-up: everything the set-up
// gives a starting value, with the monsters by kind, hit points and place
// (which slots they take depends on what the game before left behind).
struct FreshGame {
    int32_t gold, storyStage, dayClock, stepsPerFrame, recruitFee, recruitFeeStep, heroSerial;
    int32_t waveRow, waveCount, waveInterval, stockIndex, stockPlaced, kingPose, equipSelection;
    Visit visit;
    float viewOffsetY;
    std::vector<int32_t> store, shelf, places, queue;
    int heroes, namesUsed;
    std::vector<std::tuple<int32_t, int32_t, float>> monsters;
};

FreshGame LookAtTheGame() {
    FreshGame g;
    g.gold = Campaign.gold;
    g.storyStage = Campaign.storyStage;
    g.dayClock = Campaign.dayClock;
    g.stepsPerFrame = Campaign.stepsPerFrame;
    g.recruitFee = Campaign.recruitFee;
    g.recruitFeeStep = Campaign.recruitFeeStep;
    g.heroSerial = Units.heroSerial;
    g.waveRow = Waves.waveRow;
    g.waveCount = Waves.waveCount;
    g.waveInterval = Campaign.waveInterval;
    g.stockIndex = Stock.stockIndex;
    g.stockPlaced = Stock.stockPlaced;
    g.kingPose = Campaign.kingPose;
    g.equipSelection = Campaign.equipSelection;
    g.visit = Campaign.visitStage;
    g.viewOffsetY = Campaign.viewOffsetY;
    g.heroes = HeroesInUse();
    g.namesUsed = 0;
    g.store.assign(Storehouse, Storehouse + kItemCount);
    g.shelf.assign(ShopShelf, ShopShelf + kShopShelfSize);
    for (const Location& l : Locations) g.places.push_back(l.state);
    g.queue.assign(WaitingQueue, WaitingQueue + kWaitingQueueSize);
    for (uint8_t used : NameUsed) g.namesUsed += used;
    for (const Unit& u : UnitPool)
        if (u.inUse && u.kind != KindHero) g.monsters.emplace_back(u.kind, u.hp, u.x);
    std::sort(g.monsters.begin(), g.monsters.end());
    return g;
}

void ExpectTheSameFreshGame(const FreshGame& a, const FreshGame& b) {
    EXPECT_EQ(a.gold, b.gold);
    EXPECT_EQ(a.storyStage, b.storyStage);
    EXPECT_EQ(a.dayClock, b.dayClock);
    EXPECT_EQ(a.stepsPerFrame, b.stepsPerFrame);
    EXPECT_EQ(a.recruitFee, b.recruitFee);
    EXPECT_EQ(a.recruitFeeStep, b.recruitFeeStep);
    EXPECT_EQ(a.heroSerial, b.heroSerial);
    EXPECT_EQ(a.waveRow, b.waveRow);
    EXPECT_EQ(a.waveCount, b.waveCount);
    EXPECT_EQ(a.waveInterval, b.waveInterval);
    EXPECT_EQ(a.stockIndex, b.stockIndex);
    EXPECT_EQ(a.stockPlaced, b.stockPlaced);
    EXPECT_EQ(a.kingPose, b.kingPose);
    EXPECT_EQ(a.equipSelection, b.equipSelection);
    EXPECT_EQ(a.visit, b.visit);
    EXPECT_EQ(a.viewOffsetY, b.viewOffsetY);
    EXPECT_EQ(a.store, b.store);
    EXPECT_EQ(a.shelf, b.shelf);
    EXPECT_EQ(a.places, b.places);
    EXPECT_EQ(a.queue, b.queue);
    EXPECT_EQ(a.heroes, b.heroes);
    EXPECT_EQ(a.namesUsed, b.namesUsed);
    EXPECT_EQ(a.monsters, b.monsters);
}

struct LeaveCase {
    const char* name;
    int row;  // of the pause menu: 0 start over, 1 back to the title
};

class LeavingMidGame : public ::testing::TestWithParam<LeaveCase> {};

// In the middle of a game (villages freed, heroes grown, the merchant's
// shelf moved on) the menu starts the game over, or goes back to the title
// for a new one: either way a fresh game, and the options as they were.
TEST_P(LeavingMidGame, GivesAFreshGameWithTheOptionsKept) {
    WholeGame game(6);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(GameDriver::TurnBriefLogOff());  // the autoplayer then leaves the options

    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil(FirstRunningStep, 300));
    const FreshGame fresh = LookAtTheGame();
    // On to the time of the third block of goods, at a quiet moment.
    ASSERT_TRUE(GameDriver::AutoplayUntil(
        [] { return Campaign.dayClock > 40 * 1440 && Campaign.visitStage == Visit::Idle && !NewsBannerShown(); },
        kLongestGame));
    ASSERT_EQ(Campaign.phase, CampaignPhase::Running);
    ASSERT_EQ(Campaign.storyStage, 4);
    ASSERT_GT(Stock.stockIndex, 40);
    ASSERT_GT(HeroesInUse(), 3);

    // The player takes the mouse: lets go of what the autoplayer held, then the menu.
    const PointerStateRecord& pointer = GetPointerState();
    if (pointer.held) HeadlessMouseUp(static_cast<int>(pointer.x), static_cast<int>(pointer.y));
    GameDriver::Steps(3);
    GameDriver::Tap(kMenuButtonX + 24, kMenuButtonY + 12);
    ASSERT_EQ(Scene, SceneId::PauseMenu);
    GameDriver::Tap(240, kPauseMenuFirstRowY + kPauseMenuRowPitch * GetParam().row + 18);
    if (GetParam().row == 1) {
        ASSERT_EQ(Scene, SceneId::Title);
        ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title && SceneStage == 1; }, 40));
        GameDriver::Steps(1);
        GameDriver::Tap(170, 240);
    }
    ASSERT_TRUE(GameDriver::RunUntil(FirstRunningStep, 5));
    ASSERT_EQ(Campaign.dayClock, 1);
    ExpectTheSameFreshGame(LookAtTheGame(), fresh);
    EXPECT_EQ(OptionFlags.briefLog, 0);
    EXPECT_EQ(OptionFlags.sound, 1);
    EXPECT_EQ(OptionFlags.news, 1);

    // And it plays on as a new game does: the opening, the named hero first.
    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Campaign.visitStage == Visit::Audience; }, 400));
    EXPECT_STREQ(GameDriver::Visitor().name, "トルバン"_sj);
}

INSTANTIATE_TEST_SUITE_P(PauseMenu, LeavingMidGame,
                         ::testing::Values(LeaveCase{"StartOver", 0}, LeaveCase{"BackToTitle", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The autoplayer's equipping, seen from the storehouse: the game starts
// with a short sword, an axe and two robes, and the merchant sells one
// more short sword on day 0; the named hero keeps his own better gear.
TEST(Autoplayer, SendsTheFirstHeroesOutInTheBestGearTheStorehouseHolds) {
    WholeGame game(2);
    ASSERT_TRUE(game.Started());
    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil([] { return Campaign.storyStage == 2; }, 400));
    const int32_t first = WaitingQueue[0], second = WaitingQueue[1], third = WaitingQueue[2];
    ASSERT_TRUE(first >= 0 && second >= 0 && third >= 0);
    ASSERT_TRUE(GameDriver::AutoplayUntil([=] { return UnitPool[third].state != Waiting; }, 2000));

    EXPECT_EQ(UnitPool[first].weapon, 11);  // the dragon lance he came with
    EXPECT_EQ(UnitPool[first].armour, 5);
    EXPECT_EQ(UnitPool[first].helmet, 8);
    EXPECT_EQ(UnitPool[second].weapon, 2);  // the axe hits hardest
    EXPECT_EQ(UnitPool[second].armour, 0);  // a robe
    EXPECT_EQ(UnitPool[third].weapon, 1);   // a short sword
    EXPECT_EQ(UnitPool[third].armour, 0);   // the other robe
    EXPECT_EQ(Storehouse[MakeItemId(Armour, 0)], 0);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 2)], 0);
}

}  // namespace

namespace {

// With more kinds of item than the bar shows at once, the autoplayer drags
// the row to reach the one it wants: here a storehouse of twelve kinds, in
// which only the fluffy shield, the last of them, improves the named hero.
TEST(Autoplayer, DragsTheEquipBarToReachGearOutOfSight) {
    WholeGame game(3);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(GameDriver::ToFirstAudience()) << StateLine();
    for (int32_t id : {0, 1, 2, 3, 4, 5, 16, 17, 18, 32, 33, MakeItemId(Shield, 10)}) Storehouse[id] = 1;
    const int32_t hero = WaitingQueue[0];
    ASSERT_EQ(UnitPool[hero].shield, -1);

    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil([=] { return UnitPool[hero].shield != -1; }, 600));
    EXPECT_EQ(UnitPool[hero].shield, 10);
    EXPECT_LT(EquipBar.scroll, -64 * 4);  // the row had to move well to the left
    EXPECT_EQ(Storehouse[MakeItemId(Shield, 10)], 0);
    // Nothing else was changed for nothing.
    EXPECT_EQ(UnitPool[hero].weapon, 11);
    EXPECT_EQ(UnitPool[hero].armour, 5);
    EXPECT_EQ(UnitPool[hero].helmet, 8);
}

}  // namespace
