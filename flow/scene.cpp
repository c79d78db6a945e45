/*
 * Runs the game one step at a time and decides which screen has control. GameStep counts the
 * frame, starts the boot scene on its first call and lets RunScene call the current scene's
 * functions through SceneScreens; their results choose the next Scene. A change of scene takes
 * effect on the following step, because RunScene looks at Scene once. SceneStage and SceneTimer
 * are shared by all scenes, so whoever changes the scene must leave them as the next one expects.
 * ResetRun and HashRun walk one table of modules to restore or hash the whole state of a run.
 */
#include "flow/scene.h"

#include "campaign/campaign.h"
#include "campaign/kingdom.h"
#include "flow/screens.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/message_log.h"
#include "platform/music.h"
#include "platform/random.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/widgets.h"

SceneId Scene = SceneId::None;
int32_t SceneStage = 0;
int32_t SceneTimer = 0;

namespace {

// Filled by position, so the order must follow the fields of SceneScreenTable.
constexpr SceneScreenTable kGameScreens = {TitleStep,  KingdomStep,   OptionsStep,     StaffPictureStep,
                                           EndingStep, PauseMenuStep, DrawTitleParade, DrawTitleBars};

bool firstStepDone = false;

}  // namespace

// Kept apart from the constant table so that entries can be exchanged; ResetSceneMachine puts the
// game's own back.
SceneScreenTable SceneScreens = kGameScreens;

namespace {

constexpr int kBootSteps = 20;  // the title comes on the 21st step

// The way back from the options and the staff picture. SceneStage is still 1 there, so the title's
// buttons are put up here; clearing first keeps leftover buttons out.
void EnterTitleWithButtons() {
    Scene = SceneId::Title;
    ClearButtons();
    AddButton(IconStart);
    AddButton(IconOptions);
    AddButton(IconStaff);
}

// The step that starts the program already counts as the first. Scene turns to Title on step 21,
// and the title function is first called on step 22.
void BootStep() {
    ++SceneTimer;
    if (SceneTimer > kBootSteps) {
        ClearTextSlots();
        OutlineTexture(MonsterSlot);
        SceneStage = 0;
        SceneTimer = 0;
        Scene = SceneId::Title;
    }
}

// The icon returned is one of those EnterTitleWithButtons adds; other values leave the title
// running.
void TitleScene() {
    switch (SceneScreens.title()) {
        case IconStart:  // the kingdom screen starts in SetUp and so sets up a new game
            SceneStage = 0;
            SceneTimer = 0;
            Scene = SceneId::Kingdom;
            break;
        case IconOptions:
            // Stage 1 rather than 0: it is kept for the return to the title.
            SceneStage = 1;
            SceneTimer = 0;
            Scene = SceneId::OptionsScreen;
            break;
        case IconStaff:
            SceneStage = 1;
            SceneTimer = 0;
            Scene = SceneId::StaffPicture;
            break;
        default: break;
    }
}

void KingdomScene() {
    switch (SceneScreens.kingdom()) {
        case KingdomResult::DefeatEnded:
            StopMusic();
            Scene = SceneId::Title;
            SceneStage = 0;
            break;
        case KingdomResult::VictoryEnded:  // the demon king is beaten
            PlayMusic("sound/clr.mid", false);
            Scene = SceneId::Ending;
            SceneStage = 0;
            break;
        case KingdomResult::MenuClicked:  // nothing else changes, so the game resumes where it stopped
            Scene = SceneId::PauseMenu;
            break;
        default: break;
    }
}

void PauseMenuScene() {
    switch (SceneScreens.pauseMenu()) {
        case PauseMenuChoice::StartOver:
            Scene = SceneId::Kingdom;
            // The phase is what tells starting over from continuing: with SetUp the kingdom screen
            // builds a new game, while Continue leaves phase, stage and timer alone.
            Campaign.phase = CampaignPhase::SetUp;
            SceneStage = 0;
            SceneTimer = 0;
            break;
        case PauseMenuChoice::BackToTitle:  // the music keeps playing
            Scene = SceneId::Title;
            // Without this, a later start from the title would go on with the abandoned game.
            Campaign.phase = CampaignPhase::SetUp;
            SceneStage = 0;
            SceneTimer = 0;
            break;
        case PauseMenuChoice::Continue:
            Scene = SceneId::Kingdom;
            break;
        default: break;
    }
}

void RunScene() {
    switch (Scene) {
        case SceneId::Boot: BootStep(); break;
        case SceneId::Title: TitleScene(); break;
        case SceneId::Kingdom: KingdomScene(); break;
        case SceneId::OptionsScreen:
            // The title's parade keeps moving behind the options, and comes first so that the
            // options are drawn after it.
            SceneScreens.titleParade();
            SceneScreens.titleBars();
            // SceneStage stays 1, so the title shows at once, without its fade-in.
            if (SceneScreens.options()) EnterTitleWithButtons();
            break;
        case SceneId::StaffPicture:
            SceneScreens.titleParade();
            if (SceneScreens.staffPicture()) EnterTitleWithButtons();
            break;
        case SceneId::Ending:
            if (SceneScreens.ending()) {
                Scene = SceneId::Title;
                SceneStage = 0;
            }
            break;
        case SceneId::PauseMenu: PauseMenuScene(); break;
        case SceneId::None: break;
    }
}

}  // namespace

