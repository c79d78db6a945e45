// The scene machine: GameStep runs once per step, advances FrameCounter,
// runs the screen of the current Scene, follows the result it reports and
// draws the click ripple last. Only the scene machine changes Scene.
#pragma once

#include <cstdint>

#include "campaign/kingdom.h"
#include "flow/screens.h"
#include "platform/frame_counter.h"
#include "platform/options.h"

struct StateHash;

enum class SceneId : int32_t {
    None = 0,  // only before the first step
    Boot = 1,
    Title = 3,
    Kingdom = 5,
    OptionsScreen = 6,
    StaffPicture = 7,
    Ending = 8,
    PauseMenu = 9,
};

extern SceneId Scene;
extern int32_t SceneStage;
extern int32_t SceneTimer;

// The screens as the scene machine calls them. Tests may put their own
// functions here to drive the scene graph with chosen results.
struct SceneScreenTable {
    int32_t (*title)();
    KingdomResult (*kingdom)();
    bool (*options)();
    bool (*staffPicture)();
    bool (*ending)();
    PauseMenuChoice (*pauseMenu)();
    void (*titleParade)();
    void (*titleBars)();
};

extern SceneScreenTable SceneScreens;

void GameStep();

// After the window's drawing surface was restored, the monster sheet's
// outline is painted again (the heroes' pictures are painted again by the
// road as they are drawn, their textures having been made anew).
void RepaintRunTimePictures();

// The name of a scene as the headless runner prints it ("Title", ...).
const char* SceneName(SceneId scene);
// The scene machine as the program starts (no scene, the game's own
// screens), and its state hash.
void ResetSceneMachine();
void HashSceneMachine(StateHash& hash);

// Everything the game keeps, back to how it stands when the program starts:
// one game's state (ResetGame), the scene machine and its screens, the frame
// counter, the options, the buttons and the click ripple, the text slots,
// the message log and the fade. Start-up runs it, so the window, the headless
// runner and every test start from the same state; the input and the random
// generator are started by whoever starts the game.
void ResetRun();
// The state hash of all of it, the input and the random generator included.
void HashRun(StateHash& hash);
