// What the window and the headless runner share: the start-up of the
// services in their fixed order, one step of the game, and the shutdown.
#pragma once

#include "platform/input.h"

// Start-up after the window exists: everything the game keeps set as the
// program starts (ResetRun), then graphics, input, sound, the texture and
// effect files, music, system fonts. False when graphics or input fail.
bool StartGameServices(MouseReader reader);

// One step, always in this order: UpdateInput, BeginFrame, GameStep,
// EndFrame, TickSoundCooldowns, TickMusicLoop.
void RunGameStep();

// After the window's drawing surface was lost: every picture read again from
// its file, the system fonts made again, and the pictures the game painted
// at run time painted again.
void RestoreDrawingSurface();

// Music, sound, input, the system fonts, graphics.
void StopGameServices();

// What could start, for the state lines of the runner and the page:
// effect slots holding a sound, whether music and the system fonts are
// ready, texture slots holding a picture.
struct ServiceCounts {
    int sounds = 0;
    bool music = false;
    bool fonts = false;
    int textures = 0;
};
ServiceCounts CountServices();