void GameStep() {
    // The counter stays within 0 to 65535, so the remainders taken from it for animation frames
    // are never negative.
    FrameCounter = (FrameCounter + 1) % 65536;
    if (!firstStepDone) {
        firstStepDone = true;
        Scene = SceneId::Boot;
        // Replaces whatever the flags held, so a caller that wants other options has to set them
        // after the first step.
        OptionFlags = OptionFlagsRecord::Defaults();
    }
    RunScene();
    DrawClickRipple();
}

void RepaintRunTimePictures() {
    // During None and Boot the outline is still to be made by BootStep at its end, so there is
    // nothing to repaint.
    if (Scene != SceneId::None && Scene != SceneId::Boot) OutlineTexture(MonsterSlot);
}

const char* SceneName(SceneId scene) {
    switch (scene) {
        case SceneId::None: return "None";
        case SceneId::Boot: return "Boot";
        case SceneId::Title: return "Title";
        case SceneId::Kingdom: return "Kingdom";
        case SceneId::OptionsScreen: return "OptionsScreen";
        case SceneId::StaffPicture: return "StaffPicture";
        case SceneId::Ending: return "Ending";
        case SceneId::PauseMenu: return "PauseMenu";
    }
    // Reached only by a value outside the enumeration.
    return "None";
}

void ResetSceneMachine() {
    Scene = SceneId::None;
    SceneStage = 0;
    SceneTimer = 0;
    SceneScreens = kGameScreens;
    // Makes the next GameStep boot again and load the default options. FrameCounter has its own
    // entry in the module table.
    firstStepDone = false;
}

void HashSceneMachine(StateHash& hash) {
    hash.Ints({static_cast<int32_t>(Scene), SceneStage, SceneTimer, firstStepDone});
}

namespace {

// Everything the game keeps, module by module: how it stands when the
// program starts, and how it enters the state hash. The input and the
// random generator are started afresh by whoever starts the game (InitInput,
// SeedRandom), so they are only hashed here.
struct RunModule {
    // May be null for a module that is started elsewhere; hash must be set, since HashRun calls it
    // without a check.
    void (*reset)();
    void (*hash)(StateHash& hash);
};

// Modules are reset and hashed in this order. State that is missing here would carry over from one
// run to the next and go unnoticed by the hash.
constexpr RunModule kRunModules[] = {
    {[] { ResetGame(ResetScope::ProgramStart); }, HashGame},
    {[] { FrameCounter = 0; }, [](StateHash& h) { h.Int(FrameCounter); }},
    {ResetSceneMachine, HashSceneMachine},
    {[] { OptionFlags = OptionFlagsRecord{}; },
     [](StateHash& h) { h.Ints({OptionFlags.sound, OptionFlags.news, OptionFlags.briefLog}); }},
    {ResetButtons, HashButtons},
    {ResetTitleParade, HashTitleParade},
    {ResetOptionsScreen, HashOptionsScreen},
    {ResetEndingAndStaffPicture, HashEndingAndStaffPicture},
    {ResetTextSlots, HashTextSlots},
    {ResetMessageLog, HashMessageLog},
    {ResetFade, HashFadeCounter},
    {nullptr, HashPointerInput},
    {nullptr, [](StateHash& h) { h.Int(RandomSeedState()); }},
};

}  // namespace

void ResetRun() {
    SetLanguage(Language::Japanese);  // the game's own, until the shell asks for another
    for (const RunModule& m : kRunModules) {
        if (m.reset) m.reset();
    }
}

void HashRun(StateHash& hash) {
    for (const RunModule& m : kRunModules) m.hash(hash);
}
