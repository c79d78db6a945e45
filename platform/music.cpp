// Music: one standard MIDI file at a time. Looping is the game's own work:
// once per step a looping piece that has reached its last tick is rewound
// to its first, so it starts again within one step and without a gap.
#include "platform/music.h"

#include <cstdint>
#include <cstdio>

#include "platform/backend/music_synth.h"
#include "platform/midi.h"
#include "platform/mixer.h"

namespace {

// The buffer is fixed so nothing is allocated when a piece changes.
constexpr size_t kMaxMidiBytes = kBackendMusicMaxBytes;

uint8_t midiFile[kMaxMidiBytes];
bool loop = false;
bool synthReady = false;

// Reads the whole file and mends it for the synthesiser; 0 when it is
// missing, empty, too large, or holds nothing playable.
size_t ReadMidiFile(const char* path) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return 0;
    size_t size = std::fread(midiFile, 1, kMaxMidiBytes, file);
    const bool tooLarge = size == kMaxMidiBytes && std::fgetc(file) != EOF;
    std::fclose(file);
    return tooLarge ? 0 : MendMidiFile(midiFile, size);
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
    if (!synthReady) return;
    // A piece the synthesiser cannot render in bounded time is dropped here.
    BackendMusicWatch();
    if (!loop) return;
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
