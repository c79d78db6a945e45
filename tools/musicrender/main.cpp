// quorvath-musicrender IN.mid OUT.f32: plays a tune through the desktop's
// own music backend (FluidSynth, its soundfont and gain) and writes what it
// gives the mixer as raw 44100 Hz stereo 32-bit float frames: one pass of
// the piece and the ringing after it, until that has died away. Prints the
// frame at which the MIDI player reached the end of the piece, where the
// game rewinds a looping piece. The browser build plays these renderings,
// encoded by render.sh.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/backend/music_synth.h"
#include "platform/midi.h"
#include "platform/mixer.h"

namespace {

// The player is asked where it stands after every block, as often as the
// synthesiser itself moves it on.
constexpr int kBlockFrames = 64;
// The ringing is kept until a quarter of a second stays below this, for at
// most four seconds after the end.
constexpr float kSilence = 1.0e-4f;
constexpr int kQuietFrames = kMixerRate / 4;
constexpr int kMaxRingingFrames = kMixerRate * 4;
// Longer than any of our tunes; a piece that never ends is refused.
constexpr long kMaxFrames = static_cast<long>(kMixerRate) * 600;

bool Quiet(const float* frames, int count) {
    for (int i = 0; i < count * kMixerChannels; ++i)
        if (std::fabs(frames[i]) >= kSilence) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvath-musicrender IN.mid OUT.f32\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> midi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Mended as the game mends every piece before the synthesiser sees it.
    midi.resize(MendMidiFile(midi.data(), midi.size()));
    if (midi.empty()) {
        std::fprintf(stderr, "quorvath-musicrender: cannot read %s, or it holds nothing playable\n", argv[1]);
        return 1;
    }
    // As in a headless run, the synthesiser renders each block when it is
    // asked for, so the position read after a block is that block's.
    SetMixerHeadless(true);
    if (!BackendMusicOpen()) {
        std::fprintf(stderr, "quorvath-musicrender: no General MIDI soundfont for FluidSynth\n");
        return 1;
    }
    if (!BackendMusicStart(argv[1], midi.data(), midi.size())) {
        std::fprintf(stderr, "quorvath-musicrender: FluidSynth cannot play %s\n", argv[1]);
        return 1;
    }
    std::vector<float> rendered;
    float block[kBlockFrames * kMixerChannels];
    long frames = 0, endFrame = -1, quietFrames = 0;
    while (frames < kMaxFrames) {
        MixerRenderMusicAlone(block, kBlockFrames);
        rendered.insert(rendered.end(), block, block + kBlockFrames * kMixerChannels);
        frames += kBlockFrames;
        int current = 0, total = 0;
        if (endFrame < 0 && BackendMusicPosition(&current, &total) && total > 0 && current >= total) endFrame = frames;
        if (endFrame < 0) continue;
        quietFrames = Quiet(block, kBlockFrames) ? quietFrames + kBlockFrames : 0;
        if (quietFrames >= kQuietFrames || frames - endFrame >= kMaxRingingFrames) break;
    }
    BackendMusicClose();
    if (endFrame < 0) {
        std::fprintf(stderr, "quorvath-musicrender: %s does not end\n", argv[1]);
        return 1;
    }
    FILE* out = std::fopen(argv[2], "wb");
    const bool ok = out && std::fwrite(rendered.data(), sizeof(float), rendered.size(), out) == rendered.size();
    if (!out || std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "quorvath-musicrender: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%ld\n", endFrame);
    return 0;
}
