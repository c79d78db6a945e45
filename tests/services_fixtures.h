// Small fixtures for the platform-service tests: temporary files, WAV and
// MIDI files written byte by byte, marker texels painted into a texture
// slot and found again in the framebuffer.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/mixer.h"
#include "tests/byte_writer.h"

namespace fixtures {

using bytes::Bytes;

// A folder of its own under the system's temporary directory, removed at the end.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char name[] = "quorvath-test-XXXXXX";
        std::string pattern = (std::filesystem::temp_directory_path() / name).string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

using bytes::Put16;
using bytes::Put32;
using bytes::PutId;
using bytes::PutVlq;

inline void PutChunk(Bytes& b, const char* id, const Bytes& body, bool pad = true) {
    PutId(b, id);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
}

inline Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    Bytes f;
    const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
    Put16(f, tag);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * align);
    Put16(f, align);
    Put16(f, bits);
    return f;
}

// A RIFF/WAVE file of the given chunks, the form size counted from them.
inline Bytes Riff(const Bytes& chunks) {
    Bytes b;
    PutId(b, "RIFF");
    Put32(b, static_cast<uint32_t>(4 + chunks.size()));
    PutId(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// 16-bit samples as little-endian bytes.
inline Bytes Pcm16(const std::vector<int16_t>& samples) {
    Bytes b;
    for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
    return b;
}

// A mono 16-bit 44100 Hz WAV whose samples rise by `step` every frame from
// `start`, so a restart shows as the value falling back.
inline Bytes RampWav(int frames, int16_t start = 1000, int16_t step = 3) {
    std::vector<int16_t> s;
    for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(start + step * i));
    Bytes chunks;
    PutChunk(chunks, "fmt ", FormatBody(1, 1, 44100, 16));
    PutChunk(chunks, "data", Pcm16(s));
    return Riff(chunks);
}

// A standard MIDI file: the header (format, the tracks it declares, ticks
// per quarter note) and then the chunks given, each an id and its body.
inline Bytes MidiFile(uint16_t format, uint16_t tracks, uint16_t division,
                      const std::vector<std::pair<std::string, Bytes>>& chunks) {
    Bytes b;
    PutId(b, "MThd");
    bytes::PutBe32(b, 6);
    for (uint16_t v : {format, tracks, division}) {
        b.push_back(static_cast<uint8_t>(v >> 8));
        b.push_back(static_cast<uint8_t>(v));
    }
    for (const auto& [id, body] : chunks) {
        PutId(b, id.c_str());
        bytes::PutBe32(b, static_cast<uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
    }
    return b;
}

// The events of one track: one note held for noteTicks, the end of the
// track at endTicks.
inline Bytes OneNoteTrack(int noteTicks, int endTicks, uint8_t program = 80, uint8_t key = 72) {
    Bytes track;
    PutVlq(track, 0);
    track.insert(track.end(), {0xC0, program});
    PutVlq(track, 0);
    track.insert(track.end(), {0x90, key, 100});
    PutVlq(track, static_cast<uint32_t>(noteTicks));
    track.insert(track.end(), {0x80, key, 0});
    PutVlq(track, static_cast<uint32_t>(endTicks - noteTicks));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return track;
}

// A standard MIDI file of one such track, 96 ticks to the quarter at 120
// beats per minute (so 96 ticks last half a second).
inline Bytes OneNoteMidi(int noteTicks, int endTicks, uint8_t program = 80, uint8_t key = 72) {
    return MidiFile(0, 1, 96, {{"MTrk", OneNoteTrack(noteTicks, endTicks, program, key)}});
}

// A file kept under tests/data: files that once hurt the game.
inline std::string DataFile(const std::string& name) { return std::string(QUORVATH_SOURCE_DIR) + "/tests/data/" + name; }

inline Bytes ReadFile(const std::string& path) {
    Bytes b;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    for (int c; (c = std::fgetc(f)) != EOF;) b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return b;
}

// SDL's disk driver as the audio device: it runs our callback on a thread
// of its own, as a sound card would, and writes what the mixer rendered
// into the file, a millisecond after each block.
inline void UseDiskAudio(const std::string& output) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    SetMixerHeadless(false);
}

// The float samples the disk driver has written so far, from sample `from` on.
inline std::vector<float> DiskAudio(const std::string& path, size_t from = 0) {
    const Bytes bytes = ReadFile(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    samples.erase(samples.begin(), samples.begin() + static_cast<long>(std::min(from, samples.size())));
    return samples;
}

// Root mean square of interleaved float frames.
inline double Rms(const float* samples, int values) {
    double sum = 0;
    for (int i = 0; i < values; ++i) sum += double(samples[i]) * samples[i];
    return values > 0 ? std::sqrt(sum / values) : 0;
}

// One step's worth of the mixer, as the headless runner renders it.
struct StepAudio {
    float samples[kMixerFramesPerStep * kMixerChannels];
    double Render() {
        MixerRender(samples, kMixerFramesPerStep);
        return Rms(samples, kMixerFramesPerStep * kMixerChannels);
    }
};

// A blank texture slot with one opaque texel per marker.
inline uint32_t* BlankSlot(int slot) {
    MakeBlankTexture(slot);
    return LockTexturePixels(slot);
}

inline void PutTexel(uint32_t* pixels, int x, int y, uint32_t argb) { pixels[y * kTextureSize + x] = argb; }

inline uint32_t Pixel(int x, int y) { return Framebuffer()[y * kScreenWidth + x] & 0xFFFFFF; }

struct Found {
    int x, y;  // logical position of the marker's top-left screen pixel
    bool operator==(const Found&) const = default;
};

// Every top-left corner of a block of the colour (rgb) in the framebuffer,
// in reading order, as logical coordinates.
inline std::vector<Found> FindColour(uint32_t rgb) {
    std::vector<Found> found;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            if (Pixel(x, y) != rgb) continue;
            const bool left = x > 0 && Pixel(x - 1, y) == rgb;
            const bool up = y > 0 && Pixel(x, y - 1) == rgb;
            if (!left && !up) found.push_back({x / 2, y / 2});
        }
    }
    return found;
}

// Whether anything but black was drawn inside the screen rectangle.
inline bool AnythingDrawn(int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Pixel(x, y) != 0) return true;
    return false;
}

}  // namespace fixtures
