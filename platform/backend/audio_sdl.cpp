#include "platform/backend/audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/mixer.h"

namespace {

constexpr int kDeviceFrames = 512;  // a looped piece restarts within one step

SDL_AudioDeviceID device = 0;

void SDLCALL RenderCallback(void*, Uint8* stream, int bytes) {
    MixerRender(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kMixerChannels));
}

// SDL knows no 24-bit samples: they become the top three bytes of 32-bit ones.
void Widen24To32(const uint8_t* from, uint32_t bytes, std::vector<uint8_t>* to) {
    const uint32_t samples = bytes / 3;
    to->resize(samples * 4u);
    for (uint32_t i = 0; i < samples; ++i) {
        (*to)[i * 4] = 0;
        (*to)[i * 4 + 1] = from[i * 3];
        (*to)[i * 4 + 2] = from[i * 3 + 1];
        (*to)[i * 4 + 3] = from[i * 3 + 2];
    }
}

SDL_AudioFormat SdlFormatOf(uint16_t bits) {
    switch (bits) {
        case 8: return AUDIO_U8;  // 8-bit WAV samples are unsigned
        case 16: return AUDIO_S16LSB;
        default: return AUDIO_S32LSB;  // 24 is widened to 32 first
    }
}

}  // namespace

namespace {

// ALSA and the sound servers' libraries write their own complaints to
// standard error when there is no device; the game then plays silently
// and says nothing, so standard error is closed to them while SDL looks.
// Windows' sound system says nothing there.
#ifdef _WIN32
struct QuietStandardError {};
#else
struct QuietStandardError {
    int saved = -1;
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved < 0) return;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
};
#endif

bool OpenDevice() {
    [[maybe_unused]] QuietStandardError quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kMixerRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixerChannels;
    want.samples = kDeviceFrames;
    want.callback = RenderCallback;
    // No changes allowed: SDL converts our format to the device's itself.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Without a device the subsystem stays up until SDL_Quit: taking it down
    // here (the sound servers' libraries wind down) can hold start-up for a
    // tenth of a second.
    return device != 0;
}

}  // namespace

// No device leaves effects and music silent, without a message.
bool BackendOpenAudio() {
    if (device != 0) return true;
    if (!OpenDevice()) return false;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void BackendCloseAudio() {
    if (device != 0) SDL_CloseAudioDevice(device);  // waits for a running callback to end
    device = 0;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void BackendLockAudio() {
    if (device != 0) SDL_LockAudioDevice(device);
}

void BackendUnlockAudio() {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

bool BackendConvertPcm(const WavSamples& pcm, std::vector<float>* out) {
    out->clear();
    const WavFormat& f = pcm.format;
    if (!pcm.data || pcm.bytes == 0 || f.channels == 0 || f.channels > 8 || f.blockAlign == 0 ||
        f.samplesPerSecond < kMinWavRate || f.samplesPerSecond > kMaxWavRate)
        return false;
    if (pcm.bytes / f.blockAlign > uint64_t(kMaxSoundSeconds) * f.samplesPerSecond) return false;
    std::vector<uint8_t> widened;
    const uint8_t* data = pcm.data;
    uint32_t bytes = pcm.bytes;
    if (f.bitsPerSample == 24) {
        Widen24To32(pcm.data, pcm.bytes, &widened);
        data = widened.data();
        bytes = static_cast<uint32_t>(widened.size());
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, SdlFormatOf(f.bitsPerSample), static_cast<Uint8>(f.channels),
                          static_cast<int>(f.samplesPerSecond), AUDIO_F32SYS, kMixerChannels, kMixerRate) < 0)
        return false;
    if (bytes > 0x7FFFFFFFu / static_cast<uint32_t>(cvt.len_mult)) return false;
    cvt.len = static_cast<int>(bytes);
    std::vector<uint8_t> work(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), data, bytes);
    cvt.buf = work.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return false;
    const int converted = cvt.needed ? cvt.len_cvt : cvt.len;
    const size_t values = static_cast<size_t>(converted) / sizeof(float);
    // A sound too short to fill one frame after resampling has nothing to play.
    if (values < kMixerChannels) return false;
    out->resize(values - values % kMixerChannels);
    std::memcpy(out->data(), work.data(), out->size() * sizeof(float));
    return true;
}
