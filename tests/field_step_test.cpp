// The field step: the wave schedule, walking and losing heart, the gear that
// acts on the road, resting at the castle, and the front lines.
#include <cmath>

#include "road_fixture.h"
#include "tools/sim/headless.h"

using FieldStepTest = RoadTest;

TEST_F(FieldStepTest, TheWaveScheduleOpensWithASlimeAndEndsRepeatingItsLastRow) {
    EXPECT_EQ(400, WaveStep());
    EXPECT_EQ(1, U(0).kind);
    EXPECT_FLOAT_EQ(512, U(0).x);
    // Row 0 sends 24 slimes; the 25th call is the first of row 1's pauses.
    for (int call = 2; call <= 24; ++call) WaveStep();
    EXPECT_EQ(24, CountInUse(1));
    EXPECT_EQ(60, WaveStep());
    EXPECT_EQ(24, CountInUse(1));
    EXPECT_EQ(1, Waves.waveRow);

    // Row 12 sends a single big beast and hands straight over to row 13's pauses.
    Waves.waveRow = 12;
    Waves.waveCount = 0;
    ClearUnits();
    WaveStep();
    EXPECT_EQ(1, CountInUse(11));
    WaveStep();
    EXPECT_EQ(13, Waves.waveRow);
    EXPECT_EQ(1, CountInUse(11));

    // Past the last row it starts that row over: kind 11 every 120 steps.
    Waves.waveRow = 29;
    Waves.waveCount = 4;
    int32_t interval = 0;
    for (int call = 0; call < 10; ++call) interval = WaveStep();
    EXPECT_EQ(29, Waves.waveRow);
    EXPECT_EQ(120, interval);
    EXPECT_EQ(11, CountInUse(11));
}

TEST_F(FieldStepTest, TheWholeScheduleSends309MonstersOver213340Steps) {
    int monsters = 0;
    long steps = 0;
    // Every call up to the end of the last row, counted the first time through.
    while (!(Waves.waveRow == 29 && Waves.waveCount == 4)) {
        steps += WaveStep();
        for (const Unit& u : UnitPool) monsters += u.inUse;
        ClearUnits();
    }
    EXPECT_EQ(309, monsters);
    EXPECT_EQ(213340, steps);
}

TEST_F(FieldStepTest, TemperamentDecidesWhenAHeroTurnsBack) {
    struct Case {
        int personality, helmet;
        int retreatBelow;  // 0: never
    };
    const Case cases[] = {
        {0, -1, 0},  {1, -1, 5},  {2, -1, 10}, {3, -1, 15}, {4, -1, 20}, {5, -1, 40},
        {5, 11, 20},             // the brave helm: one step bolder
        {1, 11, 0},  {0, 11, 0}, // ... down to the daredevil, who never turns
        {0, 9, 15},  {5, 10, 10},  // the glasses calm, the headband heats
    };
    for (const Case& c : cases) {
        for (int hp : {c.retreatBelow - 1, c.retreatBelow, 1}) {
            if (hp < 1) continue;
            ClearUnits();
            const int slot = Hero(100);
            Unit& u = U(slot);
            u.personality = c.personality;
            u.helmet = c.helmet;
            u.hp = hp;
            RoadLine[0] = 0;
            FieldStep();
            const bool retreats = hp < c.retreatBelow;
            EXPECT_EQ(retreats ? Retreating : Advancing, u.state)
                << "personality " << c.personality << " helmet " << c.helmet << " hp " << hp;
            if (retreats) {
                EXPECT_EQ(Format("%sはてったいした！"_sj, u.name), Line());
            }
        }
    }
}

TEST_F(FieldStepTest, ARetreatingHeroStillMovesAndFreesThePlaceThatStep) {
    Locations[2].state = Cleared;
    const int slot = Hero(212.99f);
    U(slot).personality = 5;
    U(slot).hp = 10;
    FieldStep();
    EXPECT_EQ(Retreating, U(slot).state);
    EXPECT_EQ(Liberated, Locations[2].state);
    EXPECT_GT(U(slot).x, 212.99f);
    // From the next step it walks home one unit a step, facing the castle.
    FieldStep();
    EXPECT_FLOAT_EQ(U(slot).prevX - 1, U(slot).x);
    EXPECT_LT(U(slot).scaleX, 0);
}

TEST_F(FieldStepTest, WalkingPaceFollowsSpeedLessWeight) {
    struct Case {
        int speed, weapon;
        float firstStep;  // x gained in the first step from standstill
    };
    const Case cases[] = {
        {11, -1, 11 / 200.0f * 0.9f},
        {13, 8, 0.018f},  // speed 13 under the 20-weight hammer: the floor of 0.02, slowed by 0.9
    };
    for (const Case& c : cases) {
        ClearUnits();
        const int slot = Hero(100);
        U(slot).speed = c.speed;
        U(slot).weapon = c.weapon;
        ComputeHeroStats(slot);
        FieldStep();
        EXPECT_NEAR(100 + c.firstStep, U(slot).x, 1e-4) << "speed " << c.speed;
    }
    // Near the monsters a daredevil presses on (x 1.2) and a coward holds back (x 0.5).
    for (auto [personality, factor] : {std::pair{0, 1.2f}, std::pair{5, 0.5f}}) {
        ClearUnits();
        Field.frontMonsterX = 150;  // last step's monster front, 50 ahead
        const int slot = Hero(100);
        U(slot).personality = personality;
        FieldStep();
        EXPECT_NEAR(100 + 11 / 200.0f * 0.9f * factor, U(slot).x, 1e-4) << "personality " << personality;
    }
}

