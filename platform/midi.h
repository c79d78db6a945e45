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

// How a mended piece plays: its length, and the most notes (note-ons) and
// the most events of any kind that start within one second of it.
struct MidiPieceMeasure {
    double seconds = 0;
    int notes = 0;
    int events = 0;         // every event but the ends of tracks, notes among them
    int densestNotes = 0;   // in any one second
    int densestEvents = 0;  // in any one second
};

// Measures a file as MendMidiFile left it, following the tempo changes of
// every track as the player does (the tracks merged in tick order). The
// densest counts stop rising at kMidiCountCap: beyond that a piece is
// refused anyway. False when the file is not a mended file.
inline constexpr int kMidiCountCap = 16384;
bool MeasureMidiPiece(const uint8_t* file, size_t size, MidiPieceMeasure* out);

// A looping piece shorter than this would be started again every step or
// so: all its notes over and over, sixty times a second.
inline constexpr double kShortestLoopSeconds = 0.1;  // six steps
// Far more than any player can tell apart; a piece beyond it costs the
// synthesiser more than it can ever give back.
inline constexpr int kMostNotesPerSecond = 1000;
inline constexpr int kMostEventsPerSecond = 4000;

// Why a mended piece is not played (written into `reason`, or a static
// text), or nullptr when it may be: too short to loop, or too dense to
// hear, counted over one pass and, for a looping piece shorter than a
// second, over the passes that fill one. Such a piece is refused as one
// that runs away in the synthesiser is.
const char* RefuseMidiPiece(const uint8_t* file, size_t size, bool looping, char* reason, size_t room);
