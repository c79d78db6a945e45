// The effect synthesiser: a few voices (an oscillator or noise, shaped by a
// pitch envelope, an amplitude envelope, soft saturation and a filter with
// a moving cutoff) summed and scaled to a fixed peak, so no effect clips.
#include "tools/audiogen/effect.h"

#include <algorithm>
#include <cmath>

#include "tools/audiogen/source_text.h"

namespace audiogen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Reading a recipe

struct Reader {
    // Held by reference, so the string must outlive the Reader; ParseEffect makes one for the
    // length of a single call.
    const std::string& file;
    std::string* error;
};

// The result is false in every case, so a reading step can stop with "return Fail(...)" and its
// callers pass that false straight up to ParseEffect.
bool Fail(Reader& r, int line, const std::string& message) {
    *r.error = Where(r.file, line) + message;
    return false;
}

// "T:V T:V ...": times in seconds, never going back; equal times make a jump.
bool ReadEnvelope(Reader& r, const SourceLine& sl, size_t first, double low, double high,
                  std::vector<Breakpoint>* points) {
    // Clearing first means a repeated line in a voice replaces the earlier envelope instead of
    // adding to it.
    points->clear();
    for (size_t i = first; i < sl.words.size(); i++) {
        const std::string& w = sl.words[i];
        size_t colon = w.find(':');
        Breakpoint p;
        if (colon == std::string::npos || !ParseReal(w.substr(0, colon), 0, 10, &p.time) ||
            !ParseReal(w.substr(colon + 1), low, high, &p.value)) {
            return Fail(r, sl.number, "'" + w + "' is not TIME:VALUE (value from " +
                                          std::to_string(low) + " to " + std::to_string(high) + ")");
        }
        // Only a smaller time is refused. "0:1 0.2:1 0.2:0" passes, and EnvelopeAt plays it as a
        // drop from 1 to 0 at 0.2 s.
        if (!points->empty() && p.time < points->back().time) {
            return Fail(r, sl.number, "the envelope goes back in time at '" + w + "'");
        }
        points->push_back(p);
    }
    if (points->empty()) return Fail(r, sl.number, sl.words[0] + " needs points TIME:VALUE");
    // The points are in order by now, so testing the first one is enough to pin the whole envelope
    // to the voice's start.
    if (points->front().time != 0) return Fail(r, sl.number, sl.words[0] + " must start at time 0");
    return true;
}

bool ReadWave(const std::string& word, Wave* wave) {
    // The two arrays are matched by position and the loop counts to 5, so a new wave needs an
    // entry at the same place in both and a higher count.
    const char* names[] = {"sine", "square", "saw", "triangle", "noise"};
    const Wave waves[] = {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle, Wave::Noise};
    for (int i = 0; i < 5; i++) {
        if (word == names[i]) {
            *wave = waves[i];
            return true;
        }
    }
    return false;
}

bool ReadFilterKind(const std::string& word, FilterKind* kind) {
    if (word == "lowpass") *kind = FilterKind::Lowpass;
    else if (word == "highpass") *kind = FilterKind::Highpass;
    else if (word == "bandpass") *kind = FilterKind::Bandpass;
    else return false;
    return true;
}

bool ReadOne(Reader& r, const SourceLine& sl, double low, double high, double* value) {
    if (sl.words.size() != 2 || !ParseReal(sl.words[1], low, high, value)) {
        return Fail(r, sl.number, sl.words[0] + " needs one number from " + std::to_string(low) +
                                      " to " + std::to_string(high));
    }
    return true;
}

