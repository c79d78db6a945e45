// Music: one standard MIDI file at a time. Looping is the game's own work:
// once per step a looping piece that has reached its last tick is rewound
// to its first, so it starts again within one step and without a gap.
#include "platform/music.h"

#include <cstdint>
#include <cstdio>

#include "platform/backend/music_synth.h"
#include "platform/mixer.h"

namespace {

// Our tunes are a few kilobytes; the buffer is fixed so nothing is
// allocated when a piece changes.
constexpr size_t kMaxMidiBytes = 512 * 1024;

uint8_t midiFile[kMaxMidiBytes];
bool loop = false;
bool synthReady = false;

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// FluidSynth 2.3's player can spin for ever inside its first render on a
// file of several tracks whose track chunk claims more bytes than the
// file holds, and the game would freeze with it. Such a chunk is cut to
// the bytes there are, so a damaged file still plays what it has, and a
// chunk header cut short at the very end is dropped. Returns the size to
// play, or 0 when the header itself is broken.
size_t MendMidiChunks(uint8_t* file, size_t size) {
    if (size < 14 || file[0] != 'M' || file[1] != 'T' || file[2] != 'h' || file[3] != 'd') return 0;
    const uint32_t headerLength = Be32(file + 4);
    if (headerLength < 6 || headerLength > size - 8) return 0;
    size_t at = 8 + size_t(headerLength);
    while (size - at >= 8) {
        const size_t room = size - at - 8;
        const uint32_t length = Be32(file + at + 4);
        if (length > room) {
            PutBe32(file + at + 4, static_cast<uint32_t>(room));
            return size;
        }
        at += 8 + size_t(length);
    }
    return at;
}

// Reads the whole file; 0 when it is missing, empty, too large or not MIDI.
size_t ReadMidiFile(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    size_t size = std::fread(midiFile, 1, kMaxMidiBytes, file);
    const bool tooLarge = size == kMaxMidiBytes && std::fgetc(file) != EOF;
    std::fclose(file);
    return tooLarge ? 0 : MendMidiChunks(midiFile, size);
}

}  // namespace

void InitMusic() {
    // With nothing to render the mixer, a synthesiser would only take memory.
    synthReady = MixerRunning() && BackendMusicOpen();
}

void PlayMusic(const char* path, bool looping) {
    StopMusic();
    loop = looping;
    if (!synthReady || !path) return;
    // A missing or broken piece is simply not heard; nothing is shown.
    const size_t size = ReadMidiFile(path);
    if (size == 0) return;
    BackendMusicStart(path, midiFile, size);
}

void StopMusic() {
    if (synthReady) BackendMusicStop();
}

void TickMusicLoop() {
    if (!loop || !synthReady) return;
    int current = 0, total = 0;
    if (!BackendMusicPosition(&current, &total)) return;
    // The length is known only once the piece has been rendered.
    if (total <= 0 || current < total) return;
    BackendMusicRewind();
}

bool MusicReady() { return synthReady; }

void ReleaseMusic() {
    if (synthReady) BackendMusicClose();
    synthReady = false;
    loop = false;
}
