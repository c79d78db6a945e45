#include "platform/mixer.h"

#include <algorithm>

namespace {

struct VoiceRecord {
    const float* samples = nullptr;
    int frames = 0;
    int position = 0;  // next frame to play
};

VoiceRecord voices[kMixerVoiceCount];
MixerMusicSource musicSource = nullptr;
bool headless = false;
bool running = false;

bool ValidVoice(int voice) { return voice >= 0 && voice < kMixerVoiceCount; }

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
    for (VoiceRecord& v : voices) {
        const int n = std::min(frames, v.frames - v.position);
        if (n <= 0) continue;
        const float* from = v.samples + v.position * kMixerChannels;
        for (int i = 0; i < n * kMixerChannels; ++i) out[i] += from[i];
        v.position += n;
    }
    for (int i = 0; i < values; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SetMixerHeadless(bool on) { headless = on; }
bool MixerHeadless() { return headless; }
bool MixerRunning() { return running; }
void SetMixerRunning(bool on) { running = on; }
