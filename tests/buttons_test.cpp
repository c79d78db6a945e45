// Icon buttons through the real pointer input: the 48x48 hit box, the
// click that fires on the release flag, the ripple and the confirmation
// sound, the held variant, and the layouts of ButtonRow.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "flow/scene.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "tests/services_fixtures.h"

namespace {

using fixtures::FindColour;
using fixtures::Found;

MouseSample fakeMouse;
MouseSample ReadFakeMouse() { return fakeMouse; }

uint32_t IconMarker(int id) { return 0x200000 + uint32_t(id) * 0x0A0000 + 0x77; }

class ButtonTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::StepAudio audio;

    void SetUp() override {
        ASSERT_TRUE(InitGraphics());
        fakeMouse = MouseSample{};
        fakeMouse.ok = true;
        LeftButtonMessage = false;
        ASSERT_TRUE(InitInput(ReadFakeMouse));
        uint32_t* sheet = fixtures::BlankSlot(1);
        for (int id = 0; id < 16; ++id) fixtures::PutTexel(sheet, 64 * (id % 4), 64 * (id / 4), 0xFF000000 | IconMarker(id));
        OptionFlags.sound = 1;
        SetMixerHeadless(true);
        ASSERT_TRUE(InitSound());
        const std::string ok = dir.File("ok.wav");
        ASSERT_TRUE(fixtures::WriteFile(ok, fixtures::RampWav(2000)));
        ASSERT_TRUE(LoadSound(ok.c_str(), kSoundOk));
        ClickRipple = ClickRippleRecord{};
        ClearButtons();
    }
    void TearDown() override { ReleaseSound(); }

    // The window's messages, as they arrive before a step.
    void Down(int x, int y) {
        fakeMouse.left = true;
        fakeMouse.cursorX = 2 * x;
        fakeMouse.cursorY = 2 * y;
        LeftButtonMessage = true;
    }
    void Up() {
        fakeMouse.left = false;
        LeftButtonMessage = true;
    }
    // One step as the shell runs it, with the screen's work in the middle.
    bool Step(const std::function<bool()>& screen) {
        UpdateInput();
        EXPECT_TRUE(BeginFrame());
        const bool result = screen();
        LeftButtonMessage = false;
        TickSoundCooldowns();
        return result;
    }
    // A click at (x, y) as a hand makes it: down before step 1, up before
    // step 1 + held; the steps at which the screen reported true.
    std::vector<int> Click(int x, int y, const std::function<bool()>& screen, int held = 5, int steps = 12) {
        std::vector<int> fired;
        for (int step = 1; step <= steps; ++step) {
            if (step == 1) Down(x, y);
            if (step == 1 + held) Up();
            if (Step(screen)) fired.push_back(step);
        }
        return fired;
    }
};

TEST_F(ButtonTest, ClickFiresOnceOnTheReleaseTwoStepsAfterTheUpMessage) {
    EXPECT_EQ(Click(110, 70, [] { return IconButton(100, 60, IconStart); }), std::vector<int>{8});
    // Down and up on consecutive steps: the input's release flag stands on
    // the two steps after, and the button follows it.
    EXPECT_EQ(Click(110, 70, [] { return IconButton(100, 60, IconStart); }, 1), (std::vector<int>{3, 4}));
}

TEST_F(ButtonTest, PressAloneNeverFires) {
    Down(110, 70);
    for (int step = 1; step <= 12; ++step) EXPECT_FALSE(Step([] { return IconButton(100, 60, IconStart); })) << step;
}

TEST_F(ButtonTest, HitBoxIs48SquareInsideTheDrawnCell) {
    struct HitCase {
        int dx, dy;
        bool fires;
    };
    const HitCase cases[] = {
        {0, 0, true},   {47, 47, true},  {47, 0, true},   {48, 10, false},
        {50, 10, false}, {10, 48, false}, {-1, 10, false}, {10, -1, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const std::vector<int> fired = Click(100 + c.dx, 60 + c.dy, [] { return IconButton(100, 60, IconEquip); });
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u);
    }
    // The whole 64x64 cell is drawn, although only 48x48 of it is hit.
    EXPECT_EQ(FindColour(IconMarker(IconEquip)), (std::vector<Found>{{100, 60}}));
}

