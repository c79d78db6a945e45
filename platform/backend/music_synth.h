// What music needs from the synthesiser, rendered by our mixer. Two
// backends stand behind it, one per build: FluidSynth with a General MIDI
// soundfont, its player fed from memory (music_fluidsynth.cpp, the
// desktop), and the same tunes rendered by FluidSynth when the game was
// built (music_rendered.cpp, the browser, where no synthesiser runs).
// Every call takes the audio lock itself. The header names no library type.
#pragma once

#include <cstddef>
#include <cstdint>

// Readies the synthesiser and makes it the mixer's music source. False
// (and music stays silent) when it cannot, such as without a soundfont.
bool BackendMusicOpen();
void BackendMusicClose();
// The one soundfont looked for from now on; nullptr for the system's own.
// For tests, which need a soundfont that is not there.
void BackendSetSoundfont(const char* path);

// Plays the standard MIDI file read from `path`, held in memory (copied),
// from its beginning, replacing what played before. False when nothing can
// play it.
bool BackendMusicStart(const char* path, const uint8_t* midi, size_t bytes);
// Stops the piece and silences every note at once.
void BackendMusicStop();

// The player's position and the piece's length, in the backend's own units
// (MIDI ticks for FluidSynth, frames for a rendered piece): the piece has
// reached its end when the position is at least the length. The length
// may be 0 until the piece has been rendered for the first time. False when
// no piece plays.
bool BackendMusicPosition(int* currentTick, int* totalTicks);
// Back to the start; the piece goes on playing from there, also when the
// player had already taken its end for the end of the music.
void BackendMusicRewind();
