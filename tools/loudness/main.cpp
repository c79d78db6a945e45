// quorvath-loudness: the loudness figures of a recording (a headless run's
// --audio capture, or any 16-bit PCM WAV) and, with --plot, its picture;
// with --pieces, the figures of every tune and every effect played alone
// through the game's own mixer, at the gains the game plays them at.
//
//   quorvath-loudness game.wav --plot game.png --title "seed 1"
//   quorvath-loudness --pieces
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/scene.h"
#include "platform/backend/music_synth.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "tools/assetgen/unifont.h"
#include "tools/loudness/meter.h"
#include "tools/loudness/picture.h"

namespace {

std::string Level(double db) {
    if (db <= loudness::kNoLevel) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", db);
    return text;
}

void PrintFigures(const loudness::Figures& f) {
    std::printf("seconds=%.1f integrated_lufs=%s range_lu=%.1f true_peak_dbtp=%s sample_peak_dbfs=%s "
                "max_momentary_lufs=%s max_short_term_lufs=%s full_scale_samples=%ld\n",
                f.seconds, Level(f.integrated).c_str(), f.range, Level(f.truePeak).c_str(),
                Level(f.samplePeak).c_str(), Level(f.maxMomentary).c_str(), Level(f.maxShortTerm).c_str(),
                f.fullScaleSamples);
}

// 16-bit stereo as the headless runner writes it; mono is heard on both sides.
bool ReadPcm16(const std::string& path, std::vector<int16_t>* frames, int* rate, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        *error = "cannot be read";
        return false;
    }
    WavSamples pcm;
    const char* reason = nullptr;
    if (!ParseWav(file.data(), file.size(), &pcm, &reason)) {
        *error = reason;
        return false;
    }
    const int channels = pcm.format.channels;
    if (pcm.format.bitsPerSample != 16 || channels < 1 || channels > 2) {
        *error = "is not 16-bit mono or stereo PCM";
        return false;
    }
    const size_t count = pcm.bytes / (2u * channels);
    frames->resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        for (int side = 0; side < 2; ++side) {
            const size_t at = (i * channels + (channels == 2 ? side : 0)) * 2;
            (*frames)[i * 2 + side] = int16_t(pcm.data[at] | pcm.data[at + 1] << 8);
        }
    }
    *rate = int(pcm.format.samplesPerSecond);
    return true;
}

int Recording(const std::string& path, const std::string& plot, const std::string& title, const std::string& font) {
    std::vector<int16_t> frames;
    int rate = 0;
    std::string error;
    if (!ReadPcm16(path, &frames, &rate, &error)) {
        std::fprintf(stderr, "quorvath-loudness: %s %s\n", path.c_str(), error.c_str());
        return 1;
    }
    loudness::Meter meter(rate);
    meter.Add(frames.data(), frames.size() / 2);
    PrintFigures(meter.Result());
    if (plot.empty()) return 0;
    assetgen::HexFont hex;
    if (!assetgen::LoadHexFont(font, hex, error)) {
        std::fprintf(stderr, "quorvath-loudness: %s\n", error.c_str());
        return 1;
    }
    if (!loudness::WritePicture(plot, frames.data(), frames.size() / 2, meter, title.empty() ? path : title, hex)) {
        std::fprintf(stderr, "quorvath-loudness: cannot write %s\n", plot.c_str());
        return 1;
    }
    return 0;
}

// Renders steps of 1/60 s as the headless runner does, into the meter.
void RenderSteps(loudness::Meter& meter, int steps) {
    float block[kMixerFramesPerStep * kMixerChannels];
    for (int i = 0; i < steps; ++i) {
        TickSoundCooldowns();
        TickMusicLoop();
        MixerRender(block, kMixerFramesPerStep);
        meter.Add(block, kMixerFramesPerStep);
    }
}

// A tune by its integrated loudness; an effect, shorter than a loudness
// block, by its loudest 400 ms (the momentary loudness it reaches).
void PrintPiece(const char* path, const loudness::Figures& f, bool tune) {
    const std::string integrated = tune ? "integrated " + Level(f.integrated) + " LUFS" : "";
    std::printf("%-16s %-22s loudest 400 ms %6s LUFS  true peak %6s dBTP\n", path, integrated.c_str(),
                Level(f.maxMomentary).c_str(), Level(f.truePeak).c_str());
}

// Every tune once through, every effect once, each alone through the mixer.
int Pieces() {
    char* base = SDL_GetBasePath();
    const std::string dir = base ? base : "";
    SDL_free(base);
    SetMixerHeadless(true);
    InitSound();
    OptionFlags.sound = 1;
    InitMusic();
    if (!MusicReady()) std::fprintf(stderr, "quorvath-loudness: no General MIDI soundfont; the tunes are silent\n");
    for (const char* tune : {"sound/main.mid", "sound/shop.mid", "sound/clr.mid"}) {
        PlayMusic((dir + tune).c_str(), false);
        loudness::Meter meter(kMixerRate);
        // To the end of the piece, ten minutes at the most, and its last notes' tails.
        int current = 0, total = 0;
        for (int step = 0; step < 36000; ++step) {
            RenderSteps(meter, 1);
            if (!BackendMusicPosition(&current, &total) || (total > 0 && current >= total)) break;
        }
        RenderSteps(meter, 60);
        PrintPiece(tune, meter.Result(), true);
    }
    StopMusic();
    const char* effects[] = {"sound/ok.wav",   "sound/hit1.wav", "sound/hit2.wav", "sound/hit3.wav",
                             "sound/hit4.wav", "sound/hit5.wav", "sound/hit6.wav", "sound/hit7.wav"};
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        if (!LoadSound((dir + effects[slot]).c_str(), slot)) {
            std::fprintf(stderr, "quorvath-loudness: %s cannot be played\n", effects[slot]);
            continue;
        }
        loudness::Meter meter(kMixerRate);
        PlaySound(slot);
        RenderSteps(meter, 30);
        PrintPiece(effects[slot], meter.Result(), false);
    }
    ReleaseMusic();
    ReleaseSound();
    return 0;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: quorvath-loudness FILE.wav [--plot FILE.png] [--title TEXT] [--font unifont.hex]\n"
                 "       quorvath-loudness --pieces\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string wav, plot, title, font = QUORVATH_UNIFONT_HEX;
    bool pieces = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--pieces") {
            pieces = true;
        } else if (arg == "--plot" && hasValue) {
            plot = argv[++i];
        } else if (arg == "--title" && hasValue) {
            title = argv[++i];
        } else if (arg == "--font" && hasValue) {
            font = argv[++i];
        } else if (wav.empty() && arg.rfind("--", 0) != 0) {
            wav = arg;
        } else {
            Usage();
            return 2;
        }
    }
    if (pieces == !wav.empty()) {
        Usage();
        return 2;
    }
    return pieces ? Pieces() : Recording(wav, plot, title, font);
}
