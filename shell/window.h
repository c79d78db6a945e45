// The game in its real window: the desktop program's whole life, from
// opening the display to closing the window. The game's own entry point
// (shell/main.cpp) runs it as it is; a program of another kind (the
// measuring build, tools/perf/autoplayed_window.cpp) runs it with hooks of
// its own.
#pragma once

#include "platform/input.h"

struct WindowHooks {
    // The mouse the game reads; null: the window's own.
    MouseReader mouse = nullptr;
    // Called before every step of the game; null: nothing.
    void (*beforeStep)() = nullptr;
};

// Opens the window, runs the game until it is quit, and closes it again.
// The program's exit status: 0, or 1 when the window, the graphics or the
// input could not start (said on standard error).
int RunWindowedGame(const WindowHooks& hooks);
