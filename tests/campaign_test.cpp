// Whole-game behaviour of the kingdom screen, played through the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <cstdio>
#include <cstring>
#include <string>

#include "battlefield/field.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/graphics.h"
#include "platform/sjis.h"
#include "platform/text.h"
#include "tests/game_driver.h"
#include "tests/text_slot_check.h"

namespace {

// Screen places the player clicks, in logical coordinates.
constexpr int kShopX = 433, kShopY = 235;           // call the merchant
constexpr int kFastForwardX = 433, kFastForwardY = 178;
constexpr int kEquipX = 322, kEquipY = 178;         // audience buttons
constexpr int kSortieX = 378, kSortieY = 178;
constexpr int kChargeX = 378, kChargeY = 234;
constexpr int kShopBackX = 418, kShopBackY = 226;
constexpr int kMenuX = 440, kMenuY = 300;

// The centre of shelf button `slot` in the shop.
int ShelfX(int slot) { return 144 + 64 * (slot % 5) + 32; }
int ShelfY(int slot) { return 18 + 64 * (slot / 5) + 32; }

// Message line 0 shows `current` with `previous` above it.
bool CastleLogShows(const char* previous, const char* current) { return SlotShows(2, previous) && SlotShows(0, current); }

int HeroCount() {
    int n = 0;
    for (const Unit& u : UnitPool) n += u.inUse && u.kind == KindHero;
    return n;
}

int StoreTotal() {
    int n = 0;
    for (int32_t c : Storehouse) n += c;
    return n;
}

bool OpenShop() {
    GameDriver::Tap(kShopX, kShopY);
    return Campaign.visitStage == Visit::Shop && GameDriver::RunUntil([] { return Shop.stage == 1; }, 40);
}

bool CloseShop() {
    GameDriver::Tap(kShopBackX, kShopBackY);
    return GameDriver::RunUntil([] { return Campaign.visitStage != Visit::Shop; }, 40);
}

std::string Name(const Unit& u) { return u.name; }

TEST(Campaign, ANewGameAndItsOpening) {
    GameDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(GameDriver::StartGame());
    EXPECT_EQ(Campaign.gold, 700);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 1)], 1);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 2)], 1);
    EXPECT_EQ(Storehouse[MakeItemId(Armour, 0)], 2);
    EXPECT_EQ(StoreTotal(), 4);
    EXPECT_EQ(ShopShelf[0], MakeItemId(Weapon, 1));  // the merchant's first item
    for (int slot = 1; slot < 14; ++slot) EXPECT_EQ(ShopShelf[slot], -1);
    EXPECT_EQ(ShopShelf[14], RecruitSlot);
    EXPECT_EQ(HeroCount(), 0);

    // Field step 61: the news and three heroes, the named hero first.
    ASSERT_TRUE(GameDriver::RunUntil([] { return NewsBannerShown(); }, 200));
    EXPECT_EQ(Campaign.dayClock, 61);
    EXPECT_EQ(Campaign.storyStage, 1);
    EXPECT_EQ(HeroCount(), 3);
    EXPECT_EQ(Units.heroSerial, 3);
    const Unit* first = nullptr;
    for (const Unit& u : UnitPool)
        if (u.inUse && u.kind == KindHero && u.serial == 0) first = &u;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Name(*first), "トルバン"_sj);

    // While the news is up the road stands still.
    GameDriver::Steps(30);
    EXPECT_EQ(Campaign.dayClock, 61);
    ASSERT_TRUE(GameDriver::DismissNews());
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.storyStage == 2; }, 100));
    EXPECT_EQ(Campaign.dayClock, 82);  // audiences open in the frame that starts past 80
}

TEST(Campaign, TheNamedHeroComesFirst) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    EXPECT_EQ(Name(GameDriver::Visitor()), "トルバン"_sj);
    EXPECT_EQ(WaitingQueue[1] >= 0 && WaitingQueue[2] >= 0 && WaitingQueue[3] == -1, true);
    char greeting[128];
    std::snprintf(greeting, sizeof greeting, "%s：ごきげんよう　おうさま！"_sj, "トルバン"_sj);
    EXPECT_TRUE(CastleLogShows(greeting, "　まおうをたおしてくるのでしえんしてください！"_sj));
}

TEST(Campaign, NewsIgnoresClicksWhileItSlidesIn) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::StartGame());
    ASSERT_TRUE(GameDriver::RunUntil([] { return NewsBannerShown(); }, 200));
    GameDriver::Tap(240, 100);  // seen five steps in: still sliding
    GameDriver::Tap(240, 100);  // ten steps in
    EXPECT_TRUE(NewsBannerShown());
    GameDriver::Steps(15);
    GameDriver::Tap(240, 100);
    ASSERT_TRUE(GameDriver::RunUntil([] { return !NewsBannerShown(); }, 15));
}

