// The soak's checks themselves: a game in a sound state passes them, and
// each kind of damage to the state is reported.
#include "tools/sim/invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "items/catalogue.h"
#include "tests/game_driver.h"

namespace {

// The first audience: three heroes in the queue, the guards on the road.
class Invariants : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(GameDriver::ToFirstAudience());
        ASSERT_TRUE(WaitingQueue[0] >= 0 && WaitingQueue[1] >= 0 && WaitingQueue[2] >= 0 && WaitingQueue[3] == -1);
        for (const Unit& u : UnitPool)
            if (u.inUse && u.kind != KindHero && monster < 0) monster = u.slot;
        ASSERT_GE(monster, 0);
    }

    std::string Problem() {
        char problem[256];
        return CheckInvariants(problem, sizeof problem) ? std::string() : std::string(problem);
    }

    GameDriver game;
    int32_t monster = -1;
};

TEST_F(Invariants, HoldInASoundGame) { EXPECT_EQ(Problem(), ""); }

struct Damage {
    const char* name;
    void (*apply)(int32_t monster);
    const char* reported;  // a part of the message
};

const Damage kDamages[] = {
    {"HeroWaitsTwice", [](int32_t) { WaitingQueue[2] = WaitingQueue[0]; }, "waits twice"},
    {"MonsterWaits", [](int32_t monster) { WaitingQueue[1] = monster; }, "not a hero"},
    {"FreeSlotWaits", [](int32_t) { WaitingQueue[1] = 250; }, "not a hero"},
    {"OutOfRangeSlotWaits", [](int32_t) { WaitingQueue[1] = 999; }, "not a hero"},
    {"HeroOnTheRoadWaits", [](int32_t) { UnitPool[WaitingQueue[1]].state = Advancing; }, "in state 0"},
    {"PlaceAfterTheFirstEmpty", [](int32_t) { WaitingQueue[7] = WaitingQueue[0]; }, "after the first empty place"},
    {"PositionNotANumber", [](int32_t monster) { UnitPool[monster].x = std::nanf(""); }, "stands at"},
    {"HeightInfinite", [](int32_t monster) { UnitPool[monster].y = std::numeric_limits<float>::infinity(); },
     "stands at"},
    {"GoldBelowZero", [](int32_t) { Campaign.gold = -1; }, "gold is -1"},
    {"CountBelowZero", [](int32_t) { Storehouse[MakeItemId(Shield, 3)] = -1; }, "holds -1 of item 51"},
    {"HitPointsAboveMaximum", [](int32_t) { UnitPool[WaitingQueue[0]].hp = UnitPool[WaitingQueue[0]].maxHp + 1; },
     "hit points"},
    {"HitPointsBelowZero", [](int32_t) { UnitPool[WaitingQueue[2]].hp = -1; }, "hit points"},
};

class InvariantsReport : public Invariants, public ::testing::WithParamInterface<Damage> {};

TEST_P(InvariantsReport, TheDamage) {
    GetParam().apply(monster);
    EXPECT_NE(Problem().find(GetParam().reported), std::string::npos) << Problem();
}

INSTANTIATE_TEST_SUITE_P(Each, InvariantsReport, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The one exception the game makes itself: an all-out charge sends the
// visitor out with the others and puts it back at the head of the queue,
// so that it still walks out of the throne room.
TEST_F(Invariants, AllowTheChargedVisitorAtTheHeadWhileItWalksOut) {
    GameDriver::Tap(378, 234);  // charge
    ASSERT_EQ(Campaign.visitStage, Visit::WalkOut);
    ASSERT_EQ(UnitPool[WaitingQueue[0]].state, Advancing);
    EXPECT_EQ(Problem(), "");
    UnitPool[WaitingQueue[0]].state = RestingAfterRetreat;  // but not in any other state
    EXPECT_NE(Problem(), "");
}

}  // namespace
