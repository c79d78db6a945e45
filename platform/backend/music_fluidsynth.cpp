#include "platform/backend/music_synth.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/backend/audio.h"
#include "platform/mixer.h"

namespace {

// Debian's timgm6mb-soundfont, or whatever General MIDI soundfont the
// system names its default.
constexpr const char* kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// A test may name the one soundfont to look for instead.
const char* chosenSoundfont = nullptr;

// FluidSynth's own gain (0.2) leaves music far below the effects.
constexpr double kMusicGain = 0.6;

fluid_settings_t* settings = nullptr;
fluid_synth_t* synth = nullptr;
fluid_player_t* player = nullptr;
// Frames handed to the mixer since the synthesiser was made or last
// cleared: it renders in blocks of its own and keeps for the next call
// what a call did not take.
long framesWritten = 0;

// Music that cannot play is simply not heard: FluidSynth's complaints
// about a broken piece or a soundfont are not shown, nor its chatter.
void LogNothing(int, const char*, void*) {}

void QuietLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, LogNothing, nullptr);
}

// Runs in the audio callback (or the headless step): the player's
// sample-based clock moves on only as frames are rendered here. Without a
// piece nothing is rendered: a stopped piece is silent from the next block.
void RenderMusic(float* out, int frames) {
    if (!synth || !player) {
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kMixerChannels);
        return;
    }
    fluid_synth_write_float(synth, frames, out, 0, kMixerChannels, out, 1, kMixerChannels);
    framesWritten += frames;
}

// Ends the piece so that nothing of it is heard again, now or at the start
// of the next one. Every voice is cut and the reverb and chorus emptied
// (FluidSynth 2.3 empties them only when its rate is set again); it does
// both as it next renders, and a cut voice still takes a few milliseconds
// to die away inside it. So the frames it rendered ahead of the last call,
// and then a short stretch, are rendered here and thrown away: the next
// piece's first block is rendered from a synthesiser that holds nothing.
void DeletePlayer() {
    if (!player) return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    fluid_synth_all_sounds_off(synth, -1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    fluid_synth_set_sample_rate(synth, float(kMixerRate));
#pragma GCC diagnostic pop
    constexpr int kDieAwayFrames = 1024;  // 23 ms
    constexpr int kScratchFrames = 64;
    const int block = fluid_synth_get_internal_bufsize(synth);
    int frames = static_cast<int>((block - framesWritten % block) % block) + kDieAwayFrames;
    float scratch[kScratchFrames * kMixerChannels];
    while (frames > 0) {
        const int n = std::min(frames, kScratchFrames);
        fluid_synth_write_float(synth, n, scratch, 0, kMixerChannels, scratch, 1, kMixerChannels);
        frames -= n;
    }
    framesWritten = 0;
}

// Debian's FluidSynth loads a soundfont's samples with OpenMP, on as many
// threads as the machine has cores, which then spin waiting for more work:
// more CPU than the rest of start-up together, for a soundfont of a few
// megabytes. One thread loads it as fast. OpenMP is FluidSynth's own
// dependency, not ours, so its setting is looked up where it is loaded.
void LoadOnOneThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

}  // namespace

void BackendSetSoundfont(const char* path) { chosenSoundfont = path; }

bool BackendMusicOpen() {
    BackendMusicClose();
    QuietLog();
    const char* soundfont = nullptr;
    std::string lookedFor;
    for (const char* path : kSoundfonts) {
        if (chosenSoundfont) path = chosenSoundfont;
        if (fluid_is_soundfont(path)) {
            soundfont = path;
            break;
        }
        lookedFor += (lookedFor.empty() ? "" : ", ") + std::string(path);
        if (chosenSoundfont) break;
    }
    if (!soundfont) {
        std::fprintf(stderr, "quorvath: there is no General MIDI soundfont (looked for %s): the game plays without music\n",
                     lookedFor.c_str());
        return false;
    }
    settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixerRate);
    fluid_settings_setnum(settings, "synth.gain", kMusicGain);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    // Nothing is played from outside: no MIDI input, no audio driver of its own.
    synth = new_fluid_synth(settings);
    framesWritten = 0;
    LoadOnOneThread();
    if (!synth || fluid_synth_sfload(synth, soundfont, 1) == FLUID_FAILED) {
        std::fprintf(stderr, "quorvath: the soundfont %s cannot be loaded: the game plays without music\n", soundfont);
        BackendMusicClose();
        return false;
    }
    BackendLockAudio();
    MixerSetMusicSource(RenderMusic);
    BackendUnlockAudio();
    return true;
}

void BackendMusicClose() {
    BackendLockAudio();
    MixerSetMusicSource(nullptr);
    if (synth) DeletePlayer();
    BackendUnlockAudio();
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    synth = nullptr;
    settings = nullptr;
}

bool BackendMusicStart(const char*, const uint8_t* midi, size_t bytes) {
    if (!synth) return false;
    BackendLockAudio();
    DeletePlayer();
    player = new_fluid_player(synth);
    const bool ok = player && fluid_player_add_mem(player, midi, bytes) == FLUID_OK &&
                    fluid_player_play(player) == FLUID_OK;
    if (!ok) DeletePlayer();
    BackendUnlockAudio();
    return ok;
}

void BackendMusicStop() {
    BackendLockAudio();
    if (synth) DeletePlayer();
    BackendUnlockAudio();
}

bool BackendMusicPosition(int* currentTick, int* totalTicks) {
    BackendLockAudio();
    const bool playing = player != nullptr;
    if (playing) {
        *currentTick = fluid_player_get_current_tick(player);
        *totalTicks = fluid_player_get_total_ticks(player);
    }
    BackendUnlockAudio();
    return playing;
}

void BackendMusicRewind() {
    BackendLockAudio();
    if (player) {
        // Accepted while the player still plays, which on the first pass it
        // does for two seconds after the end: the piece starts again at once.
        fluid_player_seek(player, 0);
        // A rewound player of FluidSynth 2.3 remembers when its piece first
        // ended and so declares itself finished the moment a later pass
        // ends, before this rewind comes. Started again, it goes on from the
        // tick just set, at the same moment.
        if (fluid_player_get_status(player) == FLUID_PLAYER_DONE) fluid_player_play(player);
    }
    BackendUnlockAudio();
}