TEST(Campaign, BuyingTakesTwoClicks) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    ASSERT_TRUE(OpenShop());
    GameDriver::Tap(ShelfX(0), ShelfY(0));  // selects the short sword
    EXPECT_EQ(Shop.selectedSlot, 0);
    EXPECT_EQ(Campaign.gold, 700);
    GameDriver::Tap(ShelfX(0), ShelfY(0));  // buys it
    EXPECT_EQ(Campaign.gold, 680);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 1)], 2);
    EXPECT_EQ(ShopShelf[0], -1);
    EXPECT_EQ(Shop.selectedSlot, -1);
    char bought[64];
    std::snprintf(bought, sizeof bought, "%sをかった！"_sj, "ショートソード"_sj);
    EXPECT_TRUE(CastleLogShows("しょうにん：まいどあり～～～ッッ！！"_sj, bought));
    GameDriver::Tap(ShelfX(0), ShelfY(0));  // an empty slot ignores clicks
    EXPECT_EQ(Shop.selectedSlot, -1);
    ASSERT_TRUE(CloseShop());
}

TEST(Campaign, RecruitingCostsMoreEachTimeUntilGoldRunsShort) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    ASSERT_TRUE(OpenShop());
    const int fees[] = {30, 60, 90, 120, 150, 180};
    int gold = 700;
    for (int fee : fees) {
        EXPECT_EQ(Campaign.recruitFee, fee);
        GameDriver::Tap(ShelfX(14), ShelfY(14));
        GameDriver::Tap(ShelfX(14), ShelfY(14));
        gold -= fee;
        EXPECT_EQ(Campaign.gold, gold);
        EXPECT_TRUE(CastleLogShows("しょうにん：まいどあり～～～ッッ！！"_sj, "あたらしいゆうしゃがなかまになった！"_sj));
    }
    EXPECT_EQ(Units.heroSerial, 9);
    EXPECT_EQ(Campaign.gold, 70);  // short of the next fee, 210
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    EXPECT_EQ(Campaign.gold, 70);
    EXPECT_EQ(Units.heroSerial, 9);
    EXPECT_TRUE(SlotShows(0, "しょうにん：おかねがたりませんぜ"_sj));
    EXPECT_EQ(Shop.selectedSlot, -1);

    // The recruits are set up on their first field step and queue up.
    ASSERT_TRUE(CloseShop());
    GameDriver::Steps(3);
    EXPECT_EQ(WaitingHeroCount(), 9);
}

// With every unit slot taken there is nobody the merchant can bring: the
// king pays nothing, the fee stays, and no new hero is announced.
TEST(Campaign, RecruitingWithTheRoadFullTakesNoGold) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    ASSERT_TRUE(OpenShop());
    while (SpawnUnit(600, 0, 1, 0, 0, 0) >= 0) {
    }
    const int serial = Units.heroSerial;
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    ASSERT_EQ(Shop.selectedSlot, 14);
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    EXPECT_EQ(Campaign.gold, 700);
    EXPECT_EQ(Campaign.recruitFee, 30);
    EXPECT_EQ(Units.heroSerial, serial);
    EXPECT_FALSE(SlotShows(0, "あたらしいゆうしゃがなかまになった！"_sj));
    EXPECT_EQ(Shop.selectedSlot, -1);
}

TEST(Campaign, EquippingGivesBackWhatWasWornAndTakingBackReturnsEverything) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    const int32_t hero = WaitingQueue[0];
    ASSERT_EQ(UnitPool[hero].weapon, 11);  // the named hero arrives with the dragon lance
    GameDriver::Tap(kEquipX, kEquipY);
    ASSERT_EQ(Campaign.visitStage, Visit::EquipOpen);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.viewOffsetY == -160; }, 30));

    // The bar shows the short sword, the axe and the robes; the axe is second.
    GameDriver::Tap(64 + 32, 220);
    EXPECT_EQ(EquipBar.selected, MakeItemId(Weapon, 2));
    EXPECT_EQ(Campaign.equipSelection, MakeItemId(Weapon, 2));  // the hero card previews it
    GameDriver::Tap(64 + 32, 220);
    EXPECT_EQ(UnitPool[hero].weapon, 2);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 2)], 0);
    EXPECT_EQ(Storehouse[MakeItemId(Weapon, 11)], 1);  // the lance went back
    EXPECT_EQ(UnitPool[hero].effAttack, UnitPool[hero].attack + 14);
    char line[128];
    std::snprintf(line, sizeof line, "%sは%sをそうびした！"_sj, "トルバン"_sj, "オノ"_sj);
    EXPECT_TRUE(CastleLogShows("ジャキーン！"_sj, line));

    // Take everything back: weapon, armour and helmet.
    const int before = StoreTotal();
    GameDriver::Tap(362, 18);
    EXPECT_EQ(UnitPool[hero].weapon, -1);
    EXPECT_EQ(UnitPool[hero].armour, -1);
    EXPECT_EQ(UnitPool[hero].helmet, -1);
    EXPECT_EQ(UnitPool[hero].shield, -1);
    EXPECT_EQ(StoreTotal(), before + 3);
    EXPECT_EQ(Storehouse[MakeItemId(Armour, 5)], 1);
    EXPECT_EQ(Storehouse[MakeItemId(Helmet, 8)], 1);
    EXPECT_EQ(UnitPool[hero].effAttack, UnitPool[hero].attack);

    // Back to the audience.
    GameDriver::Tap(362, 74);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.visitStage == Visit::Audience; }, 30));
    EXPECT_EQ(Campaign.viewOffsetY, 0);
}

