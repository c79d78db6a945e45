// Sound effects: the synthesis recipes of assets/sounds/*.sfx (see
// assets/sounds/README.md) rendered to 16-bit mono samples, and written as
// plain PCM WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace audiogen {

// A point of an envelope: from the voice's start, in seconds.
struct Breakpoint {
    double time = 0;
    double value = 0;
};

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, Lowpass, Highpass, Bandpass };

struct EffectVoice {
    int line = 0;            // the `voice` line, for messages
    Wave wave = Wave::Sine;
    double level = 1;        // share of the mix
    double start = 0;        // seconds after the effect begins
    double duty = 0.5;       // square: the share of a cycle spent high
    double drive = 0;        // soft saturation before the filter; 0 = none
    uint32_t seed = 1;       // noise: the generator's start
    double fmRatio = 0;      // sine: a modulator at fmRatio times the pitch; 0 = none
    std::vector<Breakpoint> fmIndex;  // its depth in radians
    std::vector<Breakpoint> pitch;    // Hz; glides on a log scale
    std::vector<Breakpoint> amp;      // 0..1; linear; must end at 0
    FilterKind filter = FilterKind::None;
    std::vector<Breakpoint> cutoff;   // Hz; glides on a log scale
    double resonance = 0.707;         // the filter's Q
};

struct EffectRecipe {
    int rate = 44100;        // 22050 or 44100 samples per second
    double length = 0;       // seconds
    double peak = 0.8;       // the loudest sample, as a share of full scale
    std::vector<EffectVoice> voices;
};

// Reads one recipe; fileName is only used in messages. On an error returns
// false with "FILE:LINE: what is wrong" in *error.
bool ParseEffect(const std::string& text, const std::string& fileName, EffectRecipe* recipe,
                 std::string* error);

// The effect's samples, scaled so the loudest one stands at the recipe's peak.
std::vector<int16_t> RenderEffect(const EffectRecipe& recipe);

// RIFF/WAVE with a 16-byte "fmt " chunk (PCM, format tag 1, mono, 16-bit)
// and a "data" chunk.
std::vector<uint8_t> WriteWavFile(const std::vector<int16_t>& samples, int rate);

}  // namespace audiogen