TEST_F(FieldStepTest, StaffsAndTheCursedArmourActOnTheBearersRhythm) {
    // The fire staff fires only at a monster within 180, as the monster
    // front stands when the bearer's slot is reached in the step.
    struct Case {
        const char* what;
        bool monsterFirst;
        float monsterX;
        int bolts;
    };
    const Case cases[] = {
        {"no monster", false, 0, 0},
        {"a monster in range", true, 250, 1},
        {"a monster out of range", true, 300, 0},
        {"a monster in range, but in a later slot", false, 250, 0},
    };
    for (const Case& c : cases) {
        ClearUnits();
        if (c.monsterFirst) Monster(1, c.monsterX);
        const int bearer = Hero(100);
        if (!c.monsterFirst && c.monsterX > 0) Monster(1, c.monsterX);
        U(bearer).weapon = 9;
        ComputeHeroStats(bearer);
        FieldStep();
        EXPECT_EQ(c.bolts, CountInUse(FireBolt)) << c.what;
        EXPECT_EQ(50 - 3 * c.bolts, U(bearer).hp) << c.what;
        if (c.bolts) {
            EXPECT_EQ(60, U(bearer).hpBarTimer) << c.what;
            const Unit& bolt = U(bearer + 1);
            EXPECT_FLOAT_EQ(8, bolt.originY) << c.what;
            EXPECT_FLOAT_EQ(static_cast<float>(U(bearer).effMagic), ShotPower(bolt)) << c.what;
            EXPECT_FLOAT_EQ(static_cast<float>(bearer), bolt.shooterSlot) << c.what;
        }
    }
    // The next bolt comes on the 120th tick of the bearer's timer.
    ClearUnits();
    Monster(1, 250);
    const int bearer = Hero(100);
    U(bearer).weapon = 9;
    ComputeHeroStats(bearer);
    for (int i = 0; i < 120; ++i) FieldStep();
    EXPECT_EQ(47, U(bearer).hp);
    FieldStep();
    EXPECT_EQ(44, U(bearer).hp);

    // Three hit points or fewer: no staff.
    ClearUnits();
    const int weak = Hero(100, 10, 5, 3);
    U(weak).weapon = 10;
    FieldStep();
    EXPECT_EQ(0, CountInUse(WaterSplash));
    EXPECT_EQ(3, U(weak).hp);

    // The cursed armour takes a hit point every 30 steps, never the last.
    ClearUnits();
    const int cursed = Hero(100, 10, 5, 2);
    U(cursed).armour = 11;
    ComputeHeroStats(cursed);
    FieldStep();
    EXPECT_EQ(1, U(cursed).hp);
    EXPECT_EQ(31, U(cursed).hpBarTimer);
    for (int i = 0; i < 60; ++i) FieldStep();
    EXPECT_EQ(1, U(cursed).hp);
}

TEST_F(FieldStepTest, HeroesRestBackToFullHitPoints) {
    struct Case {
        const char* what;
        UnitState state;
        int armour;
        int hp;
        int steps;  // field steps resting until the hero waits again
    };
    const Case cases[] = {
        {"after a knock-out", RestingAfterKnockout, -1, 0, 25 * 120},
        {"after a knock-out, in the mystic robe", RestingAfterKnockout, 10, 0, 25 * 10},
        {"after a retreat", RestingAfterRetreat, -1, 40, 5 * 20},
        {"after a retreat, in the mystic robe", RestingAfterRetreat, 10, 40, 5 * 10},
    };
    for (const Case& c : cases) {
        ClearUnits();
        QueueClear();
        const int slot = Hero(-32);
        Unit& u = U(slot);
        u.armour = c.armour;
        u.state = c.state;
        u.hp = c.hp;
        u.timer = 0;
        for (int step = 1; step < c.steps; ++step) FieldStep();
        EXPECT_EQ(c.state, u.state) << c.what;
        EXPECT_EQ(50 - 2, u.hp) << c.what;
        EXPECT_EQ(0, u.visible) << c.what;
        FieldStep();
        EXPECT_EQ(Waiting, u.state) << c.what;
        EXPECT_EQ(50, u.hp) << c.what;
        EXPECT_EQ(slot, WaitingQueue[0]) << c.what;
    }
}

