/*
 * Brings the services up, advances the game by single steps and takes the services down again.
 * RunGameStep relies on a StartGameServices that returned true. CountServices looks through the
 * slots afresh at each call, for the state line.
 */
#include "shell/step.h"

#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/music.h"
#include "platform/redraw.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "shell/system_language.h"

bool StartGameServices(MouseReader reader) {
    ResetRun();
    if (!InitGraphics()) return false;
    if (!InitInput(reader)) return false;
    InitSound();  // a failure leaves effects silent
    LoadAllTextures();
    SetLanguage(SystemLanguage());  // English reads its glyph sheet
    LoadAllSounds();
    InitMusic();
    CreateSystemFonts();
    // Most steps change little of the screen: only that is drawn and shown.
    SetPartialRedraw(true);
    return true;
}

void RunGameStep() {
    UpdateInput();
    if (BeginFrame()) {
        GameStep();
        // Lowered only after GameStep has run: when BeginFrame returns false, a click the window
        // reported stays raised for the next step.
        LeftButtonMessage = false;
        EndFrame();
    }
    // Outside the condition, so a step that gets no frame still moves the sound and music timing
    // on.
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

ServiceCounts CountServices() {
    ServiceCounts counts;
    for (int slot = 0; slot < kSoundSlotCount; ++slot) counts.sounds += SoundLoaded(slot);
    for (int slot = 0; slot < kTextureSlotCount; ++slot) counts.textures += TextureLoaded(slot);
    counts.music = MusicReady();
    counts.fonts = SystemFontsReady();
    return counts;
}
