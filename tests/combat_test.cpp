// The clash of the two fronts: damage both ways, knock-back and holds,
// bolts and shots, experience and levels, and the demon king's fall.
#include "road_fixture.h"

namespace {

constexpr int kSlime = 1;     // hp 20, attack 23, defence 1, weight 3, exp 7
constexpr int kShooter = 9;   // hp 40, magic 30
constexpr int kSkeleton = 7;  // hp 50, attack 70, defence 12, exp 35
constexpr int kDemonKing = 17;

}  // namespace

class ClashTest : public RoadTest {
protected:
    // A hero at 100 (slot 0) and a slime at 110 (slot 1): they meet in the first step.
    void Stage(int monsterKind = kSlime) {
        hero = Hero(100);
        monster = Monster(monsterKind, 110);
    }
    Unit& H() { return U(hero); }
    Unit& M() { return U(monster); }
    int hero = -1;
    int monster = -1;
};

TEST_F(ClashTest, AMeleeExchangeByHand) {
    struct Case {
        const char* what;
        int shield;
        int heroHp;       // 50 less the slime's 23 attack over the hero's defence
        float heroVx;     // -5 (or -1 with the repulsion shield) over weight + 1, less 3
        int heroHold, monsterHold;
    };
    const Case cases[] = {
        {"bare", -1, 50 - (23 - 5), -5.0f / 1 - 3, 12, 12},
        {"repulsion shield (defence 2, weight 2)", 5, 50 - (23 - 7), -1.0f / 3 - 3, 5, 32},
    };
    for (const Case& c : cases) {
        ClearUnits();
        Stage();
        H().shield = c.shield;
        ComputeHeroStats(hero);
        FieldStep();
        EXPECT_EQ(c.heroHp, H().hp) << c.what;
        EXPECT_EQ(20 - (10 - 1), M().hp) << c.what;
        // Both go back to where they stood before the step, and are thrown apart.
        EXPECT_FLOAT_EQ(100, H().x) << c.what;
        EXPECT_FLOAT_EQ(110, M().x) << c.what;
        EXPECT_FLOAT_EQ(c.heroVx, H().vx) << c.what;
        EXPECT_FLOAT_EQ(5.0f / 4 + 3, M().vx) << c.what;
        EXPECT_EQ(c.heroHold, H().hold) << c.what;
        EXPECT_EQ(c.monsterHold, M().hold) << c.what;
        EXPECT_EQ(100, H().hpBarTimer) << c.what;
        EXPECT_EQ(100, M().hpBarTimer) << c.what;
        EXPECT_EQ(1, CountInUse(HitSpark)) << c.what;
        // 9 of the slime's 20 hit points, worth 7: 3.15, truncated.
        EXPECT_EQ(3, H().exp) << c.what;
        // While held they keep flying apart without slowing.
        FieldStep();
        EXPECT_FLOAT_EQ(100 + c.heroVx, H().x) << c.what;
        EXPECT_FLOAT_EQ(110 + 5.0f / 4 + 3, M().x) << c.what;
    }
}

TEST_F(ClashTest, ALevelFromDamageRaisesOnlyTheBaseNumbers) {
    Stage();
    H().exp = 8;
    FieldStep();
    EXPECT_EQ(2, H().level);
    EXPECT_EQ(8 + 3 - 10, H().exp);
    EXPECT_EQ(11, H().attack);
    EXPECT_EQ(6, H().defence);
    EXPECT_EQ(12, H().speed);
    EXPECT_EQ(3, H().magic);      // magic grows on odd levels only
    EXPECT_EQ(10, H().effAttack);  // until the next recompute
    EXPECT_EQ(Format("%sがレベル%dにアップ！！"_sj, H().name, 2), Line());
}

TEST_F(ClashTest, DefenceStopsBlowsButNotBolts) {
    struct Case {
        const char* what;
        bool bolt;
        int power;  // the hero's attack, or the magic the bolt carries
        int damage;
    };
    const Case cases[] = {
        {"blow of 10 against defence 25", false, 10, 1},
        {"blow of 20 against defence 25", false, 20, 1},
        {"blow of 40 against defence 25", false, 40, 15},
        {"bolt of magic 20", true, 20, 21},
    };
    for (const Case& c : cases) {
        ClearUnits();
        if (c.bolt) {
            const int firer = Hero(-64);
            U(firer).state = Waiting;
            SpawnUnit(430, 8, FireBolt, static_cast<float>(c.power), static_cast<float>(firer), 0);
        } else {
            Hero(430, c.power, 100);
        }
        const int king = Monster(kDemonKing, 440);
        FieldStep();
        EXPECT_EQ(1500 - c.damage, U(king).hp) << c.what;
        EXPECT_FLOAT_EQ(440, U(king).x) << c.what;  // the demon king is never moved
        EXPECT_EQ(1, U(0).exp) << c.what;           // worth nothing, so the least: 1
        if (c.bolt) {
            EXPECT_EQ(0, CountInUse(FireBolt)) << c.what;
            EXPECT_EQ(1, CountInUse(ImpactSpark)) << c.what;
            EXPECT_EQ(1, U(king).hold) << c.what;
        }
    }
}

