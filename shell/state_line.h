// The state line: one line of key=value pairs that tells where a game
// stands, the same from the headless runner (--trace, --state), the page
// (QuorvathState) and the desktop's state channel (shell/state_channel.h).
// Tests and scripts read it by key. Keys never change meaning once added;
// new keys go at the end, after hash=.
#pragma once

#include <string>

// "step=N scene=NAME ... hash=HEX ...": STEPS is the steps the caller has
// run, ACTIVE whether its steps run now (the window or the page has the
// focus; always so headless). hash= is the state hash of the whole game.
std::string StateLine(long steps, bool active);
