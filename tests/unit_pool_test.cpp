// The unit pool: which slot a new unit takes, the names heroes are given,
// the set-up of a new hero, the waiting queue, and where units are drawn.
#include <algorithm>
#include <cstring>

#include "battlefield/draw_units.h"
#include "battlefield/hero_figure.h"
#include "platform/graphics.h"
#include "platform/sprite.h"
#include "road_fixture.h"

using UnitPool_ = RoadTest;

TEST_F(UnitPool_, SpawnTakesTheLowestFreeSlotAndWaitsOutTheReuseDelay) {
    EXPECT_EQ(0, SpawnUnit(512, 0, 1, 0, 0, 0));
    EXPECT_EQ(1, SpawnUnit(512, 0, 1, 0, 0, 0));
    EXPECT_EQ(2, SpawnUnit(512, 0, 1, 0, 0, 0));
    FreeUnit(0);
    EXPECT_EQ(5, U(0).reuseDelay);
    // Slot 0 is free but not yet to be had: the next spawn goes past it.
    EXPECT_EQ(3, SpawnUnit(512, 0, 1, 0, 0, 0));
    FreeUnit(3);
    for (int step = 1; step <= 4; ++step) {
        FieldStep();
        EXPECT_EQ(5 - step, U(0).reuseDelay) << "after step " << step;
    }
    EXPECT_EQ(4, SpawnUnit(512, 0, 1, 0, 0, 0));
    FieldStep();
    EXPECT_EQ(0, U(0).reuseDelay);
    EXPECT_EQ(0, SpawnUnit(512, 0, 1, 0, 0, 0));
    EXPECT_EQ(3, SpawnUnit(512, 0, 1, 0, 0, 0));  // freed a step later, free a step later
}

TEST_F(UnitPool_, SpawnStartsFromAFreshRecord) {
    const int slot = SpawnUnit(12.5f, 3, 7, 1, 2, 4);
    UnitPool[slot].hp = 99;  // left over from an earlier life of the slot
    FreeUnit(slot);
    for (int i = 0; i < 5; ++i) FieldStep();
    ASSERT_EQ(slot, SpawnUnit(12.5f, 3, 7, 1, 2, 4));
    const Unit& u = U(slot);
    EXPECT_EQ(7, u.kind);
    EXPECT_EQ(1, u.inUse);
    EXPECT_EQ(0, u.ready);
    EXPECT_EQ(Advancing, u.state);
    EXPECT_EQ(slot, u.slot);
    EXPECT_EQ(0, u.hp);
    EXPECT_FLOAT_EQ(3, u.originY);
    EXPECT_FLOAT_EQ(4, u.namedHero);
    EXPECT_EQ(-1, u.weapon);
    EXPECT_EQ(-1, u.look);
    EXPECT_EQ(-1, u.shield);
    EXPECT_FLOAT_EQ(2, u.scaleX);
    EXPECT_EQ(16, u.cellW);
    EXPECT_EQ(255, u.alpha);
    EXPECT_EQ(1, u.visible);
    EXPECT_EQ(1, u.animated);
}

TEST_F(UnitPool_, AFullPoolRefusesAndChangesNothing) {
    for (int i = 0; i < kUnitPoolSize; ++i) ASSERT_EQ(i, SpawnUnit(512, 0, 1, 0, 0, 0));
    const int serial = Units.heroSerial;
    EXPECT_EQ(-1, SpawnUnit(-64, 0, KindHero, 0, 0, 0));
    EXPECT_EQ(serial, Units.heroSerial);
    EXPECT_EQ(kUnitPoolSize, CountInUse(1));
}

TEST_F(UnitPool_, GivenNamePickStepsPastUsedNamesAndWraps) {
    SeedRandom(77);
    const int start = Rand() % kGivenNameCount;
    ASSERT_GT(start, 1);  // the cases below need room on both sides
    struct Case {
        const char* what;
        int usedFrom, usedTo;  // NameUsed set for this range, inclusive (-1: none)
        int expected;
    };
    const Case cases[] = {
        {"free", -1, -1, start},
        {"taken", start, start, start + 1},
        {"taken to the end", start, kGivenNameCount - 1, 0},
        {"only the one before is free", start, kGivenNameCount - 1 + start - 1, start - 1},
    };
    for (const Case& c : cases) {
        std::memset(NameUsed, 0, sizeof NameUsed);
        for (int i = c.usedFrom; c.usedFrom >= 0 && i <= c.usedTo; ++i) NameUsed[i % kGivenNameCount] = 1;
        SeedRandom(77);
        const int slot = SpawnUnit(-64, 0, KindHero, 0, 0, 0);
        EXPECT_STREQ(GivenNames[c.expected], U(slot).name) << c.what;
        EXPECT_EQ(c.expected % 2, U(slot).female) << c.what;
        EXPECT_EQ(1, NameUsed[c.expected]) << c.what;
        ClearUnits();
    }
}