TEST_F(ClashTest, TheMirrorShieldStopsShots) {
    struct Case {
        int shield;
        int hp;
        float vx;
        int hold;
    };
    // The shot carries the shooter's magic 30 + 1; only the hero's own magic stops it.
    const Case cases[] = {{-1, 50 - (31 - 3), 0, 1}, {7, 50, 0, 0}};
    for (const Case& c : cases) {
        ClearUnits();
        hero = Hero(100);
        H().shield = c.shield;
        ComputeHeroStats(hero);
        const int shooter = Monster(kShooter, 400);
        SpawnUnit(118, 8, MagicShot, 30, static_cast<float>(shooter), 0);
        FieldStep();
        EXPECT_EQ(c.hp, H().hp) << "shield " << c.shield;
        EXPECT_FLOAT_EQ(c.vx, H().vx) << "shield " << c.shield;
        EXPECT_EQ(c.hold, H().hold) << "shield " << c.shield;
        EXPECT_EQ(0, U(2).inUse) << "shield " << c.shield;
        EXPECT_EQ(1, CountInUse(ImpactSpark)) << "shield " << c.shield;
        EXPECT_EQ(1, H().exp) << "shield " << c.shield;
        EXPECT_EQ(40, U(shooter).hp);
    }
}

TEST_F(ClashTest, AShotNamesItsShooterWhenItBeatsAHero) {
    hero = Hero(100, 10, 5, 10);
    SpawnUnit(118, 8, MagicShot, 30, 200, 0);  // fired by a slot that is empty now
    FieldStep();
    EXPECT_EQ(KnockedOut, H().state);
    EXPECT_EQ(0, H().hp);
    EXPECT_EQ(Format("%sは%sにやられてしまった・・・"_sj, H().name, "アモノーン"_sj), Line());
    EXPECT_EQ(0, H().exp);  // no foe left to learn from
}

TEST_F(ClashTest, AShotFromAFallenShooterDoesNotFellItAgain) {
    enum Shooter { OnTheRoad, Beaten, SlotTakenByAHero };
    struct Case {
        const char* what;
        Shooter shooter;
        int exp;  // what the mirror-shielded hero learns from the shot
    };
    const Case cases[] = {
        {"shooter on the road", OnTheRoad, 1},
        {"shooter beaten, flying off", Beaten, 0},
        {"shooter's slot now a hero's", SlotTakenByAHero, 0},
    };
    for (const Case& c : cases) {
        ClearUnits();
        hero = Hero(100);
        H().shield = 7;
        ComputeHeroStats(hero);
        const int shooter = Monster(kShooter, 400);
        if (c.shooter == Beaten) {
            U(shooter).hp = 0;
            U(shooter).state = KnockedOut;
        }
        if (c.shooter == SlotTakenByAHero) {
            FreeUnit(shooter);
            U(shooter).reuseDelay = 0;
            ASSERT_EQ(shooter, SpawnUnit(-64, 0, KindHero, 0, 0, 0));
        }
        SpawnUnit(118, 8, MagicShot, 30, static_cast<float>(shooter), 0);
        RoadLine[0] = 0;
        FieldStep();
        EXPECT_EQ(c.exp, H().exp) << c.what;
        EXPECT_EQ("", Line()) << c.what;  // nobody is reported beaten
        if (c.shooter == SlotTakenByAHero) {
            EXPECT_EQ(Waiting, U(shooter).state) << c.what;
        }
    }
}

TEST_F(ClashTest, ABoltWhoseHeroSlotHoldsNoHeroCreditsNobody) {
    // The bolt's shooter slot holds a village guard: the bolt still burns.
    Locations[2].state = Occupied;
    const int guard = Monster(13, 204);
    U(guard).kindValue = 2;
    U(guard).hp = 5;
    SpawnUnit(195, 8, FireBolt, 10, static_cast<float>(guard), 0);
    RoadLine[0] = 0;
    FieldStep();
    EXPECT_EQ(0, U(guard).hp);
    EXPECT_EQ(KnockedOut, U(guard).state);
    EXPECT_EQ(Cleared, Locations[2].state);
    EXPECT_EQ("", Line());
    EXPECT_EQ(0, CountInUse(FireBolt));
}

TEST_F(ClashTest, TheTrialShieldCountsEveryGainTwiceTruncatingEach) {
    struct Case {
        int shield;
        int slimeHp;  // 5 left: the blow is worth 5 / 20 x 7 = 1.75
        int level, exp;
    };
    const Case cases[] = {
        {-1, 20, 1, 1},  // 1.75 -> 1
        {11, 20, 1, 2},  // 1.75 -> 1, then 1 + 1.75 -> 2 (not 3.5 -> 3)
        {-1, 5, 1, 8},   // 1, and 7 for the kill
        {11, 5, 2, 6},   // 2, and 7 + 7: 16 is level 2 with 6 over
    };
    for (const Case& c : cases) {
        ClearUnits();
        hero = Hero(100, 6);
        H().shield = c.shield;
        ComputeHeroStats(hero);
        monster = Monster(kSlime, 110);
        M().hp = c.slimeHp;
        FieldStep();
        EXPECT_EQ(c.level, H().level) << "shield " << c.shield << " slime hp " << c.slimeHp;
        EXPECT_EQ(c.exp, H().exp) << "shield " << c.shield << " slime hp " << c.slimeHp;
    }
}