bool VoiceLine(Reader& r, const SourceLine& sl, int rate, EffectVoice* v) {
    const std::string& word = sl.words[0];
    // Pitch and cutoff may not pass half the sample rate. The limit is sound only because
    // ParseEffect refuses a rate line once a voice has begun, so the rate can't change afterwards.
    double nyquist = rate / 2.0;
    if (word == "level") return ReadOne(r, sl, 0, 4, &v->level);
    if (word == "start") return ReadOne(r, sl, 0, 10, &v->start);
    if (word == "duty") return ReadOne(r, sl, 0.01, 0.99, &v->duty);
    if (word == "drive") return ReadOne(r, sl, 0, 50, &v->drive);
    if (word == "resonance") return ReadOne(r, sl, 0.1, 20, &v->resonance);
    if (word == "seed") {
        int seed = 0;
        if (sl.words.size() != 2 || !ParseInt(sl.words[1], 1, 999999999, &seed)) {
            return Fail(r, sl.number, "seed needs a whole number from 1");
        }
        v->seed = uint32_t(seed);
        return true;
    }
    // The lower bound of 1 Hz keeps zero out of the envelope: EnvelopeAt divides by a point's
    // value when it glides on a log scale. The cutoff's bound of 10 does the same.
    if (word == "pitch") return ReadEnvelope(r, sl, 1, 1, nyquist, &v->pitch);
    if (word == "amp") return ReadEnvelope(r, sl, 1, 0, 1, &v->amp);
    if (word == "filter") {
        if (sl.words.size() < 3 || !ReadFilterKind(sl.words[1], &v->filter)) {
            return Fail(r, sl.number, "write: filter lowpass|highpass|bandpass TIME:HZ ...");
        }
        // Points start at word 2, after the kind. Since ReadEnvelope refuses an empty list, a
        // voice whose filter is not None has a cutoff envelope by the time it is rendered.
        return ReadEnvelope(r, sl, 2, 10, nyquist, &v->cutoff);
    }
    if (word == "fm") {
        if (v->wave != Wave::Sine) return Fail(r, sl.number, "fm is for sine voices");
        if (sl.words.size() < 3 || !ParseReal(sl.words[1], 0.01, 32, &v->fmRatio)) {
            return Fail(r, sl.number, "write: fm RATIO TIME:DEPTH ... (ratio from 0.01 to 32)");
        }
        return ReadEnvelope(r, sl, 2, 0, 50, &v->fmIndex);
    }
    return Fail(r, sl.number, "unknown line '" + word + "'");
}

