// The General MIDI instrument and percussion names a tune may use instead
// of numbers, so a score reads "program french-horn" and "drum s acoustic-snare".
#include "tools/audiogen/tune.h"

namespace audiogen {

namespace {

// Program number = row number.
const char* const kGmPrograms[128] = {
    "acoustic-grand-piano", "bright-acoustic-piano", "electric-grand-piano", "honky-tonk-piano",
    "electric-piano-1", "electric-piano-2", "harpsichord", "clavinet",
    "celesta", "glockenspiel", "music-box", "vibraphone",
    "marimba", "xylophone", "tubular-bells", "dulcimer",
    "drawbar-organ", "percussive-organ", "rock-organ", "church-organ",
    "reed-organ", "accordion", "harmonica", "tango-accordion",
    "acoustic-guitar-nylon", "acoustic-guitar-steel", "electric-guitar-jazz", "electric-guitar-clean",
    "electric-guitar-muted", "overdriven-guitar", "distortion-guitar", "guitar-harmonics",
    "acoustic-bass", "electric-bass-finger", "electric-bass-pick", "fretless-bass",
    "slap-bass-1", "slap-bass-2", "synth-bass-1", "synth-bass-2",
    "violin", "viola", "cello", "contrabass",
    "tremolo-strings", "pizzicato-strings", "orchestral-harp", "timpani",
    "string-ensemble-1", "string-ensemble-2", "synth-strings-1", "synth-strings-2",
    "choir-aahs", "voice-oohs", "synth-voice", "orchestra-hit",
    "trumpet", "trombone", "tuba", "muted-trumpet",
    "french-horn", "brass-section", "synth-brass-1", "synth-brass-2",
    "soprano-sax", "alto-sax", "tenor-sax", "baritone-sax",
    "oboe", "english-horn", "bassoon", "clarinet",
    "piccolo", "flute", "recorder", "pan-flute",
    "blown-bottle", "shakuhachi", "whistle", "ocarina",
    "lead-1-square", "lead-2-sawtooth", "lead-3-calliope", "lead-4-chiff",
    "lead-5-charang", "lead-6-voice", "lead-7-fifths", "lead-8-bass-lead",
    "pad-1-new-age", "pad-2-warm", "pad-3-polysynth", "pad-4-choir",
    "pad-5-bowed", "pad-6-metallic", "pad-7-halo", "pad-8-sweep",
    "fx-1-rain", "fx-2-soundtrack", "fx-3-crystal", "fx-4-atmosphere",
    "fx-5-brightness", "fx-6-goblins", "fx-7-echoes", "fx-8-sci-fi",
    "sitar", "banjo", "shamisen", "koto",
    "kalimba", "bagpipe", "fiddle", "shanai",
    "tinkle-bell", "agogo", "steel-drums", "woodblock",
    "taiko-drum", "melodic-tom", "synth-drum", "reverse-cymbal",
    "guitar-fret-noise", "breath-noise", "seashore", "bird-tweet",
    "telephone-ring", "helicopter", "applause", "gunshot",
};

// The percussion keys of channel 10, from key 35 on: key = 35 + row number.
constexpr int kFirstGmDrum = 35;
// A name's place is its meaning: "acoustic-snare" is row 3, so key 38, and the last row,
// "open-triangle", is key 81. Inserting, removing or reordering a row would shift the keys of the
// names after it.
const char* const kGmDrums[] = {
    "acoustic-bass-drum", "bass-drum-1", "side-stick", "acoustic-snare",
    "hand-clap", "electric-snare", "low-floor-tom", "closed-hi-hat",
    "high-floor-tom", "pedal-hi-hat", "low-tom", "open-hi-hat",
    "low-mid-tom", "hi-mid-tom", "crash-cymbal-1", "high-tom",
    "ride-cymbal-1", "chinese-cymbal", "ride-bell", "tambourine",
    "splash-cymbal", "cowbell", "crash-cymbal-2", "vibraslap",
    "ride-cymbal-2", "hi-bongo", "low-bongo", "mute-hi-conga",
    "open-hi-conga", "low-conga", "high-timbale", "low-timbale",
    "high-agogo", "low-agogo", "cabasa", "maracas",
    "short-whistle", "long-whistle", "short-guiro", "long-guiro",
    "claves", "hi-wood-block", "low-wood-block", "mute-cuica",
    "open-cuica", "mute-triangle", "open-triangle",
};

// Compares whole names exactly, so "French-Horn" or a shortened name is not found. Each of the
// first count entries must be a real string: if a name were taken out of kGmPrograms, its fixed
// size of 128 would leave a null pointer at the end for this loop to compare with.
int FindName(const char* const* names, int count, const std::string& name) {
    for (int i = 0; i < count; i++) {
        if (name == names[i]) return i;
    }
    // Row 0 is a valid result, so a caller must test for a negative number and not for zero.
    return -1;
}

}  // namespace

// Numbers count from 0 as in the MIDI message itself: "french-horn" gives 60, where printed
// instrument lists that count from 1 show 61. An unknown name gives -1.
int GmProgramByName(const std::string& name) {
    return FindName(kGmPrograms, 128, name);
}

int GmDrumByName(const std::string& name) {
    // The count comes from the array, so a name added at its end is found without any change here.
    int row = FindName(kGmDrums, int(sizeof kGmDrums / sizeof kGmDrums[0]), name);
    // The miss is tested before the offset is added; otherwise -1 would turn into 34, which looks
    // like an ordinary key.
    return row < 0 ? -1 : kFirstGmDrum + row;
}

}  // namespace audiogen
