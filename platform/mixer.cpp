#include "platform/mixer.h"

#include <algorithm>
#include <cmath>

namespace {

struct VoiceRecord {
    const float* samples = nullptr;
    int frames = 0;
    int position = 0;  // next frame to play
};

// The bus peak the limiter follows, and how long it is still held.
struct LimiterRecord {
    float peak = 0;
    int holdFrames = 0;
};

// Held for longer than a cycle of the lowest notes, so a low wave's own
// swing does not move the gain; then it falls by half in about 100 ms.
constexpr int kLimiterHoldFrames = kMixerRate / 40;
const float kLimiterFall = std::exp(-1.0f / (0.15f * kMixerRate));

VoiceRecord voices[kMixerVoiceCount];
MixerMusicSource musicSource = nullptr;
LimiterRecord limiter;
bool headless = false;
bool running = false;

bool ValidVoice(int voice) { return voice >= 0 && voice < kMixerVoiceCount; }

// The height a peak leaves the limiter at: itself up to the threshold, then
// a curve leaving it with the same slope and bending toward the ceiling.
float LimitedPeak(float peak) {
    const float room = kMixerLimiterCeiling - kMixerLimiterThreshold;
    const float over = (peak - kMixerLimiterThreshold) / room;
    return kMixerLimiterThreshold + room * over / (1 + over);
}

void Limit(float* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        float* frame = out + f * kMixerChannels;
        const float peak = std::max(std::fabs(frame[0]), std::fabs(frame[1]));
        if (peak >= limiter.peak) {
            limiter.peak = peak;
            limiter.holdFrames = kLimiterHoldFrames;
        } else if (limiter.holdFrames > 0) {
            --limiter.holdFrames;
        } else if (limiter.peak > kMixerLimiterThreshold) {
            // Below the threshold its value no longer matters: it stays put.
            limiter.peak = std::max(peak, limiter.peak * kLimiterFall);
        }
        if (limiter.peak <= kMixerLimiterThreshold) continue;
        const float gain = LimitedPeak(limiter.peak) / limiter.peak;
        frame[0] *= gain;
        frame[1] *= gain;
    }
}

}  // namespace

void MixerStartVoice(int voice, const float* samples, int frames) {
    if (!ValidVoice(voice)) return;
    voices[voice] = {samples, samples ? std::max(frames, 0) : 0, 0};
}

void MixerStopVoice(int voice) {
    if (ValidVoice(voice)) voices[voice] = VoiceRecord{};
}

void MixerStopAllVoices() {
    for (VoiceRecord& v : voices) v = VoiceRecord{};
}

bool MixerVoicePlaying(int voice) { return ValidVoice(voice) && voices[voice].position < voices[voice].frames; }

void MixerSetMusicSource(MixerMusicSource source) { musicSource = source; }

void MixerRenderMusicAlone(float* out, int frames) {
    if (!out || frames <= 0) return;
    if (musicSource) musicSource(out, frames);
    else std::fill(out, out + frames * kMixerChannels, 0.0f);
}

void MixerRender(float* out, int frames) {
    if (!out || frames <= 0) return;
    const int values = frames * kMixerChannels;
    MixerRenderMusicAlone(out, frames);
    if (musicSource)
        for (int i = 0; i < values; ++i) out[i] *= kMixerMusicGain;
    for (VoiceRecord& v : voices) {
        const int n = std::min(frames, v.frames - v.position);
        if (n <= 0) continue;
        const float* from = v.samples + v.position * kMixerChannels;
        for (int i = 0; i < n * kMixerChannels; ++i) out[i] += from[i] * kMixerEffectGain;
        v.position += n;
    }
    Limit(out, frames);
}

void SetMixerHeadless(bool on) { headless = on; }
bool MixerHeadless() { return headless; }
bool MixerRunning() { return running; }

void SetMixerRunning(bool on) {
    running = on;
    if (!on) limiter = LimiterRecord{};
}