TEST_F(UnitPool_, EveryNameStandsOnceExceptTheTwoTours) {
    EXPECT_STREQ("アーク"_sj, GivenNames[0]);
    EXPECT_STREQ("ハウリス"_sj, GivenNames[419]);
    EXPECT_STREQ("ツアー"_sj, GivenNames[306]);
    EXPECT_STREQ("ツアー"_sj, GivenNames[310]);
    int doubles = 0;
    for (int a = 0; a < kGivenNameCount; ++a) {
        for (int b = a + 1; b < kGivenNameCount; ++b) doubles += std::strcmp(GivenNames[a], GivenNames[b]) == 0;
    }
    EXPECT_EQ(1, doubles);
}

TEST_F(UnitPool_, HeroesOfOneGameNeverShareAName) {
    for (int i = 0; i < 100; ++i) ASSERT_EQ(i, SpawnUnit(-64, 0, KindHero, 0, 0, 0));
    for (int a = 0; a < 100; ++a) {
        for (int b = a + 1; b < 100; ++b) {
            const bool tours = std::strcmp(U(a).name, "ツアー"_sj) == 0;
            if (!tours) {
                EXPECT_STRNE(U(a).name, U(b).name) << a << " and " << b;
            }
        }
    }
    EXPECT_EQ(100, Units.heroSerial);
    EXPECT_EQ(37, U(37).serial);
}

TEST_F(UnitPool_, TheNamedHeroArrivesWithHisOwnLookAndGear) {
    Units.personalityCursor = 3;
    const uint32_t before = RandomSeedState();
    const int slot = SpawnUnit(-64, 0, KindHero, 0, 0, 1.0f);
    EXPECT_EQ(before, RandomSeedState());  // his name is not drawn
    FieldStep();
    const Unit& u = U(slot);
    EXPECT_STREQ(SpecialHeroName, u.name);
    EXPECT_STREQ("トルバン"_sj, u.name);
    EXPECT_EQ(0, u.female);
    EXPECT_EQ(6, u.look);
    EXPECT_EQ(11, u.weapon);
    EXPECT_EQ(5, u.armour);
    EXPECT_EQ(8, u.helmet);
    EXPECT_EQ(-1, u.shield);
    EXPECT_EQ(10, u.attack);
    EXPECT_EQ(5, u.defence);
    EXPECT_EQ(20, u.speed);
    EXPECT_EQ(5, u.magic);
    EXPECT_EQ(4, u.personality);  // the pattern's fourth value, as for anyone
    EXPECT_EQ(4, Units.personalityCursor);
    // Lance 30/0/5/3, mantle 0/5/0/2, circlet 0/1/3/10.
    EXPECT_EQ(40, u.effAttack);
    EXPECT_EQ(11, u.effDefence);
    EXPECT_EQ(8, u.effWeight);
    EXPECT_EQ(20, u.effMagic);
    EXPECT_EQ(12, u.effSpeed);
    // Set up, he waits at the castle for the king.
    EXPECT_EQ(Waiting, u.state);
    EXPECT_FLOAT_EQ(-64, u.x);
    EXPECT_EQ(0, u.visible);
    EXPECT_EQ(50, u.hp);
    EXPECT_EQ(50, u.maxHp);
    EXPECT_EQ(1, u.level);
    EXPECT_EQ(slot, WaitingQueue[0]);
    EXPECT_EQ(-1, WaitingQueue[1]);
}

