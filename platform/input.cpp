#include "platform/input.h"

#include <algorithm>

#include "platform/state_hash.h"

bool LeftButtonMessage = false;

namespace {

MouseReader mouseReader = nullptr;
PointerStateRecord pointer;
bool rightButtonHeld = false;
bool previousLeft = false;  // what this step's edges are measured against
bool messageLatch = false;  // the window-message flag as it stood one step ago
bool leftStale = false;     // down when the focus went: up until seen up or pressed again
bool rightStale = false;

}  // namespace

bool InitInput(MouseReader reader) {
    mouseReader = reader;
    pointer = PointerStateRecord{};
    rightButtonHeld = false;
    previousLeft = false;
    messageLatch = false;
    leftStale = rightStale = false;
    return true;
}

void UpdateInput() {
    const MouseSample sample = mouseReader ? mouseReader() : MouseSample{};
    bool left = sample.ok && sample.left;
    bool right = sample.ok && sample.right;
    // After a focus loss the window system may still report a button that
    // was let go over another window: it counts as up until seen up.
    leftStale = leftStale && left && !LeftButtonMessage;
    rightStale = rightStale && right;
    left = left && !leftStale;
    right = right && !rightStale;
    const int px = std::clamp(sample.cursorX, 0, 960);
    const int py = std::clamp(sample.cursorY, 0, 640);

    pointer.pressed = left && !previousLeft;
    pointer.released = previousLeft && !left;
    pointer.held = left;
    if (left) {
        pointer.x = static_cast<float>(px / 2);
        pointer.y = static_cast<float>(py / 2);
    }
    rightButtonHeld = right;

    // The edges of a step compare the live button with the window-message
    // flag of two steps earlier, not with the button of the previous step.
    previousLeft = messageLatch;
    messageLatch = LeftButtonMessage;
}

const PointerStateRecord& GetPointerState() { return pointer; }

void InputFocusLost() { leftStale = rightStale = true; }

bool RightButtonHeld() { return rightButtonHeld; }

void ReleaseInput() { mouseReader = nullptr; }

void HashPointerInput(StateHash& hash) {
    hash.Ints({pointer.released, pointer.pressed, pointer.held});
    hash.Floats({pointer.x, pointer.y});
    hash.Ints({rightButtonHeld, previousLeft, messageLatch, LeftButtonMessage});
}
