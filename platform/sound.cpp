// Sound effects: eight slots read once at start-up and converted to the
// mixer's format; PlaySound restarts a slot's own voice, so a slot never
// plays twice at once, while different slots sound together.
#include "platform/sound.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/data_file.h"
#include "platform/mixer.h"
#include "platform/options.h"
#include "platform/wav.h"

namespace {

constexpr int kStartCooldown = 2;  // refused on the next step, free on the one after
// Effects are short; a file beyond this is not one of ours.
constexpr size_t kMaxSoundFileBytes = 16L * 1024 * 1024;

struct EffectSlotRecord {
    std::vector<float> samples;  // interleaved stereo at the mixer's rate; empty: silent
    int cooldown = 0;
};

EffectSlotRecord effects[kSoundSlotCount];
bool reportMissing = true;

struct SlotFile {
    int slot;
    const char* path;
};

constexpr SlotFile kSoundFiles[] = {
    {0, "sound/ok.wav"},   {1, "sound/hit1.wav"}, {2, "sound/hit2.wav"}, {3, "sound/hit3.wav"},
    {4, "sound/hit4.wav"}, {5, "sound/hit5.wav"}, {6, "sound/hit6.wav"}, {7, "sound/hit7.wav"},
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount; }

// Reads a PCM WAV file into the mixer's format; nullptr when it worked,
// else what was wrong with it. Memory that cannot be had on the way is
// one more such fault: the slot stays silent and the game goes on.
const char* DecodeWavFile(const char* path, std::vector<float>* samples, std::string* reading) {
    try {
        std::vector<uint8_t> file;
        if (!ReadRegularFile(path, kMaxSoundFileBytes, &file, reading)) return reading->c_str();
        WavSamples pcm;
        const char* reason = nullptr;
        if (!ParseWav(file.data(), file.size(), &pcm, &reason)) return reason;
        if (!BackendConvertPcm(pcm, samples)) return "cannot convert its samples";
        return nullptr;
    } catch (const std::bad_alloc&) {
        samples->clear();
        return "out of memory";
    }
}

// The voice may be reading the samples: it stops before they change.
void ReleaseEffect(int slot) {
    BackendLockAudio();
    MixerStopVoice(slot);
    BackendUnlockAudio();
    effects[slot].samples.clear();
    effects[slot].samples.shrink_to_fit();
}

}  // namespace

bool InitSound() {
    const bool running = MixerHeadless() || BackendOpenAudio();
    SetMixerRunning(running);
    return running;
}

bool LoadSound(const char* path, int slot) {
    if (!ValidSlot(slot)) return false;
    ReleaseEffect(slot);
    effects[slot].cooldown = 0;
    if (!MixerRunning() || !path) return false;  // no device: every load fails quietly
    std::vector<float> samples;
    // A missing, broken or unplayable file leaves the slot silent and is
    // named; the game goes on without the effect.
    const std::string file = DataPath(path);
    std::string reading;
    if (const char* reason = DecodeWavFile(file.c_str(), &samples, &reading)) {
        if (reportMissing || reading != "missing") NameUnplayable("sound", file, reason);
        return false;
    }
    effects[slot].samples.swap(samples);
    return true;
}

void LoadAllSounds() {
    // Without its folder nothing of the sound is there: that is said once,
    // with the folder in full, since it is looked for in the data folder.
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(Utf8Path(DataPath(kSoundFiles[0].path)).parent_path(), error);
    const bool there = std::filesystem::is_directory(folder, error);
    if (!there)
        std::fprintf(stderr, "quorvath: there is no sound folder %s: the game plays without sound effects and music\n",
                     Utf8String(folder).c_str());
    // Each file of a folder that is not there is not named again.
    reportMissing = there;
    for (const SlotFile& f : kSoundFiles) LoadSound(f.path, f.slot);
    reportMissing = true;
}

void PlaySound(int slot) {
    if (OptionFlags.sound == 0) return;
    if (!ValidSlot(slot) || effects[slot].samples.empty()) return;
    if (effects[slot].cooldown != 0) return;  // the effect goes on from where it is
    const std::vector<float>& s = effects[slot].samples;
    BackendLockAudio();
    MixerStartVoice(slot, s.data(), static_cast<int>(s.size() / kMixerChannels));
    BackendUnlockAudio();
    effects[slot].cooldown = kStartCooldown;
}

void TickSoundCooldowns() {
    for (EffectSlotRecord& e : effects) {
        if (e.cooldown > 0) --e.cooldown;
    }
}

void ReleaseSound() {
    BackendCloseAudio();
    MixerStopAllVoices();
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        ReleaseEffect(slot);
        effects[slot].cooldown = kStartCooldown;
    }
    SetMixerRunning(false);
}

int SoundCooldown(int slot) { return ValidSlot(slot) ? effects[slot].cooldown : 0; }
bool SoundLoaded(int slot) { return ValidSlot(slot) && !effects[slot].samples.empty(); }
