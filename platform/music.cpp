// Music: one standard MIDI file at a time. Looping is the game's own work:
// once per step a looping piece that has reached its last tick is rewound
// to its first, so it starts again within one step and without a gap.
#include "platform/music.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/backend/music_synth.h"
#include "platform/data_file.h"
#include "platform/midi.h"
#include "platform/mixer.h"

namespace {

// The buffer is fixed so nothing is allocated when a piece changes.
constexpr size_t kMaxMidiBytes = kBackendMusicMaxBytes;

uint8_t midiFile[kMaxMidiBytes];
bool loop = false;
bool synthReady = false;

// Each tune that is not played is named once, not at every scene that
// asks for it again.
constexpr int kMaxNamedTunes = 8;
char namedTunes[kMaxNamedTunes][256] = {};
int namedCount = 0;

void NameOnce(const std::string& file, const char* reason) {
    for (int i = 0; i < namedCount && i < kMaxNamedTunes; ++i)
        if (file == namedTunes[i]) return;
    std::snprintf(namedTunes[namedCount % kMaxNamedTunes], sizeof namedTunes[0], "%s", file.c_str());
    ++namedCount;
    // Without the sound folder that has been said once for all.
    std::error_code error;
    if (std::string(reason) == "missing" && !std::filesystem::is_directory(Utf8Path(file).parent_path(), error)) return;
    NameUnplayable("tune", file, reason);
}

// Reads the whole file and mends it for the synthesiser; 0, with the
// reason, when it is missing, not a file, too large, or holds nothing
// playable.
size_t ReadMidiFile(const char* path, std::string* reason) {
    size_t size = 0;
    if (!ReadRegularFileInto(path, midiFile, kMaxMidiBytes, &size, reason)) return 0;
    size = MendMidiFile(midiFile, size);
    if (size == 0) *reason = "not a MIDI file the synthesiser can play";
    return size;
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
    // A missing or broken piece is not heard, and named.
    const std::string file = DataPath(path);
    std::string reason;
    const size_t size = ReadMidiFile(file.c_str(), &reason);
    if (size == 0) {
        NameOnce(file, reason.c_str());
        return;
    }
    // Refused as a piece that runs away is, and named.
    char why[160];
    if (const char* refused = RefuseMidiPiece(midiFile, size, looping, why, sizeof why)) {
        NameOnce(file, refused);
        return;
    }
    BackendMusicStart(file.c_str(), midiFile, size);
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

// While the soundfont loads (in the window) it is taken to be ready; once
// it has failed to load, nothing will play.
bool MusicReady() { return synthReady && BackendMusicLoadState() != BackendMusicLoad::Failed; }

void ReleaseMusic() {
    if (synthReady) BackendMusicClose();
    synthReady = false;
    loop = false;
    namedCount = 0;
}
