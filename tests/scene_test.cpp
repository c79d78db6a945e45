/*
 * Steps the scene machine with stub screens in place of the real ones, so a test can choose what
 * each screen answers and check where the scene, its stage and its timer go. SetUp returns the run
 * and the shared stub answers to neutral and installs the stubs; Step then opens a frame and runs
 * one game step. The first step after a reset runs the boot scene, so tests that start elsewhere
 * take that step first and then overwrite Scene. Boot timing, the frame counter's wrap, the
 * title's buttons and the click ripple are checked the same way.
 */
#include "flow/scene.h"

#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "platform/buttons.h"
#include "platform/graphics.h"

namespace {

// Screens with results chosen by the test.
int32_t titleResult = -1;
KingdomResult kingdomResult = KingdomResult::Stay;
PauseMenuChoice pauseResult = PauseMenuChoice::None;
bool optionsResult = false, staffResult = false, endingResult = false;
// Counters for the stubs whose running must be seen apart from any answer they give.
int titleCalls = 0, paradeCalls = 0, barsCalls = 0;

int32_t Title() { ++titleCalls; return titleResult; }
KingdomResult Kingdom() { return kingdomResult; }
bool Options() { return optionsResult; }
bool Staff() { return staffResult; }
bool Ending() { return endingResult; }
PauseMenuChoice Pause() { return pauseResult; }
void Parade() { ++paradeCalls; }
void Bars() { ++barsCalls; }

class SceneTest : public ::testing::Test {
protected:
    // The answers and counters are shared by the whole file, so a value left by one test would
    // otherwise carry into the next. A title answer of -1 means no icon was chosen.
    void SetUp() override {
        ResetRun();
        titleResult = -1;
        kingdomResult = KingdomResult::Stay;
        pauseResult = PauseMenuChoice::None;
        optionsResult = staffResult = endingResult = false;
        titleCalls = paradeCalls = barsCalls = 0;
        ASSERT_TRUE(InitGraphics());
        // The order matters: Options, Staff and Ending share one signature, as do Parade and Bars,
        // so swapping two of them would still compile.
        SceneScreens = {Title, Kingdom, Options, Staff, Ending, Pause, Parade, Bars};
    }
    // A failed assertion here leaves only this function; the calling test goes on.
    static void Step() {
        ASSERT_TRUE(BeginFrame());
        GameStep();
    }
};

TEST_F(SceneTest, BootLastsTwentyOneStepsThenTheTitleRuns) {
    Step();
    EXPECT_EQ(Scene, SceneId::Boot);
    EXPECT_EQ(SceneTimer, 1);  // the first step already runs the boot scene
    EXPECT_EQ(OptionFlags.sound, 1);
    EXPECT_EQ(OptionFlags.news, 1);
    EXPECT_EQ(OptionFlags.briefLog, 1);
    for (int step = 2; step <= 20; ++step) Step();
    EXPECT_EQ(Scene, SceneId::Boot);
    // This step only changes the scene and clears its stage and timer. The title is not called
    // until the next one, hence zero calls here and one at step 22.
    Step();  // step 21
    EXPECT_EQ(Scene, SceneId::Title);
    EXPECT_EQ(SceneStage, 0);
    EXPECT_EQ(SceneTimer, 0);
    EXPECT_EQ(titleCalls, 0);
    Step();  // step 22: the title screen's first run
    EXPECT_EQ(titleCalls, 1);
    EXPECT_EQ(FrameCounter, 22);
}

TEST_F(SceneTest, BootOutlinesTheMonsterSheet) {
    MakeBlankTexture(8);
    // One white texel at (50, 50) on an otherwise blank sheet; after boot its right-hand neighbour
    // at (51, 50) must hold the outline colour.
    LockTexturePixels(8)[50 * kTextureSize + 50] = 0xFFFFFFFF;
    for (int step = 1; step <= 21; ++step) Step();
    EXPECT_EQ(LockTexturePixels(8)[50 * kTextureSize + 51], kOutlineDark);
}

TEST_F(SceneTest, FrameCounterWraps) {
    FrameCounter = 65534;
    Step();
    EXPECT_EQ(FrameCounter, 65535);
    Step();
    EXPECT_EQ(FrameCounter, 0);
    Step();
    EXPECT_EQ(FrameCounter, 1);
}

// One row of the scene graph: the starting scene and stage, what every stub answers, and the state
// expected one step later.
struct Transition {
    const char* what;
    SceneId from;
    int32_t fromStage;
    int32_t title;
    KingdomResult kingdom;
    PauseMenuChoice pause;
    bool options, staff, ending;
    SceneId to;
    int32_t stageAfter;
    bool phaseSetUp;  // the campaign is asked to set up a new game
};

class SceneGraph : public SceneTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(SceneGraph, Transition) {
    const Transition& t = GetParam();
    Step();  // the first step: boot, options set
    titleResult = t.title;
    kingdomResult = t.kingdom;
    pauseResult = t.pause;
    optionsResult = t.options;
    staffResult = t.staff;
    endingResult = t.ending;
    Scene = t.from;
    SceneStage = t.fromStage;
    SceneTimer = 7;
    // Starting from Running means a SetUp phase seen afterwards can only come from the step under
    // test.
    Campaign.phase = CampaignPhase::Running;
    Step();
    EXPECT_EQ(Scene, t.to);
    EXPECT_EQ(SceneStage, t.stageAfter);
    // Comparing the two truth values catches an unwanted new game as well as a missing one.
    EXPECT_EQ(Campaign.phase == CampaignPhase::SetUp, t.phaseSetUp);
}

// The stage tells a resumed scene from a restarted one. Continue returns to the kingdom at stage
// 4, where the menu was opened, while starting over enters it at 0; options and staff return to
// the title at 1, but a defeat or the ending returns at 0.
INSTANTIATE_TEST_SUITE_P(
    EveryEdge, SceneGraph,
    ::testing::Values(
        Transition{"title start", SceneId::Title, 1, IconStart, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::Kingdom, 0, false},
        Transition{"title options", SceneId::Title, 1, IconOptions, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::OptionsScreen, 1, false},
        Transition{"title staff", SceneId::Title, 1, IconStaff, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::StaffPicture, 1, false},
        Transition{"title stays", SceneId::Title, 1, -1, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::Title, 1, false},
        Transition{"options back", SceneId::OptionsScreen, 1, -1, KingdomResult::Stay, PauseMenuChoice::None, true, false, false, SceneId::Title, 1, false},
        Transition{"staff done", SceneId::StaffPicture, 1, -1, KingdomResult::Stay, PauseMenuChoice::None, false, true, false, SceneId::Title, 1, false},
        Transition{"defeat", SceneId::Kingdom, 4, -1, KingdomResult::DefeatEnded, PauseMenuChoice::None, false, false, false, SceneId::Title, 0, false},
        Transition{"victory", SceneId::Kingdom, 4, -1, KingdomResult::VictoryEnded, PauseMenuChoice::None, false, false, false, SceneId::Ending, 0, false},
        Transition{"menu", SceneId::Kingdom, 4, -1, KingdomResult::MenuClicked, PauseMenuChoice::None, false, false, false, SceneId::PauseMenu, 4, false},
        Transition{"kingdom stays", SceneId::Kingdom, 4, -1, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::Kingdom, 4, false},
        Transition{"ending done", SceneId::Ending, 2, -1, KingdomResult::Stay, PauseMenuChoice::None, false, false, true, SceneId::Title, 0, false},
        Transition{"start over", SceneId::PauseMenu, 4, -1, KingdomResult::Stay, PauseMenuChoice::StartOver, false, false, false, SceneId::Kingdom, 0, true},
        Transition{"back to title", SceneId::PauseMenu, 4, -1, KingdomResult::Stay, PauseMenuChoice::BackToTitle, false, false, false, SceneId::Title, 0, true},
        Transition{"continue", SceneId::PauseMenu, 4, -1, KingdomResult::Stay, PauseMenuChoice::Continue, false, false, false, SceneId::Kingdom, 4, false},
        Transition{"pause stays", SceneId::PauseMenu, 4, -1, KingdomResult::Stay, PauseMenuChoice::None, false, false, false, SceneId::PauseMenu, 4, false}),
    [](const ::testing::TestParamInfo<Transition>& info) {
        // Test names may hold no spaces, so "title start" becomes "title_start". Two rows with the
        // same text would clash.
        std::string name = info.param.what;
        for (char& c : name) if (c == ' ') c = '_';
        return name;
    });

TEST_F(SceneTest, BackFromOptionsRebuildsTheTitleButtons) {
    Step();
    // With a lone back button in the list, the three title buttons can only come from the scene
    // change.
    ClearButtons();
    AddButton(IconBack);
    Scene = SceneId::OptionsScreen;
    SceneStage = 1;
    optionsResult = true;
    Step();
    EXPECT_EQ(Scene, SceneId::Title);
    EXPECT_EQ(ButtonList.count, 3);
    EXPECT_EQ(ButtonList.entries[0], IconStart);
    EXPECT_EQ(ButtonList.entries[1], IconOptions);
    EXPECT_EQ(ButtonList.entries[2], IconStaff);
    EXPECT_EQ(ButtonList.entries[3], -1);
    EXPECT_EQ(paradeCalls, 1);  // the options screen stands over the title parade and bars
    EXPECT_EQ(barsCalls, 1);
}

TEST_F(SceneTest, ClickRippleGrowsAndDarkensOverNineSteps) {
    MakeBlankTexture(9);
    uint32_t* fx = LockTexturePixels(9);
    // Only the 32 by 32 square at texel (32, 0) is white, so the lit width on screen measures the
    // ripple's scale directly.
    for (int y = 0; y < 32; ++y)
        for (int x = 32; x < 64; ++x) fx[y * kTextureSize + x] = 0xFFFFFFFF;
    Step();
    StartClickRipple(200, 100);  // centre (224, 124)
    EXPECT_EQ(ClickRipple.x, 224);
    EXPECT_EQ(ClickRipple.y, 124);
    int drawnSteps = 0;
    int previousWidth = 0;
    // Twelve steps run past the ninth drawn one, so a ripple that failed to stop would be counted.
    // With the step before, that makes 13, still inside the 21 of boot.
    for (int i = 0; i < 12; ++i) {
        Step();
        int width = 0;
        // Row 248 is the centre's logical y of 124 doubled for the screen. At scale 1.75 the lit
        // run is 32 * 1.75 * 2 = 112 pixels.
        for (int x = 0; x < kScreenWidth; ++x) width += Framebuffer()[248 * kScreenWidth + x] != 0xFF000000u;
        if (width > 0) {
            ++drawnSteps;
            EXPECT_GT(width, previousWidth);  // scale 1.75 up to 3.75
            previousWidth = width;
        }
    }
    EXPECT_EQ(drawnSteps, 9);
    EXPECT_EQ(previousWidth, 240);  // 32 texels at scale 3.75, twice for the screen
}

}  // namespace