TEST(Campaign, AnAllOutChargeSendsEveryWaitingHero) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    ASSERT_TRUE(OpenShop());
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    GameDriver::Tap(ShelfX(14), ShelfY(14));
    ASSERT_TRUE(CloseShop());
    // The visitor walks in again and greets; the recruit has joined the queue.
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.visitStage == Visit::Audience; }, 100));
    ASSERT_NE(WaitingQueue[3], -1);
    const int32_t visitor = WaitingQueue[0];
    GameDriver::Tap(kChargeX, kChargeY);
    EXPECT_EQ(Campaign.visitStage, Visit::WalkOut);
    EXPECT_EQ(WaitingQueue[0], visitor);
    EXPECT_EQ(WaitingQueue[1], -1);
    for (const Unit& u : UnitPool) {
        if (u.inUse && u.kind == KindHero) {
            EXPECT_EQ(u.state, Advancing) << u.slot;
        }
    }
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.visitStage == Visit::Idle; }, 60));
    EXPECT_EQ(WaitingQueue[0], -1);
}

TEST(Campaign, CallingTheMerchantDuringAWalkOutSendsTheHeroAtOnce) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    const int32_t visitor = WaitingQueue[0];
    const int32_t next = WaitingQueue[1];
    GameDriver::Tap(kSortieX, kSortieY);
    ASSERT_EQ(Campaign.visitStage, Visit::WalkOut);
    GameDriver::Steps(5);
    ASSERT_TRUE(OpenShop());
    EXPECT_EQ(UnitPool[visitor].state, Advancing);
    EXPECT_EQ(WaitingQueue[0], next);
    ASSERT_TRUE(CloseShop());
    EXPECT_EQ(Campaign.visitStage, Visit::Idle);  // nobody stands at the throne
}

TEST(Campaign, FirstPaydayAndStockDayAtDayOneAlsoWhileFastForwarding) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    ASSERT_EQ(Campaign.gold, 700);
    // Fast-forward during the audience runs 20 field steps a frame.
    HeadlessMouseDown(kFastForwardX, kFastForwardY);
    GameDriver::Steps(2);
    EXPECT_EQ(Campaign.stepsPerFrame, 20);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.dayClock >= 1440; }, 200));
    HeadlessMouseUp(kFastForwardX, kFastForwardY);
    GameDriver::Steps(2);
    EXPECT_EQ(Campaign.stepsPerFrame, 1);
    EXPECT_EQ(Campaign.gold, 730);  // the king's castle pays 30
    EXPECT_EQ(Stock.stockIndex, 2);
    EXPECT_EQ(ShopShelf[1], MakeItemId(Armour, 3));
    // Exactly one new day for the crossing.
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.dayClock >= 1440 + 600; }, 700));
    EXPECT_EQ(Campaign.gold, 730);
    EXPECT_EQ(Stock.stockIndex, 2);
}

TEST(Campaign, AKingWhoNeverSendsAnyoneLosesAndGoesBackToTheTitle) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    HeadlessMouseDown(kFastForwardX, kFastForwardY);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.phase == CampaignPhase::Defeat; }, 4000));
    HeadlessMouseUp(kFastForwardX, kFastForwardY);
    // The banner drops and bounces, the lines appear, and only then a click counts.
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.endStage == 2; }, 400));
    EXPECT_TRUE(CastleLogShows("とうとうわがくにはモンスターによって"_sj, "しんりゃくされてしまいました！！"_sj));
    GameDriver::Tap(240, 160);  // within the first 30 steps: ignored
    EXPECT_EQ(Campaign.endStage, 2);
    GameDriver::Steps(30);
    GameDriver::Tap(240, 160);
    EXPECT_EQ(Campaign.endStage, 3);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Title; }, 40));
    EXPECT_EQ(SceneStage, 0);  // the title fades in again
    EXPECT_EQ(Campaign.phase, CampaignPhase::SetUp);
}

