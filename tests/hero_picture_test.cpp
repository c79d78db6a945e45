// A hero's effective numbers and its composed picture: the parts layered
// into its own cell of a hero texture, then outlined.
#include <vector>

#include "battlefield/draw_units.h"
#include "platform/graphics.h"
#include "road_fixture.h"

namespace {

constexpr uint32_t kBodyFrame1 = 0xFF102030;
constexpr uint32_t kBodyFrame2 = 0xFF405060;
constexpr uint32_t kHelmetFrame1 = 0xFF708090;
constexpr uint32_t kHelmetFrame2 = 0xFFA0B0C0;

}  // namespace

class HeroPictureTest : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        ASSERT_TRUE(InitGraphics());
        MakeBlankTexture(6);
        sheet = LockTexturePixels(6);
        ASSERT_NE(nullptr, sheet);
        // Body 3 (layer 1): cells at x 96 and 112, y 32. Helmet 2 (layer 3): x 64 and 80, y 96.
        Sheet(96 + 5, 32 + 7) = kBodyFrame1;
        Sheet(112 + 5, 32 + 7) = kBodyFrame2;
        Sheet(64 + 2, 96 + 1) = kHelmetFrame1;
        Sheet(80 + 2, 96 + 1) = kHelmetFrame2;
    }
    uint32_t& Sheet(int x, int y) { return sheet[y * kTextureSize + x]; }
    static uint32_t Pixel(int texture, int x, int y) { return LockTexturePixels(texture)[y * kTextureSize + x]; }
    static std::vector<uint32_t> Copy(int texture) {
        const uint32_t* p = LockTexturePixels(texture);
        return std::vector<uint32_t>(p, p + kTextureSize * kTextureSize);
    }
    static int Opaque(int texture) {
        int n = 0;
        for (uint32_t word : Copy(texture)) n += word != 0;
        return n;
    }
    int Hero37() {
        Units.heroSerial = 37;
        const int slot = SpawnUnit(-64, 0, KindHero, 0, 0, 0);
        FieldStep();  // set up, with whatever look it drew
        Unit& u = U(slot);
        u.look = 3;
        u.helmet = 2;
        return slot;
    }
    uint32_t* sheet = nullptr;
};

TEST_F(HeroPictureTest, Serial37IsPaintedInTexture12At64By32) {
    const int slot = Hero37();
    PaintHeroPicture(U(slot));
    EXPECT_EQ(12, HeroPictureTexture(37));
    // Body at the cell corner + (8, 14); the helmet 1 left and 3 up of that;
    // the second frame 32 to the right.
    EXPECT_EQ(kBodyFrame1, Pixel(12, 64 + 8 + 5, 32 + 14 + 7));
    EXPECT_EQ(kBodyFrame2, Pixel(12, 64 + 40 + 5, 32 + 14 + 7));
    EXPECT_EQ(kHelmetFrame1, Pixel(12, 64 + 7 + 2, 32 + 11 + 1));
    EXPECT_EQ(kHelmetFrame2, Pixel(12, 64 + 39 + 2, 32 + 11 + 1));
    // Outlined: dark at the sides, light at the corners.
    EXPECT_EQ(kOutlineDark, Pixel(12, 64 + 8 + 5, 32 + 14 + 6));
    EXPECT_EQ(kOutlineLight, Pixel(12, 64 + 8 + 4, 32 + 14 + 6));
    EXPECT_EQ(4 * 9, Opaque(12));  // four single pixels, each with its ring of eight
    EXPECT_EQ(0, Opaque(11));
}

TEST_F(HeroPictureTest, RepaintingGivesTheSamePictureAndDropsWhatWasTakenOff) {
    const int slot = Hero37();
    PaintHeroPicture(U(slot));
    const std::vector<uint32_t> first = Copy(12);
    PaintHeroPicture(U(slot));
    EXPECT_EQ(first, Copy(12));
    U(slot).helmet = -1;
    PaintHeroPicture(U(slot));
    EXPECT_EQ(0u, Pixel(12, 64 + 7 + 2, 32 + 11 + 1));
    EXPECT_EQ(kBodyFrame1, Pixel(12, 64 + 8 + 5, 32 + 14 + 7));
    EXPECT_EQ(2 * 9, Opaque(12));
}