TEST_F(ButtonTest, FiringStartsTheRippleAndTheConfirmationSound) {
    std::vector<double> loudness;
    for (int step = 1; step <= 5; ++step) {
        if (step == 1) Down(110, 70);
        if (step == 2) Up();
        const bool fired = Step([] { return IconButton(100, 60, IconShop); });
        loudness.push_back(audio.Render());
        if (fired) {
            EXPECT_FLOAT_EQ(ClickRipple.x, 124);
            EXPECT_FLOAT_EQ(ClickRipple.y, 84);
            EXPECT_FLOAT_EQ(ClickRipple.time, 10);
        }
    }
    // Heard from the step it fired; the second release flag of this quick
    // click finds the sound cooling and lets it play on.
    EXPECT_EQ(loudness[0] + loudness[1], 0.0);
    EXPECT_GT(loudness[2], 0);
    EXPECT_GT(loudness[3], loudness[2]);  // the ramp rising, not started again
    EXPECT_EQ(SoundCooldown(kSoundOk), 0);
}

TEST_F(ButtonTest, HoldButtonIsTrueWhileHeldInsideWithoutRippleOrSound) {
    std::vector<int> held;
    for (int step = 1; step <= 6; ++step) {
        if (step == 2) Down(20, 20);
        if (step == 5) Up();
        if (Step([] { return HoldButton(10, 10, IconFastForward); })) held.push_back(step);
        EXPECT_EQ(audio.Render(), 0.0);
    }
    EXPECT_EQ(held, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ClickRipple.time, 0);

    Down(70, 20);  // beside it
    EXPECT_FALSE(Step([] { return HoldButton(10, 10, IconFastForward); }));
}

struct RowCase {
    const char* name;
    int wrap;
    std::vector<int32_t> ids;
    std::vector<Found> at;
};

TEST_F(ButtonTest, ButtonRowLaysOutInARowOrATurningBlock) {
    const RowCase cases[] = {
        {"wrap 0: one row", 0, {IconStart, IconOptions, IconStaff}, {{20, 30}, {76, 30}, {132, 30}}},
        {"wrap 2: two columns, the second row right to left", 2,
         {IconCharge, IconSortie, IconEquip, IconShop}, {{20, 30}, {76, 30}, {76, 86}, {20, 86}}},
        {"empty entries take no place", 0, {IconBack, -1, IconUnequip}, {{20, 30}, {76, 30}}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearButtons();
        for (int32_t id : c.ids) AddButton(id);
        Step([&] { return ButtonRow(20, 30, c.wrap) != -1; });
        std::vector<Found> at;
        for (int32_t id : c.ids) {
            if (id == -1) continue;
            const std::vector<Found> f = FindColour(IconMarker(id));
            ASSERT_EQ(f.size(), 1u) << id;
            at.push_back(f[0]);
        }
        EXPECT_EQ(at, c.at);
    }
}

TEST_F(ButtonTest, ButtonRowReturnsTheClickedIdOrNone) {
    for (int32_t id : {IconCharge, IconSortie, IconEquip, IconShop}) AddButton(id);
    int32_t clicked = -1;
    const std::vector<int> fired = Click(80, 90, [&] {
        clicked = ButtonRow(20, 30, 2);
        return clicked != -1;
    });
    EXPECT_EQ(fired, std::vector<int>{8});
    EXPECT_EQ(clicked, -1);  // the steps after the click report nothing again

    int32_t third = -1;
    Click(80, 90, [&] {
        const int32_t r = ButtonRow(20, 30, 2);
        if (r != -1) third = r;
        return r != -1;
    });
    EXPECT_EQ(third, IconEquip);
}

TEST_F(ButtonTest, EmptyListDrawsNothingAndReturnsNone) {
    EXPECT_EQ(Click(30, 40, [] { return ButtonRow(20, 30, 0) != -1; }), std::vector<int>{});
    EXPECT_FALSE(fixtures::AnythingDrawn(0, 0, kScreenWidth, kScreenHeight));
}

TEST(ButtonList, ClearThenAddFillsFromTheStart) {
    for (int i = 0; i < 5; ++i) AddButton(IconBack);
    ClearButtons();
    AddButton(IconStart);
    AddButton(IconOptions);
    AddButton(IconStaff);
    EXPECT_EQ(ButtonList.count, 3);
    EXPECT_EQ(ButtonList.entries[0], IconStart);
    EXPECT_EQ(ButtonList.entries[1], IconOptions);
    EXPECT_EQ(ButtonList.entries[2], IconStaff);
    for (int i = 3; i < kButtonListSize; ++i) EXPECT_EQ(ButtonList.entries[i], -1) << i;

    // The list holds 15; a sixteenth has no place and changes nothing.
    for (int i = 3; i < kButtonListSize + 3; ++i) AddButton(IconShop);
    EXPECT_EQ(ButtonList.count, kButtonListSize);
    EXPECT_EQ(ButtonList.entries[kButtonListSize - 1], IconShop);
}

}  // namespace
