// What music needs from the synthesiser: FluidSynth with a General MIDI
// soundfont, its player fed from memory and rendered by our mixer. Every
// call takes the audio lock itself. The header names no FluidSynth type.
#pragma once

#include <cstddef>
#include <cstdint>

// Creates the synthesiser, loads the soundfont and makes it the mixer's
// music source. False (and music stays silent) without a soundfont.
bool BackendMusicOpen();
void BackendMusicClose();
// The one soundfont looked for from now on; nullptr for the system's own.
// For tests, which need a soundfont that is not there.
void BackendSetSoundfont(const char* path);

// Plays a standard MIDI file held in memory (copied) from its beginning,
// replacing what played before. False when nothing can play it.
bool BackendMusicStart(const uint8_t* midi, size_t bytes);
// Stops the piece and silences every note at once.
void BackendMusicStop();

// The player's position and length in MIDI ticks. The length is 0 until
// the piece has been rendered for the first time. False when no piece plays.
bool BackendMusicPosition(int* currentTick, int* totalTicks);
// Back to tick 0; the piece goes on playing from there, also when the
// player had already taken its end for the end of the music.
void BackendMusicRewind();
