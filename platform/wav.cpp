#include "platform/wav.h"

#include <cstring>

namespace {

constexpr size_t kChunkHeader = 8;
constexpr size_t kPcmFormatBytes = 16;  // the fields up to bitsPerSample

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct Chunk {
    size_t body = 0;  // offset of the chunk's contents
    uint32_t size = 0;
};

// Walks the chunks of the form from offset `from` up to `end`, each padded
// to an even size, and finds the first one called id. A chunk that claims
// more than the form holds ends the walk as a failure.
bool FindChunk(const uint8_t* file, size_t from, size_t end, const char* id, Chunk* found, const char** reason) {
    size_t at = from;
    while (at + kChunkHeader <= end) {
        const uint32_t size = Le32(file + at + 4);
        const size_t body = at + kChunkHeader;
        if (size > end - body) {
            *reason = "a chunk runs past the end of the file";
            return false;
        }
        if (std::memcmp(file + at, id, 4) == 0) {
            *found = {body, size};
            return true;
        }
        // The pad byte of an odd-sized last chunk may be missing.
        at = body + size + (size & 1);
    }
    *reason = std::strcmp(id, "data") == 0 ? "no data chunk" : "no format chunk";
    return false;
}

bool SupportedPcm(const WavFormat& f) {
    const bool bitsOk = f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
    return bitsOk && f.channels >= 1 &&
           f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

}  // namespace

bool ParseWav(const uint8_t* file, size_t size, WavSamples* out, const char** reason) {
    *out = WavSamples{};
    if (!file || size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
        *reason = "not a RIFF/WAVE file";
        return false;
    }
    const uint32_t formSize = Le32(file + 4);
    if (formSize < 4) {
        *reason = "an empty RIFF form";
        return false;
    }
    // A form that claims more than the file holds is walked only as far as
    // the file goes: a chunk cut short is refused below, while a last chunk
    // that merely lacks its pad byte still counts.
    const size_t formEnd = formSize > size - 8 ? size : 8 + size_t(formSize);

    Chunk fmt;
    if (!FindChunk(file, 12, formEnd, "fmt ", &fmt, reason)) return false;
    if (fmt.size < kPcmFormatBytes) {
        *reason = "the format chunk is too short";
        return false;
    }
    const uint8_t* f = file + fmt.body;
    WavFormat format;
    format.formatTag = Le16(f);
    format.channels = Le16(f + 2);
    format.samplesPerSecond = Le32(f + 4);
    format.averageBytesPerSecond = Le32(f + 8);
    format.blockAlign = Le16(f + 12);
    format.bitsPerSample = Le16(f + 14);
    if (format.formatTag != kWavFormatPcm) {
        *reason = "not PCM (format tag other than 1)";
        return false;
    }
    if (!SupportedPcm(format)) {
        *reason = "unsupported PCM layout";
        return false;
    }
    if (format.samplesPerSecond < kMinWavRate || format.samplesPerSecond > kMaxWavRate) {
        *reason = "a sample rate the mixer cannot play";
        return false;
    }

    // The samples are looked for after the format, as they always come.
    const size_t afterFmt = fmt.body + fmt.size + (fmt.size & 1);
    Chunk data;
    if (!FindChunk(file, afterFmt, formEnd, "data", &data, reason)) return false;
    const uint32_t wholeFrames = data.size - data.size % format.blockAlign;
    if (wholeFrames == 0) {
        *reason = "no samples";
        return false;
    }
    out->format = format;
    out->data = file + data.body;
    out->bytes = wholeFrames;
    return true;
}