TEST_F(FieldStepTest, AKnockedOutHeroFliesHomeWithNothingLeft) {
    const int slot = Hero(-20, 10, 5, 7);
    U(slot).state = KnockedOut;
    FieldStep();
    EXPECT_FLOAT_EQ(-25, U(slot).x);
    EXPECT_FLOAT_EQ(5, U(slot).y);
    FieldStep();
    FieldStep();
    EXPECT_EQ(RestingAfterKnockout, U(slot).state);
    EXPECT_FLOAT_EQ(-32, U(slot).x);
    EXPECT_FLOAT_EQ(0, U(slot).y);
    EXPECT_EQ(0, U(slot).hp);
}

TEST_F(FieldStepTest, HeroesCannotPassTheMonsterFront) {
    // With no monster advancing the front is 800 for the step, and heroes are
    // held to the front the previous step ended with.
    Field.frontMonsterX = 120;
    const int slot = Hero(119.99f);
    FieldStep();
    EXPECT_FLOAT_EQ(120, U(slot).x);
    EXPECT_FLOAT_EQ(800, Field.frontMonsterX);
    EXPECT_EQ(slot, Field.frontHeroSlot);
    // A monster found earlier in the same step holds back a hero in a later slot.
    ClearUnits();
    Field.frontMonsterX = 512;
    Monster(1, 130);
    const int late = Hero(129);
    FieldStep();
    EXPECT_LE(U(late).x, U(0).x);
}

TEST_F(FieldStepTest, AfterVictoryMonstersFlyOffAndHeroesStandStill) {
    const int hero = Hero(100);
    const int monster = Monster(4, 300);
    Field.demonKingBeaten = true;
    FieldStep();
    EXPECT_FLOAT_EQ(100, U(hero).x);
    EXPECT_EQ(-1, Field.frontHeroSlot);
    EXPECT_EQ(KnockedOut, U(monster).state);
    EXPECT_FLOAT_EQ(305, U(monster).x);
    for (int i = 0; i < 50; ++i) FieldStep();
    EXPECT_EQ(0, U(monster).inUse);
    EXPECT_FLOAT_EQ(100, U(hero).x);
}

TEST_F(FieldStepTest, TheStepReportsTheGuardsItSawBeatenInTheOrderOfTheirSlots) {
    const int first = Monster(13, 204);
    const int second = Monster(14, 284);
    EXPECT_FALSE(FieldStep().westGuardDown);
    U(second).state = KnockedOut;
    FieldReport r = FieldStep();
    EXPECT_TRUE(!r.westGuardDown && r.eastGuardDown && !r.eastGuardDownAfterWest);
    U(first).state = KnockedOut;
    r = FieldStep();
    EXPECT_TRUE(r.westGuardDown && r.eastGuardDown && r.eastGuardDownAfterWest);
    EXPECT_FALSE(r.castleEntered || r.demonKingBeaten);
}

TEST_F(FieldStepTest, TheStoryMovesOnAsTheVillageGuardsFallWestFirst) {
    OptionFlags.news = 1;
    const int west = Monster(13, 204);
    const int east = Monster(14, 284);
    // The east guard seen beaten first does not count until the west one has.
    U(east).state = KnockedOut;
    RunFieldStep();
    EXPECT_EQ(2, Campaign.storyStage);
    EXPECT_FALSE(NewsBannerShown());
    U(west).state = KnockedOut;
    RunFieldStep();
    EXPECT_EQ(4, Campaign.storyStage);  // the east guard is still flying off
    EXPECT_STREQ("　　むらのモンスターをたおした！　　"_sj, newsText);
    EXPECT_TRUE(NewsBannerShown());
}

TEST_F(FieldStepTest, AnEastGuardInALowerSlotThanTheWestGuardCountsFromTheNextStep) {
    const int east = Monster(14, 284);
    const int west = Monster(13, 204);
    U(east).state = KnockedOut;
    U(west).state = KnockedOut;
    RunFieldStep();
    EXPECT_EQ(3, Campaign.storyStage);
    RunFieldStep();
    EXPECT_EQ(4, Campaign.storyStage);
}

TEST_F(FieldStepTest, AUnitOfNoKnownKindIsTakenOffTheRoad) {
    const int slot = SpawnUnit(100, 0, 12, 0, 0, 0);
    FieldStep();
    EXPECT_EQ(0, U(slot).inUse);
    EXPECT_EQ(5, U(slot).reuseDelay);
}

TEST_F(FieldStepTest, TheHeadlessStateLineTellsWhatIsOnTheRoad) {
    const std::string empty = StateLine();
    EXPECT_NE(std::string::npos, empty.find(" heroes=0 monsters=0 effects=0 maxlevel=0 places=LOOO")) << empty;
    Hero(100);
    const int best = Hero(50);
    U(best).level = 4;
    Monster(13, 204);
    SpawnUnit(100, 0, HitSpark, 0, 0, 0);
    SpawnUnit(100, 0, MagicShot, 0, 0, 0);
    Locations[2].state = Cleared;
    Locations[1].state = Liberated;
    const std::string line = StateLine();
    // The road's keys follow the step and the scene; later keys come after them.
    const std::string road = " heroes=2 monsters=1 effects=2 maxlevel=4 places=LLCO";
    EXPECT_EQ(line.find(road), line.find(" heroes=")) << line;
    EXPECT_NE(line.find(road), std::string::npos) << line;
}
