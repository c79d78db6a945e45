// The game without a window: the real game code, the same rasteriser into
// the framebuffer in memory, a virtual clock that runs exactly one step per
// tick, and scripted pointer input. Used by quorvath-sim and by the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/input.h"

enum class ScriptAction { Down, Up, Move, RightDown, RightUp };

struct ScriptEvent {
    int step = 0;  // applied just before this step runs (steps count from 1)
    ScriptAction action = ScriptAction::Move;
    int x = 0;     // logical coordinates, 0..480 and 0..320
    int y = 0;
};

// Reads "STEP ACTION X Y" lines (ACTION: down, up, move, rdown, rup, or
// click, which is down at STEP and up at STEP + 1). '#' starts a comment.
// On a bad line returns false with the line number and reason in *error.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// Starts the services as the window would, but headless, with the random
// generator seeded explicitly. False when the services could not start.
bool HeadlessStart(uint32_t seed);
void HeadlessStop();

// Input that will be applied before the step it names.
void HeadlessQueue(const ScriptEvent& event);
void HeadlessQueue(const std::vector<ScriptEvent>& events);

// Applies the input due at the next step, then runs that step.
void HeadlessStep();
void HeadlessRun(int steps);
int HeadlessStepCount();  // steps run so far

// The scripted mouse as the game reads it (in window pixels): what a
// window whose mouse is the script's or the autoplayer's reads instead of
// the real one.
MouseSample HeadlessMouseSample();

// Immediate input, for tests that drive the game step by step.
void HeadlessMouseMove(int x, int y);
void HeadlessMouseDown(int x, int y);
void HeadlessMouseUp(int x, int y);
void HeadlessRightButton(bool down);

// Every pointer event applied while recording is on, with the step it was
// applied before: played back as a script, it gives the same game.
void HeadlessRecordInput(bool on);
const std::vector<ScriptEvent>& HeadlessRecordedInput();
// Events as the lines of a script ("STEP ACTION X Y").
std::string ScriptText(const std::vector<ScriptEvent>& events);

// Audio: after every step the mixer renders 1/60 s (735 frames of 44100 Hz
// stereo). With capture on, those frames are kept as 16-bit samples
// (left, right interleaved), in step time, from the step it was turned on,
// for at most kMaxCaptureSteps steps.
inline constexpr int kMaxCaptureSteps = 36000;
// A run that needs no sound (a long soak) may skip rendering the mixer:
// nothing the game decides depends on it. On unless turned off.
void HeadlessRenderAudio(bool on);
void HeadlessCaptureAudio(bool on);
const std::vector<int16_t>& HeadlessAudio();
// Writes the pieces, one after another, as the whole file, checking every
// write and the close. On failure *error says why (when given), and nothing
// half-written is left: a regular file at the path is removed (a device
// such as /dev/full is not).
struct FilePiece {
    const void* bytes;
    size_t size;
};
bool WriteWholeFile(const std::string& path, std::initializer_list<FilePiece> pieces, std::string* error = nullptr);

// Everything captured so far as a 16-bit PCM WAV file.
bool WriteAudioWav(const std::string& path, std::string* error = nullptr);

// The current frame as a 960x640 PNG.
bool WriteFramePng(const std::string& path, std::string* error = nullptr);

// The state line (shell/state_line.h) of the steps run so far.
std::string StateLine();
