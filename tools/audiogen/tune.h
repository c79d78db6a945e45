// Tunes: the music notation of assets/music/*.mml (see assets/music/README.md)
// compiled into notes on a tick grid, and written as a standard MIDI file.
//
// The compiler checks what a hand-written score gets wrong: every bar must
// add up to the time signature, every track must last as long as the others,
// ties join notes of one pitch, and a looping tune releases every note by
// its last bar line so the game can rewind it to tick 0 without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

inline constexpr int kTicksPerQuarter = 480;
inline constexpr int kTicksPerWhole = 4 * kTicksPerQuarter;
inline constexpr int kDrumChannel = 9;  // General MIDI's percussion, "channel 10"

struct TuneNote {
    int tick = 0;      // when the note starts
    int length = 0;    // how long it sounds, after the gate (ticks)
    int key = 60;      // MIDI note number (60 = middle C, o4 c)
    int velocity = 100;
};

struct TuneTrack {
    std::string name;
    int line = 0;      // the `track` line, for messages
    int channel = 0;   // 0..15
    int program = 0;   // General MIDI program 0..127 (unused on the drum channel)
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10, 64 = centre
    int reverb = 40;   // controller 91
    std::vector<TuneNote> notes;  // in order of start tick
};

struct TempoChange {
    int tick = 0;
    double bpm = 120;  // quarter notes per minute
};

struct Tune {
    std::string title;
    int beatsPerBar = 4;  // time signature numerator
    int beatUnit = 4;     // time signature denominator
    int barTicks = kTicksPerWhole;
    int keySharps = 0;    // -7 (seven flats) .. 7 (seven sharps)
    bool minor = false;
    bool loop = false;
    std::vector<TempoChange> tempos;  // the first one stands at tick 0
    std::vector<TuneTrack> tracks;
    int endTick = 0;      // the last bar line: every track ends here
};

// Compiles one tune. fileName is only used in messages. On an error returns
// false with "FILE:LINE: what is wrong" in *error.
bool CompileTune(const std::string& text, const std::string& fileName, Tune* tune,
                 std::string* error);

// The tune's length in seconds, from its tempo map.
double TuneSeconds(const Tune& tune);

// A standard MIDI file, format 1: a tempo track (title, time and key
// signatures, tempo changes) and one track per instrument, each with its
// end-of-track at the tune's last bar line.
std::vector<uint8_t> WriteMidiFile(const Tune& tune);

// General MIDI names, written lower-case with hyphens ("french-horn",
// "acoustic-snare"). -1 when the name is unknown.
int GmProgramByName(const std::string& name);
int GmDrumByName(const std::string& name);

}  // namespace audiogen
