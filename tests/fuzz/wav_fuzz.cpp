// Our WAV reader on arbitrary bytes, then the conversion to the mixer's
// format and one effect played through the mixer, as LoadSound and
// PlaySound do.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/mixer.h"
#include "platform/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WavSamples pcm;
    const char* reason = nullptr;
    if (!ParseWav(data, size, &pcm, &reason)) {
        if (!reason) __builtin_trap();  // a refusal always says why
        return 0;
    }
    // What the reader hands on lies inside the file and holds whole frames.
    if (pcm.data < data || pcm.bytes > size || size_t(pcm.data - data) > size - pcm.bytes) __builtin_trap();
    if (pcm.format.blockAlign == 0 || pcm.bytes % pcm.format.blockAlign != 0) __builtin_trap();
    std::vector<float> samples;
    if (!BackendConvertPcm(pcm, &samples)) return 0;
    if (samples.size() % kMixerChannels != 0) __builtin_trap();
    static float out[kMixerFramesPerStep * kMixerChannels];
    MixerStartVoice(0, samples.data(), static_cast<int>(samples.size() / kMixerChannels));
    for (int step = 0; step < 4 && MixerVoicePlaying(0); ++step) MixerRender(out, kMixerFramesPerStep);
    MixerStopVoice(0);
    return 0;
}
