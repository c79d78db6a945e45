// The game in its real window with the autoplayer (tools/sim/autoplay.h) at
// the mouse instead of a person: a build of its own, quorvath-autoplayed,
// for measuring the window while a game really runs (tools/perf/
// window_cpu.sh). The shipped game never includes this.
#pragma once

#include "platform/input.h"

// The mouse the game reads: the autoplayer's.
MouseSample AutoplayedMouse();

// Before every step: the autoplayer looks at the game and moves the mouse,
// and plays game after game. Every 600 steps one line on standard error
// tells where the game is and how many field steps ran since the last.
void AutoplayedStep();
