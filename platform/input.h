// Pointer input: once per step the mouse is sampled into PointerState in
// the 480x320 logical screen. The left button's edges are measured against
// the window-message flag of two steps earlier (see UpdateInput).
#pragma once

#include <cstdint>

struct StateHash;

struct PointerStateRecord {
    uint8_t released = 0;  // left-button release event of this step
    uint8_t pressed = 0;   // left-button press event of this step
    uint8_t held = 0;      // the left button is down at this step
    float x = 0;           // logical 0..480, changed only while held
    float y = 0;           // logical 0..320, changed only while held
};

// What the platform saw of the mouse at one moment. Cursor in window
// pixels (0..960, 0..640 inside the client area; may lie outside).
struct MouseSample {
    bool ok = false;  // false: the device could not be read, both buttons up
    bool left = false;
    bool right = false;
    int cursorX = 0;
    int cursorY = 0;
};

using MouseReader = MouseSample (*)();

// Set by the window (or the headless driver) whenever a left-button down or
// up message arrives; cleared by the shell after each game step.
extern bool LeftButtonMessage;

// The reader is the SDL mouse in the window and the script when headless.
bool InitInput(MouseReader reader);
void UpdateInput();
const PointerStateRecord& GetPointerState();
// The window lost the focus. While another window is in front the buttons
// count as up; a button let go over that window is never reported to us,
// so once the focus is back a button still reported down counts as up
// until it is seen up, or the left one is pressed anew.
void InputFocusLost();
bool RightButtonHeld();
void ReleaseInput();
// The pointer record and the latch, for the headless runner's state hash.
void HashPointerInput(StateHash& hash);
