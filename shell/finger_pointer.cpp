/*
 * Touch records the tracked finger's place and press, and Read turns them into a step's mouse
 * sample.
 */
#include "shell/finger_pointer.h"

bool FingerPointer::Touch(FingerEvent event, int64_t finger, int frameX, int frameY) {
    if (event == FingerEvent::Down) {
        if (tracking_) return false;  // a second finger
        tracking_ = true;
        finger_ = finger;
        x_ = frameX;
        y_ = frameY;
        press_.Press();
        return true;
    }
    // Also drops what a finger still sends after Reset.
    if (!tracking_ || finger != finger_) return false;
    x_ = frameX;
    y_ = frameY;
    if (event == FingerEvent::Move) return false;
    // The position stays, for a tap read after its lift.
    tracking_ = false;
    press_.Release();
    return true;
}

MouseSample FingerPointer::Read() {
    MouseSample sample;
    sample.ok = true;
    sample.left = press_.Read();
    sample.cursorX = x_;
    sample.cursorY = y_;
    return sample;
}

void FingerPointer::Reset() {
    // finger_ may go stale: it is compared only while tracking_ is set.
    tracking_ = false;
    press_ = HeldPress{};
}