TEST(Campaign, TheVictorySequenceLeadsToTheEnding) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    // What the clash that beats the demon king leaves behind.
    Champion = GameDriver::Visitor();
    Campaign.stepsPerFrame = 0;
    Campaign.phase = CampaignPhase::Victory;
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.endStage == 2; }, 120));
    EXPECT_TRUE(SlotShows(0, "　"_sj));
    EXPECT_TRUE(SlotShows(2, "おうさまのかつやくによりへいわはまもられた！"_sj));
    GameDriver::Steps(31);
    GameDriver::Tap(240, 160);
    ASSERT_TRUE(GameDriver::RunUntil([] { return Scene == SceneId::Ending; }, 5));
    EXPECT_EQ(Campaign.phase, CampaignPhase::SetUp);
    GameDriver::Steps(5);
    char line[128];
    std::snprintf(line, sizeof line, "ゆうしゃ%s！！"_sj, "トルバン"_sj);
    EXPECT_TRUE(SlotShows(1, line));
}

TEST(Campaign, StartingOverResetsEverythingButTheOptions) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::TurnBriefLogOff());
    GameDriver::Tap(426, 234);  // back
    ASSERT_EQ(Scene, SceneId::Title);

    GameDriver::Tap(170, 240);
    ASSERT_TRUE(GameDriver::DismissNews());
    ASSERT_TRUE(GameDriver::RunUntil([] { return Campaign.visitStage == Visit::Audience; }, 400));
    ASSERT_TRUE(OpenShop());
    GameDriver::Tap(ShelfX(0), ShelfY(0));
    GameDriver::Tap(ShelfX(0), ShelfY(0));
    ASSERT_EQ(Campaign.gold, 680);
    ASSERT_TRUE(CloseShop());
    GameDriver::Steps(100);

    GameDriver::Tap(kMenuX, kMenuY);
    ASSERT_EQ(Scene, SceneId::PauseMenu);
    GameDriver::Tap(240, 82);  // start over
    ASSERT_EQ(Scene, SceneId::Kingdom);
    GameDriver::Steps(1);
    EXPECT_EQ(Campaign.gold, 700);
    EXPECT_EQ(StoreTotal(), 4);
    EXPECT_EQ(ShopShelf[0], MakeItemId(Weapon, 1));
    EXPECT_EQ(HeroCount(), 0);
    EXPECT_EQ(WaitingQueue[0], -1);
    EXPECT_EQ(Campaign.dayClock, 1);
    EXPECT_EQ(Units.heroSerial, 0);
    EXPECT_EQ(Campaign.visitStage, Visit::Idle);
    EXPECT_EQ(OptionFlags.briefLog, 0);
    EXPECT_EQ(OptionFlags.sound, 1);
    EXPECT_EQ(OptionFlags.news, 1);
}

}  // namespace

namespace {

TEST(Campaign, PicturesPaintedAtRunTimeComeBackAfterTheSurfaceIsRestored) {
    GameDriver game;
    ASSERT_TRUE(GameDriver::ToFirstAudience());
    // A hero's picture is painted once the hero is seen on the road.
    const Unit& hero = UnitPool[WaitingQueue[0]];
    GameDriver::Tap(kSortieX, kSortieY);
    ASSERT_TRUE(GameDriver::RunUntil([&] { return hero.visible && hero.state == Advancing; }, 200));
    GameDriver::Steps(1);
    const std::vector<uint32_t> heroes(LockTexturePixels(11), LockTexturePixels(11) + kTextureSize * kTextureSize);
    const std::vector<uint32_t> monsters(LockTexturePixels(8), LockTexturePixels(8) + kTextureSize * kTextureSize);
    ASSERT_NE(std::count(heroes.begin(), heroes.end(), kOutlineDark), 0);
    NoteSurfaceLost();
    ResetDevice();  // as the rule has it: files read again, hero pictures blank
    EXPECT_EQ(std::count(LockTexturePixels(11), LockTexturePixels(11) + kTextureSize * kTextureSize, 0u),
              kTextureSize * kTextureSize);
    RepaintRunTimePictures();
    EXPECT_TRUE(std::equal(monsters.begin(), monsters.end(), LockTexturePixels(8)));
    GameDriver::Steps(1);  // the hero on the road is drawn
    EXPECT_TRUE(std::equal(heroes.begin(), heroes.end(), LockTexturePixels(11)));
}

}  // namespace