TEST_F(ClashTest, AKillIsToldInOneLine) {
    Stage();
    M().hp = 5;
    FieldStep();
    EXPECT_EQ(KnockedOut, M().state);
    EXPECT_EQ(0, M().hp);
    EXPECT_EQ(1 + 7, H().exp);
    EXPECT_EQ(Format("%sは%sをやっつけた！"_sj, H().name, "ミドゼリー"_sj), Line());
    // Beaten, it flies up and away and leaves the road past its right end.
    FieldStep();
    EXPECT_FLOAT_EQ(115, M().x);
    EXPECT_FLOAT_EQ(5, M().y);
}

TEST_F(ClashTest, AKillWorthTwoLevelsReportsTheLastOnly) {
    hero = Hero(100, 20, 100);
    monster = Monster(kSkeleton, 110);
    M().hp = 1;
    FieldStep();
    // 1 for the blow (0.7 at least 1), 35 for the kill: 36 is level 3 with 6 over.
    EXPECT_EQ(3, H().level);
    EXPECT_EQ(6, H().exp);
    EXPECT_EQ(22, H().attack);
    EXPECT_EQ(4, H().magic);
    EXPECT_EQ(22, H().effAttack);  // a kill recomputes the effective numbers
    const std::string kill = Format("%sは%sをやっつけた！"_sj, H().name, "ホネボン"_sj);
    EXPECT_EQ(Format("%sレベル%dにアップ！！"_sj, kill.c_str(), 3), Line());
}

TEST_F(ClashTest, HeroAndMonsterCanFallInTheSameStep) {
    hero = Hero(100, 10, 5, 10);
    monster = Monster(kSlime, 110);
    M().hp = 5;
    FieldStep();
    EXPECT_EQ(KnockedOut, H().state);
    EXPECT_EQ(0, H().hp);
    EXPECT_EQ(KnockedOut, M().state);
    EXPECT_EQ(8, H().exp);  // the fallen hero still has the kill
    EXPECT_EQ(Format("%sは%sをやっつけた！"_sj, H().name, "ミドゼリー"_sj), Line());
}

TEST_F(ClashTest, TheDemonKingsFallMakesTheChampionAsHeStruck) {
    hero = Hero(430, 100, 100);
    H().exp = 9;
    const int king = Monster(kDemonKing, 440);
    U(king).hp = 1;
    Campaign.stepsPerFrame = 20;
    RunFieldStep();
    EXPECT_TRUE(Field.demonKingBeaten);
    EXPECT_EQ(CampaignPhase::Victory, Campaign.phase);
    EXPECT_EQ(0, Campaign.stepsPerFrame);
    EXPECT_EQ(KnockedOut, U(king).state);
    // The blow's least experience made level 2 before the fall; the copy is
    // taken before the kill refreshes the effective numbers.
    EXPECT_STREQ(H().name, Champion.name);
    EXPECT_EQ(2, Champion.level);
    EXPECT_EQ(101, Champion.attack);
    EXPECT_EQ(100, Champion.effAttack);
    EXPECT_EQ(101, H().effAttack);
    EXPECT_EQ(hero, Champion.slot);
    EXPECT_EQ(Format("%sは%sをやっつけた！"_sj, H().name, "ダイマーオ２"_sj), Line());
}

TEST_F(ClashTest, BoltAndShotDestroyEachOther) {
    const int firer = Hero(-64);
    U(firer).state = Waiting;
    const int shooter = Monster(kShooter, 400);
    U(shooter).timer = 1;  // not firing this step
    SpawnUnit(200, 8, FireBolt, 5, static_cast<float>(firer), 0);
    SpawnUnit(212, 8, MagicShot, 30, static_cast<float>(shooter), 0);
    FieldStep();
    EXPECT_EQ(0, CountInUse(FireBolt));
    EXPECT_EQ(0, CountInUse(MagicShot));
    EXPECT_EQ(2, CountInUse(ImpactSpark));
    EXPECT_EQ(0, U(firer).exp);
}

TEST_F(ClashTest, NoClashWhileTheFrontsAreApart) {
    hero = Hero(100);
    monster = Monster(kSlime, 116.1f);
    FieldStep();  // 116.08 is not below 100.05 + 16
    EXPECT_EQ(50, H().hp);
    EXPECT_EQ(0, CountInUse(HitSpark));
    FieldStep();
    EXPECT_LT(H().hp, 50);
}
