#include "shell/step.h"

#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/text.h"

bool StartGameServices(MouseReader reader) {
    ResetRun();
    if (!InitGraphics()) return false;
    if (!InitInput(reader)) return false;
    InitSound();  // a failure leaves effects silent
    LoadAllTextures();
    LoadAllSounds();
    InitMusic();
    CreateSystemFonts();
    return true;
}

void RunGameStep() {
    UpdateInput();
    if (BeginFrame()) {
        GameStep();
        LeftButtonMessage = false;
        EndFrame();
    }
    TickSoundCooldowns();
    TickMusicLoop();
}

void RestoreDrawingSurface() {
    ResetDevice();
    ReleaseSystemFonts();
    CreateSystemFonts();
    RepaintRunTimePictures();
}

void StopGameServices() {
    ReleaseMusic();
    ReleaseSound();
    ReleaseInput();
    ReleaseSystemFonts();
    ReleaseGraphics();
}
