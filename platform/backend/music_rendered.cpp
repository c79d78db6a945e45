// Music where no synthesiser runs (the browser): every tune was rendered
// when the game was built, by the desktop's own FluidSynth backend, into an
// Ogg Vorbis file beside its MIDI file ("sound/main.mid" is heard from
// "sound/main.ogg"). A rendering holds one pass of the piece and the
// ringing after it; its comment MIDI_END_FRAME names the frame at which
// the MIDI player reached the end of the piece. Positions are counted in
// frames, so the game's loop rule rewinds a looping piece where the
// desktop's would. A rewind starts the piece again while the ringing of
// the pass before goes on under it, as the synthesiser's would.
#include "platform/backend/music_synth.h"

// The decoder itself is compiled once, in stb_vorbis.c.
#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/data_file.h"
#include "platform/mixer.h"

namespace {

constexpr const char* kEndFrameComment = "MIDI_END_FRAME=";
constexpr int kScratchFrames = 1024;

struct RenderedPieceRecord {
    std::vector<uint8_t> file;          // the Ogg Vorbis bytes the decoders read
    stb_vorbis* pass = nullptr;         // the pass being heard
    stb_vorbis* ringing = nullptr;      // the pass before a rewind, heard to its end
    bool ringingOn = false;
    int position = 0;                   // frames of the current pass heard so far
    int endFrame = 0;                   // where the MIDI player reached the end
};

RenderedPieceRecord piece;
bool opened = false;
bool playing = false;

// "sound/main.mid" becomes "sound/main.ogg".
std::string RenderingPath(const char* midiPath) {
    std::string path = midiPath;
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
    return path + ".ogg";
}

// A rendering is a few megabytes at most.
constexpr size_t kMaxRenderingBytes = 64u << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::string reason;
    return ReadRegularFile(path.c_str(), kMaxRenderingBytes, bytes, &reason) && !bytes->empty();
}

// The end frame from the rendering's comments; -1 without one.
int EndFrameOf(stb_vorbis* decoder) {
    const stb_vorbis_comment comments = stb_vorbis_get_comment(decoder);
    const size_t prefix = std::strlen(kEndFrameComment);
    for (int i = 0; i < comments.comment_list_length; ++i) {
        const char* c = comments.comment_list[i];
        if (std::strncmp(c, kEndFrameComment, prefix) != 0) continue;
        char* end = nullptr;
        const long frame = std::strtol(c + prefix, &end, 10);
        if (end != c + prefix && *end == 0 && frame > 0 && frame < 0x7FFFFFFF) return static_cast<int>(frame);
    }
    return -1;
}

stb_vorbis* OpenDecoder(const std::vector<uint8_t>& file) {
    int error = 0;
    return stb_vorbis_open_memory(file.data(), static_cast<int>(file.size()), &error, nullptr);
}

void CloseDecoders() {
    if (piece.pass) stb_vorbis_close(piece.pass);
    if (piece.ringing) stb_vorbis_close(piece.ringing);
    piece.pass = piece.ringing = nullptr;
    piece.ringingOn = false;
}

// Adds the decoder's next frames to out; false once it has none left.
bool AddFrames(stb_vorbis* decoder, float* out, int frames) {
    float scratch[kScratchFrames * kMixerChannels];
    int done = 0;
    while (done < frames) {
        const int want = std::min(frames - done, kScratchFrames);
        const int got = stb_vorbis_get_samples_float_interleaved(decoder, kMixerChannels, scratch, want * kMixerChannels);
        for (int i = 0; i < got * kMixerChannels; ++i) out[done * kMixerChannels + i] += scratch[i];
        done += got;
        if (got < want) return false;
    }
    return true;
}

// Runs in the audio callback.
void RenderMusic(float* out, int frames) {
    std::fill(out, out + frames * kMixerChannels, 0.0f);
    if (!playing) return;
    if (piece.ringingOn && !AddFrames(piece.ringing, out, frames)) piece.ringingOn = false;
    AddFrames(piece.pass, out, frames);
    piece.position = static_cast<int>(std::min<long long>(0x7FFFFFFF, static_cast<long long>(piece.position) + frames));
}

}  // namespace

bool BackendMusicOpen() {
    BackendMusicClose();
    BackendLockAudio();
    MixerSetMusicSource(RenderMusic);
    BackendUnlockAudio();
    opened = true;
    return true;
}

// The renderings are there as soon as the music is opened.
BackendMusicLoad BackendMusicLoadState() { return BackendMusicLoad::Loaded; }

void BackendMusicClose() {
    BackendLockAudio();
    MixerSetMusicSource(nullptr);
    playing = false;
    CloseDecoders();
    BackendUnlockAudio();
    piece.file.clear();
    opened = false;
}

bool BackendMusicStart(const char* path, const uint8_t*, size_t) {
    BackendMusicStop();
    if (!opened || !path) return false;
    // A tune without its rendering, or a rendering that cannot be decoded,
    // is simply not heard.
    std::vector<uint8_t> file;
    if (!ReadFile(RenderingPath(path), &file)) return false;
    BackendLockAudio();
    piece.file.swap(file);
    piece.pass = OpenDecoder(piece.file);
    piece.ringing = OpenDecoder(piece.file);
    bool ok = piece.pass && piece.ringing;
    if (ok) {
        const stb_vorbis_info info = stb_vorbis_get_info(piece.pass);
        piece.endFrame = EndFrameOf(piece.pass);
        ok = info.sample_rate == static_cast<unsigned>(kMixerRate) && info.channels == kMixerChannels &&
             piece.endFrame > 0;
    }
    if (ok) {
        piece.position = 0;
        playing = true;
    } else {
        CloseDecoders();
    }
    BackendUnlockAudio();
    return ok;
}

void BackendMusicStop() {
    BackendLockAudio();
    playing = false;
    CloseDecoders();
    BackendUnlockAudio();
}

bool BackendMusicPosition(int* currentTick, int* totalTicks) {
    BackendLockAudio();
    if (playing) {
        *currentTick = piece.position;
        *totalTicks = piece.endFrame;
    }
    const bool ok = playing;
    BackendUnlockAudio();
    return ok;
}

void BackendMusicRewind() {
    BackendLockAudio();
    if (playing) {
        // The pass that reached its end rings on in the second decoder; the
        // other one starts the piece again.
        std::swap(piece.pass, piece.ringing);
        piece.ringingOn = true;
        stb_vorbis_seek_start(piece.pass);
        piece.position = 0;
    }
    BackendUnlockAudio();
}

// A rendering needs no soundfont, and nothing renders here that could run
// away: these are the synthesiser's alone.
void BackendSetSoundfont(const char*) {}
void BackendSetSoundfonts(const char* const*, int) {}
void BackendMusicWatch() {}
int BackendMusicRunaways() { return 0; }
