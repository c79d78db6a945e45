// Our own reader of RIFF/WAVE files held in memory: the "fmt " chunk of a
// plain PCM file (format tag 1) and its "data" chunk. Every size is checked
// against the bytes there are, so a broken file is refused, never overrun.
#pragma once

#include <cstddef>
#include <cstdint>

struct WavFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

struct WavSamples {
    WavFormat format;
    const uint8_t* data = nullptr;  // points into the file's bytes
    uint32_t bytes = 0;             // whole frames only
};

inline constexpr uint16_t kWavFormatPcm = 1;

// The sample rates the mixer can sensibly play: below a telephone's, a
// sound is mostly silence stretched out (and its conversion to the
// mixer's rate would take gigabytes); above 192 kHz no file of ours goes.
inline constexpr uint32_t kMinWavRate = 4000;
inline constexpr uint32_t kMaxWavRate = 192000;

// Finds the format and the samples of a PCM WAV file at a playable rate.
// On failure returns false with a short reason (a static string).
bool ParseWav(const uint8_t* file, size_t size, WavSamples* out, const char** reason);
