// Sparks, bolts, splashes and shots: how long they live, how far they go,
// and whom the water splash heals.
#include "battlefield/effects.h"
#include "road_fixture.h"

using EffectsTest = RoadTest;

TEST_F(EffectsTest, LifetimesAndFlights) {
    struct Case {
        const char* what;
        int kind;
        int steps;  // the field step that frees it
        float dx;   // how far it has moved by then
    };
    const Case cases[] = {
        {"hit spark", HitSpark, 9, 0},                     // 255 - 30 x 9 < 0
        {"impact spark", ImpactSpark, 13, 13},             // 255 - 20 x 13 < 0, drifting right
        {"water splash", WaterSplash, 52, 0},              // 255 - 5 x 52 < 0
        {"fire bolt with nothing near", FireBolt, 68, 188},  // 60 x 3, then 8 fading steps of 1
        {"magic shot with nobody near", MagicShot, 61, -181},  // freed by its first fading step
    };
    for (const Case& c : cases) {
        ClearUnits();
        const int slot = SpawnUnit(100, 0, c.kind, 5, 0, 0);
        for (int step = 1; step < c.steps; ++step) {
            FieldStep();
            ASSERT_EQ(1, U(slot).inUse) << c.what << " at step " << step;
        }
        FieldStep();
        EXPECT_EQ(0, U(slot).inUse) << c.what;
        EXPECT_FLOAT_EQ(100 + c.dx, U(slot).x) << c.what;
    }
}

TEST_F(EffectsTest, SetUpsAndTheFirstStep) {
    const int spark = SpawnUnit(100, 20, HitSpark, 0, 0, 0);
    const int bolt = SpawnUnit(100, 8, FireBolt, 7.9f, 3, 0);
    const int shot = SpawnUnit(300, 8, MagicShot, 30, 4, 0);
    FieldStep();
    const Unit& s = U(spark);
    EXPECT_EQ(9, s.texture);
    EXPECT_EQ(1, s.blend);
    EXPECT_EQ(0, s.animated);
    EXPECT_EQ(225, s.timer);
    EXPECT_EQ(225, s.green);
    EXPECT_FLOAT_EQ(0.7f, s.scaleX);
    EXPECT_FLOAT_EQ(20 - 0.7f * 16, s.y);
    EXPECT_GE(s.rotation, 0);
    EXPECT_LT(s.rotation, 6.2832f);
    const Unit& b = U(bolt);
    EXPECT_EQ(SideHeroes, b.side);
    EXPECT_EQ(8, b.effAttack);  // magic 7.9 + 1, truncated
    EXPECT_FLOAT_EQ(0.2f, b.scaleX);
    EXPECT_EQ(255, b.red);
    EXPECT_EQ(10, b.green);
    const Unit& m = U(shot);
    EXPECT_EQ(SideMonsters, m.side);
    EXPECT_EQ(31, m.effAttack);
    EXPECT_STREQ("アモノーン"_sj, m.name);
    EXPECT_FLOAT_EQ(297, m.x);
    for (int i = 0; i < 10; ++i) FieldStep();
    EXPECT_FLOAT_EQ(1.0f, U(bolt).scaleX);  // full size after five steps, and no bigger
}

TEST_F(EffectsTest, TheWaterSplashHealsEveryoneAdvancingAroundIt) {
    struct Case {
        const char* what;
        float dx;  // from the splash
        UnitState state;
        int hp, maxHp, effMagic;
        int expected;
    };
    const Case cases[] = {
        {"a monster beside it", 10, Advancing, 10, 20, 0, 14},
        {"a hero with magic 8", 0, Advancing, 10, 50, 8, 16},
        {"a hero nearly whole", 0, Advancing, 48, 50, 8, 50},
        {"just inside on the left", -23.9f, Advancing, 10, 20, 0, 14},
        {"at the left edge", -24, Advancing, 10, 20, 0, 10},
        {"just inside on the right", 31.9f, Advancing, 10, 20, 0, 14},
        {"at the right edge", 32, Advancing, 10, 20, 0, 10},
        {"a beaten monster", 0, KnockedOut, 10, 20, 0, 10},
    };
    const int splash = SpawnUnit(200, 8, WaterSplash, 0, 0, 0);
    for (const Case& c : cases) {
        const int slot = Monster(1, 200 + c.dx);
        Unit& u = U(slot);
        u.state = c.state;
        u.hp = c.hp;
        u.maxHp = c.maxHp;
        u.effMagic = c.effMagic;
        HealSplash(splash);
        EXPECT_EQ(c.expected, u.hp) << c.what;
        EXPECT_EQ(c.expected != c.hp || c.hp == c.maxHp ? 60 : 0, u.hpBarTimer) << c.what;
        FreeUnit(slot);
        u.reuseDelay = 0;
    }
    // Not yet set up: not healed.
    const int fresh = SpawnUnit(200, 0, 1, 0, 0, 0);
    U(fresh).hp = 1;
    HealSplash(splash);
    EXPECT_EQ(1, U(fresh).hp);
}

TEST_F(EffectsTest, ACasterHealsItselfWithItsOwnSplash) {
    const int hero = Hero(100, 10, 5, 30);
    U(hero).weapon = 10;  // water staff: magic 3 + 3
    ComputeHeroStats(hero);
    FieldStep();
    // Pays 3, then its splash (set up later in the same step) gives 6 / 4 + 4.
    EXPECT_EQ(30 - 3 + 5, U(hero).hp);
    EXPECT_EQ(1, CountInUse(WaterSplash));
}