TEST_F(UnitPool_, AHerosStartingNumbersFollowTemperamentAndSex) {
    struct Case {
        int cursor;  // the pattern runs 2 3 1 4 0 5 ...
        uint8_t female;
        int personality, attack, defence, speed, magic;
    };
    const Case cases[] = {
        {4, 0, 0, 10, 4, 13, 2}, {4, 1, 0, 9, 5, 12, 3},  {0, 0, 2, 11, 5, 11, 3},
        {1, 1, 3, 10, 6, 10, 4}, {5, 0, 5, 12, 6, 9, 4},  {11, 1, 5, 11, 7, 8, 5},
    };
    for (const Case& c : cases) {
        ClearUnits();
        Units.personalityCursor = c.cursor;
        const int slot = SpawnUnit(-64, 0, KindHero, 0, 0, 0);
        UnitPool[slot].female = c.female;
        FieldStep();
        const Unit& u = U(slot);
        EXPECT_EQ(c.personality, u.personality) << "cursor " << c.cursor;
        EXPECT_EQ(c.attack, u.attack) << "cursor " << c.cursor;
        EXPECT_EQ(c.defence, u.defence) << "cursor " << c.cursor;
        EXPECT_EQ(c.speed, u.speed) << "cursor " << c.cursor;
        EXPECT_EQ(c.magic, u.magic) << "cursor " << c.cursor;
        EXPECT_EQ((c.cursor + 1) % 12, Units.personalityCursor);
        EXPECT_GE(u.look, 8 * c.female);
        EXPECT_LT(u.look, 8 + 8 * c.female);
        EXPECT_EQ((u.look % 8) * 32, u.cellX);
        EXPECT_EQ((u.look / 8) * 16, u.cellY);
    }
}

TEST_F(UnitPool_, WaitingQueueKeepsArrivalOrder) {
    QueuePush(7);
    QueuePop();
    for (int32_t place : WaitingQueue) ASSERT_EQ(-1, place);
    QueuePush(9);
    QueuePush(4);
    EXPECT_EQ(9, WaitingQueue[0]);
    EXPECT_EQ(4, WaitingQueue[1]);
    QueuePop();
    EXPECT_EQ(4, WaitingQueue[0]);
    EXPECT_EQ(-1, WaitingQueue[1]);
    // A full queue drops the newcomer.
    QueueClear();
    for (int i = 0; i < kWaitingQueueSize; ++i) QueuePush(i % kUnitPoolSize);
    QueuePush(200);
    EXPECT_EQ(127, WaitingQueue[127]);
    QueuePop();
    EXPECT_EQ(-1, WaitingQueue[127]);
}

TEST_F(UnitPool_, SortieAllSendsOutOnlyWaitingHeroes) {
    for (int i = 0; i < 3; ++i) SpawnUnit(-64, 0, KindHero, 0, 0, 0);
    FieldStep();
    U(1).state = RestingAfterRetreat;
    U(2).timer = 40;
    SortieAll();
    EXPECT_EQ(Advancing, U(0).state);
    EXPECT_EQ(RestingAfterRetreat, U(1).state);
    EXPECT_EQ(Advancing, U(2).state);
    EXPECT_EQ(0, U(2).timer);
    EXPECT_EQ(-1, WaitingQueue[0]);
    // Sent out, a hero marches through the gate at two units a step.
    FieldStep();
    EXPECT_FLOAT_EQ(-62, U(0).x);
}

// Drawing: a unit's picture stands on the road's ground line, centred on x.
class DrawUnitsTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(InitGraphics());
        MakeBlankTexture(8);
        uint32_t* sheet = LockTexturePixels(8);
        // Monster kind 1's two frames: red, then green.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                sheet[y * kTextureSize + x] = 0xFFFF0000u;
                sheet[y * kTextureSize + x + 16] = 0xFF00FF00u;
            }
        }
        // The white texel every filled rectangle is stretched from.
        MakeBlankTexture(0);
        LockTexturePixels(0)[9 * kTextureSize + 9] = 0xFFFFFFFFu;
        BeginFrame();
    }
    static uint32_t Screen(int x, int y) { return Framebuffer()[y * kScreenWidth + x] & 0xFFFFFF; }
};