// Numbers are only numbers: the picture follows the gear when the hero is
// drawn on the road, and again after its texture was made anew.
TEST_F(HeroPictureTest, TheRoadPaintsAHeroAgainWhenItsGearOrItsTextureChanged) {
    const int slot = Hero37();
    ComputeHeroStats(slot);
    EXPECT_EQ(0, Opaque(12));
    U(slot).state = Advancing;
    U(slot).visible = 1;
    DrawUnits(0, 0);
    EXPECT_EQ(kHelmetFrame1, Pixel(12, 64 + 7 + 2, 32 + 11 + 1));
    U(slot).helmet = -1;
    DrawUnits(0, 0);
    EXPECT_EQ(0u, Pixel(12, 64 + 7 + 2, 32 + 11 + 1));
    EXPECT_EQ(2 * 9, Opaque(12));
    // Scribbled over without a change of gear, the picture is left as it is...
    LockTexturePixels(12)[0] = 0xFFFFFFFFu;
    DrawUnits(0, 0);
    EXPECT_EQ(2 * 9 + 1, Opaque(12));
    // ...but a texture made anew is painted again.
    MakeBlankTexture(12);
    DrawUnits(0, 0);
    EXPECT_EQ(kBodyFrame1, Pixel(12, 64 + 8 + 5, 32 + 14 + 7));
    EXPECT_EQ(2 * 9, Opaque(12));
}

TEST_F(HeroPictureTest, EffectiveNumbersAddTheWornItems) {
    struct Case {
        const char* what;
        int weapon, armour, helmet, shield;
        int attack, defence, weight, magic;
    };
    const Case cases[] = {
        {"nothing worn", -1, -1, -1, -1, 0, 0, 0, 0},
        {"hammer", 8, -1, -1, -1, 40, 0, 20, 0},
        {"lance, mantle, circlet, mirror shield", 11, 5, 8, 7, 30, 7, 11, 20},
        {"a dummy index adds nothing", 12, 15, -1, -1, 0, 0, 0, 0},
        {"an index beyond the category adds nothing", 99, -7, -1, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ClearUnits();
        const int slot = Hero(100, 10, 5);
        Unit& u = U(slot);
        u.speed = 13;
        u.weapon = c.weapon;
        u.armour = c.armour;
        u.helmet = c.helmet;
        u.shield = c.shield;
        ComputeHeroStats(slot);
        EXPECT_EQ(10 + c.attack, u.effAttack) << c.what;
        EXPECT_EQ(5 + c.defence, u.effDefence) << c.what;
        EXPECT_EQ(c.weight, u.effWeight) << c.what;
        EXPECT_EQ(3 + c.magic, u.effMagic) << c.what;
        EXPECT_EQ(13 - c.weight, u.effSpeed) << c.what;
    }
}

TEST_F(HeroPictureTest, SerialsBeyondTheFiveHeroTexturesPaintNothing) {
    EXPECT_EQ(15, HeroPictureTexture(159));
    EXPECT_EQ(-1, HeroPictureTexture(160));
    EXPECT_EQ(-1, HeroPictureTexture(-1));
    MakeBlankTexture(16);  // the staff picture's slot lies right after the hero textures
    Units.heroSerial = 160;
    const int slot = SpawnUnit(-64, 0, KindHero, 0, 0, 0);
    FieldStep();
    U(slot).look = 3;
    UpdateHeroPicture(U(slot));
    EXPECT_EQ(0, Opaque(16));
    EXPECT_EQ(0, Opaque(15));
}

TEST_F(HeroPictureTest, KeyedBlitAndClearStayInsideTheTexture) {
    MakeBlankTexture(13);
    BlitKeyed(250, 248, 13, 6, 96, 32, 16, 16);  // runs off the bottom right
    EXPECT_EQ(kBodyFrame1, Pixel(13, 255, 255));
    ClearTextureRect(-10, -10, 13, 300, 300);
    EXPECT_EQ(0, Opaque(13));
    BlitKeyed(0, 0, 13, 6, 240, 240, 32, 32);  // source beyond the edge: nothing
    EXPECT_EQ(0, Opaque(13));
}

// Drawn straight from the parts sheet: each layer at its offset, scaled by
// the unit's scale times s, mirrored about the anchor when facing left.
class HeroFigureTest : public HeroPictureTest {
protected:
    void SetUp() override {
        HeroPictureTest::SetUp();
        // Fill body 3's standing frame and helmet 2's, so their cells show as blocks.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                Sheet(96 + x, 32 + y) = 0xFF00FF00u;  // body 3, frame 0: green
                Sheet(64 + x, 96 + y) = 0xFFFF0000u;  // helmet 2, frame 0: red
            }
        }
        FrameCounter = 0;
        BeginFrame();
    }
    static uint32_t Screen(float logicalX, float logicalY) {
        const int x = static_cast<int>(logicalX * 2), y = static_cast<int>(logicalY * 2);
        return Framebuffer()[y * kScreenWidth + x] & 0xFFFFFF;
    }
};

