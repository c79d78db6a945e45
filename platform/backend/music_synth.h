// What music needs from the synthesiser, rendered by our mixer. Two
// backends stand behind it, one per build: FluidSynth with a General MIDI
// soundfont, its player fed from memory (music_fluidsynth.cpp, the
// desktop), and the same tunes rendered by FluidSynth when the game was
// built (music_rendered.cpp, the browser, where no synthesiser runs). The
// header names no library type.
//
// FluidSynth runs on a thread of its own and renders a little ahead into
// blocks that the mixer (in the audio callback, or the headless step) only
// copies. None of these calls waits on FluidSynth: they leave requests
// that the synthesiser's thread takes up at its next block, and read what
// it last published. A render that runs away (a broken piece can make
// FluidSynth read for ever) is noticed by the CPU time it has taken; that
// piece is dropped for the rest of the run and a fresh synthesiser takes
// over for the next one.
#pragma once

#include <cstddef>
#include <cstdint>

// The largest piece the synthesiser takes; our tunes are a few kilobytes.
inline constexpr size_t kBackendMusicMaxBytes = 512 * 1024;

// Creates the synthesiser, loads the first soundfont that loads and fits
// in the address space the process may take, and makes it the mixer's
// music source. False (and music stays silent, which is said on standard
// error) without a usable soundfont. Headless it returns once the
// soundfont has loaded, so that the music is the same at every step; with
// a device it returns at once while the synthesiser's thread loads it:
// music asked for meanwhile is heard from its beginning once it has, and
// a soundfont that then fails to load leaves it silent and is named.
bool BackendMusicOpen();
void BackendMusicClose();
// How the soundfont's load begun by the last BackendMusicOpen went: with
// a device it is Loading until the synthesiser's thread has ended it, and
// Failed once no soundfont loaded after all (headless the open itself has
// waited and said so).
enum class BackendMusicLoad { Loading, Loaded, Failed };
BackendMusicLoad BackendMusicLoadState();
// The one soundfont looked for from now on; nullptr for the system's own.
// For tests, which need a soundfont that is not there.
void BackendSetSoundfont(const char* path);
// The soundfonts looked for from now on, in turn until one loads (at most
// four); none for the system's own.
void BackendSetSoundfonts(const char* const* paths, int count);
// For tests of a soundfont that comes late (FluidSynth's backend): while
// held, a synthesiser's thread waits before it loads its soundfont.
void BackendHoldSoundfontLoading(bool hold);

// Plays the standard MIDI file read from `path`, held in memory (copied),
// from its beginning, replacing what played before; silent from the
// mixer's next block. False when nothing can play it, or it is a piece that
// ran away since the synthesiser was opened.
bool BackendMusicStart(const char* path, const uint8_t* midi, size_t bytes);
// Stops the piece: the mixer's next block is silent.
void BackendMusicStop();

// The player's position and the piece's length as last rendered, in the
// backend's own units (MIDI ticks for FluidSynth, frames for a rendered
// piece): the piece has reached its end when the position is at least the
// length. The length is 0 until the piece has been rendered for the first
// time and while a rewind is on its way. False when no piece plays.
bool BackendMusicPosition(int* currentTick, int* totalTicks);
// Back to the start; the piece goes on playing from there, also when the
// player had already taken its end for the end of the music.
void BackendMusicRewind();

// Looks whether the synthesiser's current render has run away, and if so
// drops its piece. Called once per step; the headless mixer also looks
// while it waits for its frames.
void BackendMusicWatch();
// How many pieces were dropped so, since the process started.
int BackendMusicRunaways();