TEST_F(DrawUnitsTest, AMonsterStandsOnTheGroundLineCentredOnItsX) {
    const int slot = Monster(1, 100);
    FrameCounter = 0;
    DrawUnits(0, 0);
    // 16x16 at scale 2: logical (84, 76) to (116, 108), screen twice that.
    EXPECT_EQ(0xFF0000u, Screen(168, 152));
    EXPECT_EQ(0xFF0000u, Screen(231, 215));
    EXPECT_EQ(0u, Screen(167, 152));
    EXPECT_EQ(0u, Screen(168, 151));
    EXPECT_EQ(0u, Screen(232, 216));
    // Ten frames on, the second picture; scrolled, the road moves under it.
    FrameCounter = 10;
    BeginFrame();
    DrawUnits(20, 0);
    EXPECT_EQ(0x00FF00u, Screen(128, 152));
    EXPECT_EQ(0u, Screen(168 + 40, 152));
    // Not drawn before its set-up, nor while invisible.
    U(slot).visible = 0;
    BeginFrame();
    DrawUnits(0, 0);
    EXPECT_EQ(0u, Screen(170, 160));
}

TEST_F(DrawUnitsTest, HitPointBarsShowWhileTheirTimerRuns) {
    struct Case {
        const char* what;
        bool hero;
        UnitState state;
        int hp, timer;
        bool bar;
    };
    const Case cases[] = {
        {"monster hit", false, Advancing, 10, 5, true},
        {"monster, timer run out", false, Advancing, 10, 0, false},
        {"monster beaten, flying off", false, KnockedOut, 0, 50, false},
        {"hero hit", true, Advancing, 25, 5, true},
        {"hero walking home", true, Retreating, 25, 5, false},
    };
    for (const Case& c : cases) {
        ClearUnits();
        BeginFrame();
        const int slot = c.hero ? Hero(100) : Monster(1, 100);
        Unit& u = U(slot);
        u.state = c.state;
        u.hp = c.hp;
        u.hpBarTimer = c.timer;
        DrawUnits(0, 0);
        // Picture from logical (84, 80) up: a 34x5 dark box at (84, 72), and
        // inside it from (85, 73) a bar half of 32 long, red 255, green 127.
        EXPECT_EQ(c.bar ? 0xFF7F0Au : 0u, Screen(2 * 85, 2 * 73)) << c.what;
        EXPECT_EQ(c.bar ? 0xFF7F0Au : 0u, Screen(2 * 100 + 1, 2 * 75 + 1)) << c.what;
        EXPECT_EQ(c.bar ? 0x0A0A0Au : 0u, Screen(2 * 101, 2 * 74)) << c.what;
        EXPECT_EQ(c.bar ? 0x0A0A0Au : 0u, Screen(2 * 84, 2 * 72)) << c.what;
        EXPECT_EQ(0u, Screen(2 * 118, 2 * 74)) << c.what;
    }
}

TEST_F(DrawUnitsTest, AHeroIsDrawnFromItsOwnCellOfTheHeroTextures) {
    // A parts sheet whose body 0 is a plain block in each walking frame:
    // blue, then yellow (16x16 cells at (0, 32) and (16, 32)).
    MakeBlankTexture(6);
    uint32_t* parts = LockTexturePixels(6);
    for (int y = 32; y < 48; ++y) {
        for (int x = 0; x < 32; ++x) parts[y * kTextureSize + x] = x < 16 ? 0xFF0000FFu : 0xFFFFFF00u;
    }
    Units.heroSerial = 37;  // texture 12, cell at (64, 32)
    const int slot = Hero(100);
    ASSERT_EQ(37, U(slot).serial);
    U(slot).look = 0;
    MakeBlankTexture(12);
    // The picture's 32x32 cell at scale 2 from (x - 16 - 16, 112 - 32 - 32),
    // logical (68, 48); the body sits 8 right and 14 down in it: logical (84, 76).
    struct Case {
        int phase;
        uint32_t colour;
    };
    for (const Case c : {Case{0, 0x0000FFu}, Case{10, 0xFFFF00u}}) {
        FrameCounter = (c.phase + 20 - (slot * slot + 1) % 20) % 20;
        BeginFrame();
        DrawUnits(0, 0);
        EXPECT_EQ(c.colour, Screen(168, 152)) << c.phase;
        EXPECT_EQ(c.colour, Screen(231, 215)) << c.phase;
        EXPECT_EQ(0u, Screen(136, 96)) << c.phase;   // the cell's corner, left empty
        EXPECT_EQ(0u, Screen(263, 223)) << c.phase;
    }
}