TEST_F(HeroFigureTest, LayersSitAtTheirOffsetsFacingEitherWay) {
    const int32_t parts[5] = {-1, 3, -1, 2, -1};  // body 3 under helmet 2
    // Facing right from (100, 50), s = 2: each 16x16 cell is 64 wide; the
    // helmet sits 4 left and 12 up of the body.
    DrawHeroFigureParts(parts, 100, 50, 2, false, false);
    EXPECT_EQ(0x00FF00u, Screen(100.5f, 113.5f));  // body, below the helmet
    EXPECT_EQ(0xFF0000u, Screen(96.5f, 38.5f));    // helmet's top-left corner
    EXPECT_EQ(0xFF0000u, Screen(159.5f, 101.5f));  // helmet covers the body
    EXPECT_EQ(0u, Screen(164.5f, 60));
    // Facing left the figure lies to the left of the anchor, the helmet 4 to the right.
    BeginFrame();
    DrawHeroFigureParts(parts, 200, 50, 2, true, false);
    EXPECT_EQ(0x00FF00u, Screen(136.5f, 113.5f));
    EXPECT_EQ(0xFF0000u, Screen(203.5f, 38.5f));
    EXPECT_EQ(0u, Screen(204.5f, 60));
    EXPECT_EQ(0u, Screen(135.5f, 60));
    // A unit draws the same way, tinted by its colour.
    BeginFrame();
    const int slot = Hero37();
    U(slot).red = 0;
    DrawHeroFigure(U(slot), 100, 50, 2, false, false);
    EXPECT_EQ(0x00FF00u, Screen(100.5f, 113.5f));
    EXPECT_EQ(0u, Screen(96.5f, 38.5f));  // red helmet tinted away
}

TEST_F(HeroFigureTest, WalkingStepsTwiceAsFastAsStanding) {
    struct Case {
        int frameCounter;
        bool walking;
        bool secondFrame;
    };
    const Case cases[] = {{0, false, false}, {9, false, false}, {10, false, true},  {19, false, true},
                          {4, true, false},  {5, true, true},   {10, true, false}};
    const int32_t parts[5] = {-1, 3, -1, -1, -1};
    for (const Case& c : cases) {
        FrameCounter = c.frameCounter;
        BeginFrame();
        DrawHeroFigureParts(parts, 100, 50, 2, false, c.walking);
        // Frame 0 is a green block; frame 1 has only the one pixel of kBodyFrame2.
        EXPECT_EQ(c.secondFrame ? 0u : 0x00FF00u, Screen(100.5f, 50.5f)) << c.frameCounter << " " << c.walking;
    }
    BeginFrame();
    DrawHeroFigureAtFrame(parts, 100, 50, 2, false, 7);  // not a frame: the first
    EXPECT_EQ(0x00FF00u, Screen(100.5f, 50.5f));
}
