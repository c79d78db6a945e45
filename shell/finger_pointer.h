// The left button and the cursor as the shell hands them to the steps from
// fingers on a touch screen (and, on the page, from the mouse too). Events
// arrive between steps, but a step reads the button only as it stands: a
// tap whose down and up both came between two steps would be missed. So a
// press is held down until one step has read it, and only then does a
// release that came meanwhile take effect. The first finger to touch is the
// pointer until it lifts; any other finger is ignored.
#pragma once

#include <cstdint>

#include "platform/input.h"

// A button pressed and let go: down as it is, and a press not yet read
// still down for the one read that sees it.
struct HeldPress {
    bool down = false;    // as the events left it
    bool unread = false;  // pressed since the last read
    void Press() { down = unread = true; }
    void Release() { down = false; }
    // What the step sees: the button down, or a press it has not seen.
    bool Read() {
        const bool seen = down || unread;
        unread = false;
        return seen;
    }
};

enum class FingerEvent { Down, Move, Up };

class FingerPointer {
public:
    // A finger (by the id the system gives it) at a frame pixel. True when
    // it moved the button (a down or an up of the pointer's finger), which
    // the shell reports as a button message.
    bool Touch(FingerEvent event, int64_t finger, int frameX, int frameY);
    // The pointer as one step sees it (called once a step, by the reader).
    MouseSample Read();
    // A finger is down, or its tap is not yet read: the steps read the
    // fingers rather than the mouse.
    bool InUse() const { return tracking_ || press_.unread; }
    // Everything let go (the focus went): nothing held over.
    void Reset();

private:
    bool tracking_ = false;
    int64_t finger_ = 0;
    int x_ = 0;
    int y_ = 0;
    HeldPress press_;
};
