// MIDI loading into the music player: the bytes become a file that
// PlayMusic reads, mends and hands to FluidSynth's player, which is then
// rendered for half a second of step time with the loop tick after every
// step, as the game's steps would. A piece the mending let through but
// FluidSynth could not render in bounded time is a finding: the game drops
// it, but the mending should have caught it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/backend/music_synth.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"

namespace {

std::string midiPath;

bool WriteInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(midiPath.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvath-midi-fuzz-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    midiPath = pattern;
    SetMixerHeadless(true);  // the harness renders the mixer itself
    InitSound();
    InitMusic();
    std::atexit([] { unlink(midiPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteInput(data, size)) std::abort();
    static float out[kMixerFramesPerStep * kMixerChannels];
    const int runaways = BackendMusicRunaways();
    PlayMusic(midiPath.c_str(), true);
    for (int step = 0; step < 30; ++step) {
        MixerRender(out, kMixerFramesPerStep);
        TickMusicLoop();
    }
    StopMusic();
    if (BackendMusicRunaways() != runaways) __builtin_trap();
    return 0;
}
