// Our own check of a standard MIDI file before the synthesiser reads it.
// FluidSynth 2.3's reader trusts the file: it looks for a track wherever
// the last one claimed to end, and a chunk that is not a track sends it
// round a loop that a few bad bytes make endless, inside the render call.
// So the file is rewritten into the plain form that reader cannot lose its
// way in: the header, then only the tracks it declares and has, each cut
// before the first event the reader would fail on or that runs past the
// track's end.
#pragma once

#include <cstddef>
#include <cstdint>

// The most tracks FluidSynth's player takes; a file with more plays these.
inline constexpr int kMaxMidiTracks = 128;

// Rewrites the file in place (it only ever shrinks) and returns its new
// size, or 0 when nothing playable is left: no MIDI header, a timing the
// synthesiser cannot follow (none, or SMPTE frames), or no event in any
// track.
size_t MendMidiFile(uint8_t* file, size_t size);
