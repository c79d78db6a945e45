#include "platform/backend/music_synth.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/backend/audio.h"
#include "platform/mixer.h"

namespace {

// Debian's timgm6mb-soundfont, or whatever General MIDI soundfont the
// system names its default.
constexpr const char* kSoundfonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// FluidSynth's own gain (0.2) leaves music far below the effects.
constexpr double kMusicGain = 0.6;

fluid_settings_t* settings = nullptr;
fluid_synth_t* synth = nullptr;
fluid_player_t* player = nullptr;

// Music that cannot play is simply not heard: FluidSynth's complaints
// about a broken piece or a soundfont are not shown, nor its chatter.
void LogNothing(int, const char*, void*) {}

void QuietLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, LogNothing, nullptr);
}

// Runs in the audio callback (or the headless step): the player's
// sample-based clock moves on only as frames are rendered here.
void RenderMusic(float* out, int frames) {
    if (!synth || (!player && fluid_synth_get_active_voice_count(synth) == 0)) {
        std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames) * kMixerChannels);
        return;
    }
    fluid_synth_write_float(synth, frames, out, 0, kMixerChannels, out, 1, kMixerChannels);
}

void DeletePlayer() {
    if (!player) return;
    fluid_player_stop(player);
    delete_fluid_player(player);
    player = nullptr;
    fluid_synth_all_sounds_off(synth, -1);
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

bool BackendMusicOpen() {
    BackendMusicClose();
    QuietLog();
    const char* soundfont = nullptr;
    for (const char* path : kSoundfonts) {
        if (fluid_is_soundfont(path)) {
            soundfont = path;
            break;
        }
    }
    if (!soundfont) return false;
    settings = new_fluid_settings();
    if (!settings) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", kMixerRate);
    fluid_settings_setnum(settings, "synth.gain", kMusicGain);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    // Nothing is played from outside: no MIDI input, no audio driver of its own.
    synth = new_fluid_synth(settings);
    LoadOnOneThread();
    if (!synth || fluid_synth_sfload(synth, soundfont, 1) == FLUID_FAILED) {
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
