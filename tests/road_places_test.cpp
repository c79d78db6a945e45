// The places on the road: who stands in which, their guards, and what
// taking and freeing them does.
#include "road_fixture.h"

using RoadPlaces = RoadTest;

TEST_F(RoadPlaces, LocationAtEdges) {
    struct Case {
        const char* what;
        float x;
        int facingRight;
        int expected;
    };
    const Case cases[] = {
        // Heroes count from x - 16: inside a place strictly between x + 32 and x + 64.
        {"hero at the castle's x + 32", 32, 1, -1},
        {"hero at the castle's x + 33", 33, 1, 0},
        {"hero at the castle's x + 64", 64, 1, -1},
        {"hero just inside the west village", 212.5f, 1, 2},
        {"hero at the west village's x + 32", 212, 1, -1},
        {"hero in the demon king's castle", 460, 1, 1},
        // Monsters count from x + 48: strictly between x - 32 and x.
        {"monster at -16 in the king's castle", -16, 0, 0},
        {"monster at -32", -32, 0, -1},
        {"monster at 0", 0, 0, -1},
        {"monster at -31", -31, 0, 0},
        {"monster just before the east village", 259, 0, 3},
        {"monster at the east village's x", 260, 0, -1},
    };
    for (const Case& c : cases) {
        const int slot = SpawnUnit(c.x, 0, c.facingRight ? KindHero : 1, 0, 0, 0);
        EXPECT_EQ(c.expected, LocationAt(slot, c.facingRight)) << c.what;
        ClearUnits();
    }
    EXPECT_EQ(-1, LocationAt(-1, 1));
    EXPECT_EQ(-1, LocationAt(kUnitPoolSize, 0));
}

TEST_F(RoadPlaces, SpareRecordsAreNeverAnswered) {
    Locations[5].x = -1;
    const int slot = SpawnUnit(-17, 0, 1, 0, 0, 0);  // probe 31: -1 + 16 < 31 < -1 + 48
    EXPECT_EQ(0, LocationAt(slot, 0));  // the castle, not a spare at -1
    Locations[0].x = -1;
    EXPECT_EQ(7, LocationAt(slot, 0));  // the all-zero eighth record lies on the castle
}

TEST_F(RoadPlaces, InitialGuardsStandAtTheirPlaces) {
    PlaceInitialGuards();
    struct Case {
        int kind;
        float x;
        int place;
    };
    const Case cases[] = {{17, 440, 1}, {13, 204, 2}, {14, 284, 3}};
    int slot = 0;
    for (const Case& c : cases) {
        const Unit& u = U(slot++);
        EXPECT_EQ(c.kind, u.kind);
        EXPECT_FLOAT_EQ(c.x, u.x);
        EXPECT_FLOAT_EQ(static_cast<float>(c.place), GuardedPlace(u));
    }
    EXPECT_EQ(0, U(3).inUse);
    // The village guards drop onto their posts; the demon king stands on the road.
    FieldStep();
    EXPECT_FLOAT_EQ(0, U(0).y);
    EXPECT_FLOAT_EQ(124, U(1).y);
    for (int i = 0; i < 40; ++i) FieldStep();
    EXPECT_FLOAT_EQ(0, U(1).y);
    EXPECT_FLOAT_EQ(284, U(2).x);
}

TEST_F(RoadPlaces, AMonsterInTheKingsCastleLosesTheGame) {
    Monster(1, -10);  // walks into the castle's range this step
    EXPECT_TRUE(FieldStep().castleEntered);
    EXPECT_EQ(CampaignPhase::Running, Campaign.phase);  // the field only reports it
    RunFieldStep();
    EXPECT_EQ(CampaignPhase::Defeat, Campaign.phase);
    EXPECT_EQ(Occupied, Locations[0].state);
    EXPECT_EQ(Format("%sがしんりゃくされた！"_sj, "おうさまのしろ"_sj), Line());
    EXPECT_EQ(1, CountInUse(1));  // the castle gets no guard
}

TEST_F(RoadPlaces, AMonsterRetakesAFreedVillageWithAFreshGuard) {
    OptionFlags.briefLog = 1;  // taking a place is told even with the brief log
    Locations[2].state = Liberated;
    Monster(1, 160);
    FieldStep();
    EXPECT_EQ(Occupied, Locations[2].state);
    EXPECT_EQ(Format("%sがしんりゃくされた！"_sj, "にしのむら"_sj), Line());
    ASSERT_EQ(1, CountInUse(13));
    EXPECT_EQ(CampaignPhase::Running, Campaign.phase);
    // A place already held is not taken again.
    RoadLine[0] = 0;
    FieldStep();
    EXPECT_EQ(1, CountInUse(13));
    EXPECT_EQ("", Line());
}

TEST_F(RoadPlaces, HeroesFreeVillagesButNeverTheDemonKingsCastle) {
    struct Case {
        float x;
        int place;
        int stateBefore;
        int stateAfter;
    };
    const Case cases[] = {
        {213, 2, Cleared, Liberated},
        {293, 3, Occupied, Liberated},  // a guard that could not be made does not stop a hero
        {449, 1, Cleared, Cleared},
    };
    for (const Case& c : cases) {
        ResetLocations();
        Locations[c.place].state = c.stateBefore;
        Hero(c.x - 0.1f);
        U(0).hold = 3;  // held back by a clash, it still frees the place it stands in
        FieldStep();
        EXPECT_EQ(c.stateAfter, Locations[c.place].state) << "place " << c.place;
        ClearUnits();
    }
}

TEST_F(RoadPlaces, BeatenGuardsClearTheirPlace) {
    Monster(13, 204);
    U(0).kindValue = 2;
    GuardBeaten(U(0));
    EXPECT_EQ(Cleared, Locations[2].state);
    // A place index that is no place changes nothing.
    for (float bad : {-1.0f, 8.0f, 1e30f}) {
        ResetLocations();
        U(0).kindValue = bad;
        GuardBeaten(U(0));
        for (int i = 0; i < kLocationCount; ++i) EXPECT_EQ(i == 0 ? Liberated : i < 4 || i == 7 ? Occupied : Cleared,
                                                             Locations[i].state);
    }
}
