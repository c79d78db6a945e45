// The desktop game's state channel, for tests of the real window: with
// QUORVATH_STATE_FD naming a file descriptor the game was started with (a
// socket, requests and answers both on it) or two ("R,W": requests read
// from R, answers written to W, e.g. two FIFOs), the game answers requests
// there, one line each:
//   state      the state line (shell/state_line.h) now
//   steps N    the state line once N more steps have run (1..1000000)
//   pause      steps stop, as while the window is inactive; the state line
//   resume     steps run again, without a burst for the time paused; the state line
//   frame      the frame as it stands (960x640, 4 bytes a pixel, B G R A)
//              written to the file QUORVATH_STATE_FRAME names; the state line
// Anything else, or a line longer than kMaxRequest, is answered with one
// line beginning "error ". The game never waits on the channel: requests
// are read only when they have arrived, answers written only as far as
// the other end takes them. Unset, the channel costs nothing.
#pragma once

#include <cstddef>

inline constexpr size_t kMaxRequest = 64;

// Opens the channel from the environment; false (with one line on standard
// error when the variable is set but names no open descriptor) leaves the
// game without one.
bool OpenStateChannelFromEnvironment();
// The same for the descriptors named as "N" or "R,W" and a frame file (or null).
bool OpenStateChannel(const char* fds, const char* frameFile);
void CloseStateChannel();
bool StateChannelOpen();

// Reads the requests that have arrived and answers those that are due,
// given the steps run so far and whether they run now. The shell calls it
// once per pass of its main loop and after every step.
void ServeStateChannel(long steps, bool active);

// A pause was asked for: the shell runs no steps until it is resumed.
bool StateChannelPaused();