// Runs after the whole recipe is read, because the lines of a voice may come in any order and a
// missing one shows only at the end. RenderVoice relies on it: EnvelopeAt reads the first point
// without a test, so amp must not be empty, and an empty pitch is allowed for noise alone.
bool CheckVoice(Reader& r, const EffectRecipe& recipe, const EffectVoice& v) {
    if (v.amp.empty()) return Fail(r, v.line, "the voice needs an amp envelope");
    if (v.wave != Wave::Noise && v.pitch.empty()) return Fail(r, v.line, "the voice needs a pitch");
    // An envelope that stops above zero would cut the sound off with a click.
    if (v.amp.back().value != 0) return Fail(r, v.line, "the amp envelope must end at 0");
    bool sounds = v.level > 0 && std::any_of(v.amp.begin(), v.amp.end(),
                                             [](const Breakpoint& p) { return p.value > 0; });
    if (!sounds) return Fail(r, v.line, "the voice is silent (its level or amp is 0 throughout)");
    // The small margin forgives rounding: a start of 0.1 and an envelope of 0.2 add up to slightly
    // more than 0.3 in doubles, yet fit a length of 0.3.
    if (v.start + v.amp.back().time > recipe.length + 1e-9) {
        return Fail(r, v.line, "the voice sounds past the effect's length");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Rendering

// An envelope's value at time t (seconds from the voice's start): linear
// between points, or on a log scale for frequencies; held beyond the ends.
double EnvelopeAt(const std::vector<Breakpoint>& points, double t, bool logScale) {
    if (t <= points.front().time) return points.front().value;
    for (size_t i = 1; i < points.size(); i++) {
        const Breakpoint& a = points[i - 1];
        const Breakpoint& b = points[i];
        // Skipping every point already reached leaves a.time <= t < b.time, so the division below
        // never meets a zero span, even where two points share a time. At a jump the later point's
        // value wins.
        if (t >= b.time) continue;
        double f = (t - a.time) / (b.time - a.time);
        // Equal times give equal ratios: halfway from 200 to 800 Hz is 200 * 4^0.5 = 400, not the
        // 500 of a straight line.
        if (logScale) return a.value * std::pow(b.value / a.value, f);
        return a.value + (b.value - a.value) * f;
    }
    return points.back().value;
}

// Smooths the jump of a square or saw wave where the phase wraps, so high
// notes do not alias into whistles.
double PolyBlep(double phase, double step) {
    // The correction covers one sample on each side of the wrap. It runs from -1 at phase 0 up to
    // 0 one step later, and from 0 up to 1 over the last step before the wrap, so subtracting it
    // from a saw brings both sides of the jump to 0.
    if (phase < step) {
        double x = phase / step;
        return x + x - x * x - 1;
    }
    if (phase > 1 - step) {
        double x = (phase - 1) / step;
        return x * x + x + x + 1;
    }
    return 0;
}

// The state-variable filter of a voice (trapezoidal form, stable with a
// cutoff that moves every sample).
struct Filter {
    // The filter's memory from one sample to the next. Each voice needs its own Filter, run once
    // per sample in order.
    double ic1 = 0, ic2 = 0;

    double Run(FilterKind kind, double x, double cutoff, double q, int rate) {
        // The tangent below grows without bound as the cutoff nears half the rate, so it is held
        // to 0.45 of the rate: 19845 Hz at 44100, though a recipe may ask for up to 22050.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        double g = std::tan(kPi * cutoff / rate);
        double k = 1 / q;
        double a1 = 1 / (1 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = x - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        if (kind == FilterKind::Lowpass) return v2;
        if (kind == FilterKind::Bandpass) return v1;
        // The highpass is what remains of the input once the scaled band and the low part are
        // taken away.
        return x - k * v1 - v2;
    }
};

// The same noise on every build: a fixed generator, not the library's.
double NextNoise(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 2^24 - 1, are divided by 2^23 and shifted down, giving values from -1
    // up to just under 1.
    return double(*state >> 8) / double(1 << 23) - 1.0;
}

// Adds one voice into the shared mix, so voices overlap freely and nothing is limited here;
// RenderEffect scales the sum. The loop runs to the end of the mix, and the voice is silent after
// its last amp point because the envelope holds that final 0.
void RenderVoice(const EffectVoice& v, int rate, std::vector<double>& mix) {
    double phase = 0, fmPhase = 0;
    uint32_t noiseState = v.seed;
    double held = NextNoise(&noiseState);
    Filter filter;
    size_t first = size_t(std::lround(v.start * rate));
    for (size_t n = first; n < mix.size(); n++) {
        double t = double(n - first) / rate;
        double amp = EnvelopeAt(v.amp, t, false);
        double hz = v.pitch.empty() ? 0 : EnvelopeAt(v.pitch, t, true);
        double step = hz / rate;
        double x = 0;
        switch (v.wave) {
        case Wave::Sine: {
            double index = v.fmRatio > 0 ? EnvelopeAt(v.fmIndex, t, false) : 0;
            x = std::sin(2 * kPi * phase + index * std::sin(2 * kPi * fmPhase));
            // The modulator keeps its own phase, advanced at fmRatio times the pitch. Its step can
            // exceed a whole cycle, which is why floor is used for wrapping and not a single
            // subtraction.
            fmPhase += step * v.fmRatio;
            fmPhase -= std::floor(fmPhase);
            break;
        }
        // The second PolyBlep smooths the falling edge, with the phase shifted so that the duty
        // point lands on 0. At duty 0.25 the levels become 1.5 and -0.5, which average 0 over a
        // cycle.
        case Wave::Square:
            // Less than half a cycle high would leave the wave off centre (by
            // 2 duty - 1), wasting headroom and thumping at the start; it is
            // taken out.
            x = (phase < v.duty ? 1.0 : -1.0) + PolyBlep(phase, step) -
                PolyBlep(std::fmod(phase + 1 - v.duty, 1.0), step) - (2 * v.duty - 1);
            break;
        case Wave::Saw: x = 2 * phase - 1 - PolyBlep(phase, step); break;
        // A triangle has no jump at the wrap, so it needs no PolyBlep.
        case Wave::Triangle: x = 4 * std::fabs(phase - 0.5) - 1; break;
        case Wave::Noise:
            // With a pitch, noise is held for a cycle: a coarser, crunchier grain.
            if (v.pitch.empty() || phase + step >= 1) held = NextNoise(&noiseState);
            x = held;
            break;
        }
        phase += step;
        phase -= std::floor(phase);
        // Dividing by tanh(drive) keeps an input of 1 at 1 while lifting what lies below: at drive
        // 2, 0.5 becomes about 0.79.
        if (v.drive > 0) x = std::tanh(v.drive * x) / std::tanh(v.drive);
        if (v.filter != FilterKind::None) {
            x = filter.Run(v.filter, x, EnvelopeAt(v.cutoff, t, true), v.resonance, rate);
        }
        // The envelope comes after drive and filter, so a fading voice gets quieter without losing
        // its saturation.
        mix[n] += v.level * amp * x;
    }
}

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) out.push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

bool ParseEffect(const std::string& text, const std::string& fileName, EffectRecipe* recipe,
                 std::string* error) {
    Reader r{fileName, error};
    EffectRecipe out;
    bool haveLength = false;
    for (const SourceLine& sl : ReadSourceLines(text)) {
        const std::string& word = sl.words[0];
        if (word == "voice") {
            EffectVoice v;
            v.line = sl.number;
            // Voices are numbered from 1 as default seeds, so two noise voices without a seed line
            // don't play the same noise.
            v.seed = uint32_t(out.voices.size() + 1);
            if (sl.words.size() != 2 || !ReadWave(sl.words[1], &v.wave)) {
                return Fail(r, sl.number, "write: voice sine|square|saw|triangle|noise");
            }
            // Pushed before its settings are read; from here on each line that isn't "voice" goes
            // to the last voice, so rate, length and peak must stand above the first one.
            out.voices.push_back(v);
        } else if (!out.voices.empty()) {
            if (!VoiceLine(r, sl, out.rate, &out.voices.back())) return false;
        } else if (word == "rate") {
            int rate = 0;
            if (sl.words.size() != 2 || !ParseInt(sl.words[1], 0, 999999, &rate) ||
                (rate != 22050 && rate != 44100)) {
                return Fail(r, sl.number, "rate is 22050 or 44100");
            }
            out.rate = rate;
        } else if (word == "length") {
            if (!ReadOne(r, sl, 0.001, 10, &out.length)) return false;
            haveLength = true;
        } else if (word == "peak") {
            if (!ReadOne(r, sl, 0.05, 0.98, &out.peak)) return false;
        } else {
            return Fail(r, sl.number, "unknown line '" + word + "'");
        }
    }
    if (!haveLength) return Fail(r, 1, "the effect needs a length (length SECONDS)");
    if (out.voices.empty()) return Fail(r, 1, "the effect has no voices");
    for (const EffectVoice& v : out.voices) {
        if (!CheckVoice(r, out, v)) return false;
    }
    *recipe = out;
    return true;
}

std::vector<int16_t> RenderEffect(const EffectRecipe& recipe) {
    std::vector<double> mix(size_t(std::lround(recipe.length * recipe.rate)), 0.0);
    for (const EffectVoice& v : recipe.voices) RenderVoice(v, recipe.rate, mix);
    double loudest = 0;
    for (double x : mix) loudest = std::max(loudest, std::fabs(x));
    // Quiet mixes are raised as well as loud ones lowered, so voice levels count only relative to
    // each other. With peak at most 0.98 the largest sample is about 32112, within int16_t; an
    // all-zero mix gets scale 0 instead of a division by zero.
    double scale = loudest > 0 ? recipe.peak * 32767 / loudest : 0;
    std::vector<int16_t> samples(mix.size());
    for (size_t i = 0; i < mix.size(); i++) samples[i] = int16_t(std::lround(mix[i] * scale));
    return samples;
}

std::vector<uint8_t> WriteWavFile(const std::vector<int16_t>& samples, int rate) {
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out its own 8-byte header: two samples make 4 data bytes, a size of 40
    // and a file of 48 bytes.
    PutLittle(out, 4 + (8 + 16) + (8 + dataBytes), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);             // PCM
    PutLittle(out, 1, 2);             // mono
    PutLittle(out, uint32_t(rate), 4);
    PutLittle(out, uint32_t(rate * 2), 4);  // bytes per second
    PutLittle(out, 2, 2);             // bytes per sample frame
    PutLittle(out, 16, 2);            // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLittle(out, dataBytes, 4);
    for (int16_t s : samples) PutLittle(out, uint16_t(s), 2);
    return out;
}

}  // namespace audiogen
