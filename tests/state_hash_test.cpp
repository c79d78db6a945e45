// The state hash: it sees a change in any part of the game's state, and
// never the padding between a record's fields.
#include "tools/sim/state_hash.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/buttons.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/text.h"
#include "tests/game_driver.h"

namespace {

// A game under way: heroes queued, monsters on the road, texts shown.
class StateHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(GameDriver::ToFirstAudience());
        GameDriver::Steps(40);
    }
    GameDriver game;
};

struct Change {
    const char* name;
    void (*apply)();
    void (*prepare)() = [] {};  // before the hash is first taken
};

const Change kChanges[] = {
    {"Gold", [] { Campaign.gold += 1; }},
    {"VisitTimer", [] { Campaign.visitTimer += 1; }},
    {"BannerRotation", [] { Campaign.bannerRotation += 0.5f; }},
    {"UnitX", [] { UnitPool[WaitingQueue[0]].x += 0.25f; }},
    {"UnitName", [] { UnitPool[WaitingQueue[0]].name[0] ^= 1; }},
    {"UnitLastField", [] { UnitPool[WaitingQueue[0]].animated ^= 1; }},
    {"FreeSlotReuseDelay", [] { UnitPool[kUnitPoolSize - 1].reuseDelay += 1; }},
    {"WaitingQueue", [] { WaitingQueue[5] = 3; }},
    {"NameUsed", [] { NameUsed[kGivenNameCount - 1] ^= 1; }},
    {"Location", [] { Locations[3].state = Liberated; }},
    {"Storehouse", [] { Storehouse[kItemCount - 1] += 1; }},
    {"ShopShelf", [] { ShopShelf[13] = 40; }},
    {"waveCount", [] { Waves.waveCount += 1; }},
    {"StockPlaced", [] { Stock.stockPlaced += 1; }},
    {"FrontHero", [] { Field.frontHeroX += 1; }},
    {"frontMonsterSlot", [] { Field.frontMonsterSlot = 77; }},
    {"Champion", [] { Champion.level += 1; }},
    {"DemonKingBeaten", [] { Field.demonKingBeaten = true; }},
    {"HeroSerial", [] { Units.heroSerial += 1; }},
    {"ShopStage", [] { Shop.stage = 3; }},
    {"EquipBarPointer", [] { EquipBar.previousPointerX += 1; }},
    {"RandomGenerator", [] { Rand(); }},
    {"FrameCounter", [] { FrameCounter += 1; }},
    {"Scene", [] { Scene = SceneId::PauseMenu; }},
    {"SceneStage", [] { SceneStage += 1; }},
    {"SceneTimer", [] { SceneTimer += 1; }},
    {"Options", [] { OptionFlags.briefLog ^= 1; }},
    {"ClickRipple", [] { ClickRipple.time += 1; }},
    {"ButtonList", [] { ButtonList.entries[14] = IconBack; }},
    {"TextSlot", [] { TextSlots[20][255] += 1; }},
    {"MessageLog", [] { MessageLog[1].scroll += 1; }},
    {"NewsBannerSliding", [] { NewsBannerStep(); }, [] { ShowNews(); }},
    {"ShopSelection", [] { Shop.selectedSlot = 4; }},
    {"EquipScroll", [] { EquipBar.scroll -= 1; }},
    {"Clouds", [] { StatusPanel.cloudX += 1; }},
    {"DayPhase", [] { StatusPanel.dayPhase += 1; }},
    {"Payday", [] { StatusPanel.paydayTimer += 1; }},
};

class StateHashSees : public StateHashTest, public ::testing::WithParamInterface<Change> {};

TEST_P(StateHashSees, TheChange) {
    GetParam().prepare();
    const uint64_t before = GameStateHash();
    EXPECT_EQ(GameStateHash(), before);  // reading the state changes nothing
    GetParam().apply();
    EXPECT_NE(GameStateHash(), before);
}

INSTANTIATE_TEST_SUITE_P(Each, StateHashSees, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Writes into the bytes the compiler leaves between two fields.
void Scribble(Unit& u, size_t from, size_t to) {
    auto* bytes = reinterpret_cast<unsigned char*>(&u);
    for (size_t i = from; i < to; ++i) bytes[i] ^= 0xA5;
}

TEST_F(StateHashTest, NeverSeesThePaddingOfAUnit) {
    // The gaps after the one-byte fields, wherever the layout puts them.
    const size_t gaps[][2] = {{offsetof(Unit, ready) + 1, offsetof(Unit, timer)},
                              {offsetof(Unit, female) + 1, offsetof(Unit, serial)},
                              {offsetof(Unit, animated) + 1, sizeof(Unit)}};
    size_t padding = 0;
    for (const auto& gap : gaps) padding += gap[1] - gap[0];
    ASSERT_GT(padding, 0u);  // this layout has some, so the test means something
    const uint64_t before = GameStateHash();
    for (Unit& u : UnitPool)
        for (const auto& gap : gaps) Scribble(u, gap[0], gap[1]);
    for (const auto& gap : gaps) Scribble(Champion, gap[0], gap[1]);
    EXPECT_EQ(GameStateHash(), before);
}

// Everything a game changes is put back by the start of the next run: a
// second start gives the hash of the first, whatever was played in between.
TEST(StateHashRestart, AFreshStartAfterAWholeGameGivesTheFirstStartsHash) {
    ASSERT_TRUE(HeadlessStart(3));
    const uint64_t atStart = GameStateHash();
    AutoplayStart();
    for (int step = 0; step < 6000; ++step) {
        AutoplayStep();
        HeadlessStep();
    }
    ASSERT_NE(GameStateHash(), atStart);
    EXPECT_GE(Units.heroSerial, 3) << "the game did not get far enough to mean something";
    HeadlessStop();
    ASSERT_TRUE(HeadlessStart(3));
    EXPECT_EQ(GameStateHash(), atStart);
    HeadlessStop();
}

}  // namespace
