// Sound effects: our RIFF reader against well-formed and broken files (our
// own and the real-world corpus), the conversion to the mixer's format, the
// cooldown, the sound option, and effects heard through the mixer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/scene.h"
#include "platform/backend/audio.h"
#include "platform/mixer.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "tests/services_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::FormatBody;
using fixtures::Pcm16;
using fixtures::PutChunk;
using fixtures::Riff;

Bytes Chunks(std::initializer_list<std::pair<const char*, Bytes>> list) {
    Bytes b;
    for (const auto& [id, body] : list) PutChunk(b, id, body);
    return b;
}

const Bytes kFour = Pcm16({100, 200, 300, 400});
const Bytes kPcm16Mono = FormatBody(1, 1, 44100, 16);

struct WavCase {
    const char* name;
    Bytes file;
    bool accepted;
};

std::vector<WavCase> WavCases() {
    Bytes withExtension = kPcm16Mono;
    withExtension.insert(withExtension.end(), {0, 0});  // the 18-byte form with cbSize 0
    Bytes truncatedData = Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}}));
    truncatedData.resize(truncatedData.size() - 3);
    Bytes hugeJunk = Riff(Chunks({{"fmt ", kPcm16Mono}}));
    fixtures::PutId(hugeJunk, "junk");
    fixtures::Put32(hugeJunk, 0x7FFFFFF0u);
    Bytes hugeData = Riff(Chunks({{"fmt ", kPcm16Mono}}));
    fixtures::PutId(hugeData, "data");
    fixtures::Put32(hugeData, 0xFFFFFFFFu);
    hugeData.insert(hugeData.end(), kFour.begin(), kFour.end());
    Bytes shortForm = Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}}));
    shortForm.resize(11);
    Bytes notWave = Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}}));
    notWave[8] = 'A';
    Bytes oddJunkMissingPad = Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}}));
    fixtures::PutChunk(oddJunkMissingPad, "junk", {1, 2, 3}, false);
    Bytes oversizedForm = Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}}));
    oversizedForm[4] = 0xFF;  // the form claims more than the file holds; the chunks are whole
    return {
        {"plain PCM", Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", kFour}})), true},
        {"format with extension size", Riff(Chunks({{"fmt ", withExtension}, {"data", kFour}})), true},
        {"odd chunk with pad before data", Riff(Chunks({{"fmt ", kPcm16Mono}, {"junk", {1, 2, 3}}, {"data", kFour}})), true},
        {"last chunk without its pad byte", oddJunkMissingPad, true},
        {"form size past the end, chunks whole", oversizedForm, true},
        {"compressed (tag 2)", Riff(Chunks({{"fmt ", FormatBody(2, 1, 44100, 16)}, {"data", kFour}})), false},
        {"extensible (tag 0xFFFE)", Riff(Chunks({{"fmt ", FormatBody(0xFFFE, 1, 44100, 16)}, {"data", kFour}})), false},
        {"float (tag 3)", Riff(Chunks({{"fmt ", FormatBody(3, 1, 44100, 32)}, {"data", kFour}})), false},
        {"data cut short", truncatedData, false},
        {"chunk size past the end", hugeJunk, false},
        {"data size past the end", hugeData, false},
        {"no data chunk", Riff(Chunks({{"fmt ", kPcm16Mono}, {"junk", kFour}})), false},
        {"no format chunk", Riff(Chunks({{"data", kFour}})), false},
        {"data before format", Riff(Chunks({{"data", kFour}, {"fmt ", kPcm16Mono}})), false},
        {"format too short", Riff(Chunks({{"fmt ", Bytes(kPcm16Mono.begin(), kPcm16Mono.begin() + 14)}, {"data", kFour}})), false},
        {"no samples", Riff(Chunks({{"fmt ", kPcm16Mono}, {"data", {}}})), false},
        {"no channels", Riff(Chunks({{"fmt ", FormatBody(1, 0, 44100, 16)}, {"data", kFour}})), false},
        {"rate 0", Riff(Chunks({{"fmt ", FormatBody(1, 1, 0, 16)}, {"data", kFour}})), false},
        {"rate 1 Hz", Riff(Chunks({{"fmt ", FormatBody(1, 1, 1, 16)}, {"data", kFour}})), false},
        {"rate 3999 Hz", Riff(Chunks({{"fmt ", FormatBody(1, 1, 3999, 16)}, {"data", kFour}})), false},
        {"rate 4000 Hz", Riff(Chunks({{"fmt ", FormatBody(1, 1, 4000, 16)}, {"data", kFour}})), true},
        {"rate 192 kHz", Riff(Chunks({{"fmt ", FormatBody(1, 1, 192000, 16)}, {"data", kFour}})), true},
        {"rate 192001 Hz", Riff(Chunks({{"fmt ", FormatBody(1, 1, 192001, 16)}, {"data", kFour}})), false},
        {"12 bits", Riff(Chunks({{"fmt ", FormatBody(1, 1, 44100, 12)}, {"data", kFour}})), false},
        {"header cut short", shortForm, false},
        {"not WAVE", notWave, false},
        {"empty", {}, false},
    };
}

TEST(ParseWav, AcceptsPlainPcmAndRefusesEverythingElse) {
    for (const WavCase& c : WavCases()) {
        SCOPED_TRACE(c.name);
        WavSamples pcm;
        const char* reason = nullptr;
        const bool ok = ParseWav(c.file.data(), c.file.size(), &pcm, &reason);
        EXPECT_EQ(ok, c.accepted) << (reason ? reason : "");
        if (ok) {
            EXPECT_EQ(pcm.bytes, kFour.size());
            ASSERT_NE(pcm.data, nullptr);
            EXPECT_EQ(pcm.data[0], kFour[0]);
        } else {
            EXPECT_NE(reason, nullptr);
        }
    }
}

TEST(ParseWav, KeepsWholeFramesOnly) {
    const Bytes file = Riff(Chunks({{"fmt ", FormatBody(1, 2, 44100, 16)}, {"data", Bytes(10, 0)}}));
    WavSamples pcm;
    const char* reason = nullptr;
    ASSERT_TRUE(ParseWav(file.data(), file.size(), &pcm, &reason));
    EXPECT_EQ(pcm.bytes, 8u);  // two stereo frames of four bytes; the odd half frame is dropped
}

struct ConversionCase {
    const char* name;
    uint16_t bits, channels;
    uint32_t rate;
    Bytes samples;
    float left, right;  // the first frame after conversion
    size_t frames;      // about
};

TEST(BackendConvertPcm, GivesStereoFloatAtTheMixerRate) {
    const ConversionCase cases[] = {
        {"16-bit mono", 16, 1, 44100, Pcm16({16384, 16384, 16384, 16384}), 0.5f, 0.5f, 4},
        {"16-bit stereo", 16, 2, 44100, Pcm16({-16384, 8192, -16384, 8192}), -0.5f, 0.25f, 2},
        {"8-bit unsigned", 8, 1, 44100, Bytes{192, 192, 192, 192}, 0.5f, 0.5f, 4},
        {"24-bit", 24, 1, 44100, Bytes{0, 0, 0x40, 0, 0, 0x40}, 0.5f, 0.5f, 2},
        {"32-bit", 32, 1, 44100, Bytes{0, 0, 0, 0xC0, 0, 0, 0, 0xC0}, -0.5f, -0.5f, 2},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        WavSamples pcm;
        pcm.format = {1, c.channels, c.rate, 0, static_cast<uint16_t>(c.channels * c.bits / 8), c.bits};
        pcm.data = c.samples.data();
        pcm.bytes = static_cast<uint32_t>(c.samples.size());
        std::vector<float> out;
        ASSERT_TRUE(BackendConvertPcm(pcm, &out));
        EXPECT_EQ(out.size(), c.frames * 2);
        EXPECT_NEAR(out[0], c.left, 0.01);
        EXPECT_NEAR(out[1], c.right, 0.01);
    }
}

TEST(BackendConvertPcm, ResamplesToTheMixerRate) {
    WavSamples pcm;
    const Bytes samples = Pcm16(std::vector<int16_t>(2205, 8192));  // 0.1 s at 22050 Hz
    pcm.format = {1, 1, 22050, 44100, 2, 16};
    pcm.data = samples.data();
    pcm.bytes = static_cast<uint32_t>(samples.size());
    std::vector<float> out;
    ASSERT_TRUE(BackendConvertPcm(pcm, &out));
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 4410, 16);
    EXPECT_NEAR(out[out.size() / 2], 0.25, 0.01);
}

// Four samples at a rate far above the mixer's make less than one frame
// once resampled: nothing to play, refused without touching the output.
TEST(BackendConvertPcm, RefusesASoundShorterThanOneMixerFrame) {
    WavSamples pcm;
    const Bytes samples = {0x1c, 0x41, 0xb0, 0x7c};
    pcm.format = {1, 1, 188945, 188945, 1, 8};
    pcm.data = samples.data();
    pcm.bytes = static_cast<uint32_t>(samples.size());
    std::vector<float> out;
    EXPECT_FALSE(BackendConvertPcm(pcm, &out));
    EXPECT_TRUE(out.empty());
}

// At most kMaxSoundSeconds, whatever the rate: the length is judged
// before anything is allocated.
TEST(BackendConvertPcm, RefusesASoundLongerThanASlotMayHold) {
    struct Case {
        uint32_t rate;
        uint32_t seconds;
        bool converted;
    } const cases[] = {{4000, kMaxSoundSeconds, true}, {4000, kMaxSoundSeconds + 1, false}, {44100, kMaxSoundSeconds + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.seconds) + " s");
        const Bytes samples(size_t(c.rate) * c.seconds, 128);  // 8-bit mono silence
        WavSamples pcm;
        pcm.format = {1, 1, c.rate, c.rate, 1, 8};
        pcm.data = samples.data();
        pcm.bytes = static_cast<uint32_t>(samples.size());
        std::vector<float> out;
        EXPECT_EQ(BackendConvertPcm(pcm, &out), c.converted);
        if (c.converted) {
            EXPECT_NEAR(static_cast<double>(out.size() / 2), double(kMixerRate) * c.seconds, 64);
        }
    }
}

// The mixer rendered by the test as the headless runner would, with the
// sound option on and fixture effects written to a temporary folder.
class EffectTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::StepAudio audio;

    void SetUp() override {
        OptionFlags.sound = 1;
        SetMixerHeadless(true);
        ASSERT_TRUE(InitSound());
    }
    void TearDown() override { ReleaseSound(); }

    std::string Fixture(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(fixtures::WriteFile(path, bytes));
        return path;
    }
    // The first left sample of the next step's audio.
    float NextStepFirstSample() {
        audio.Render();
        return audio.samples[0];
    }
};

// The ramp's first sample as the mixer plays it, at the effects' gain.
constexpr float kRampStart = kMixerEffectGain * 1000 / 32768.0f;

TEST_F(EffectTest, PlayedEffectIsHeardFromItsFirstFrame) {
    ASSERT_TRUE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(4410)).c_str(), 3));
    EXPECT_EQ(audio.Render(), 0.0);
    PlaySound(3);
    audio.Render();
    EXPECT_NEAR(audio.samples[0], kRampStart, 1e-4);
    EXPECT_NEAR(audio.samples[1], kRampStart, 1e-4);  // mono is heard on both sides
    EXPECT_GT(audio.samples[2 * 734], audio.samples[0]);
}

// PlaySound(3) on the listed steps; true where the effect starts afresh.
struct CooldownCase {
    const char* name;
    std::vector<int> playSteps;
    std::vector<int> restartSteps;
};

TEST_F(EffectTest, CooldownRefusesTheNextStepAndAllowsTheOneAfter) {
    ASSERT_TRUE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(44100, 1000, 1)).c_str(), 3));
    const CooldownCase cases[] = {
        {"steps 10 and 11: once", {10, 11}, {10}},
        {"steps 10 and 12: twice, the second cutting the first", {10, 12}, {10, 12}},
        {"every step: every other step", {10, 11, 12, 13, 14}, {10, 12, 14}},
    };
    for (const CooldownCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseSound();
        ASSERT_TRUE(InitSound());
        ASSERT_TRUE(LoadSound(dir.File("ramp.wav").c_str(), 3));
        std::vector<int> restarts;
        for (int step = 1; step <= 16; ++step) {
            for (int s : c.playSteps)
                if (s == step) PlaySound(3);
            TickSoundCooldowns();
            if (std::abs(NextStepFirstSample() - kRampStart) < 1e-5f) restarts.push_back(step);
        }
        EXPECT_EQ(restarts, c.restartSteps);
    }
}

TEST_F(EffectTest, CooldownCountsDownToZeroAndNoFurther) {
    ASSERT_TRUE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(100)).c_str(), 5));
    PlaySound(5);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(SoundCooldown(5));
        TickSoundCooldowns();
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0}));
}

TEST_F(EffectTest, SoundOptionOffSilencesEffectsAndLeavesCooldowns) {
    ASSERT_TRUE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(4410)).c_str(), 2));
    OptionFlags.sound = 0;
    PlaySound(2);
    EXPECT_EQ(SoundCooldown(2), 0);
    EXPECT_EQ(audio.Render(), 0.0);
    OptionFlags.sound = 1;
    PlaySound(2);
    EXPECT_GT(audio.Render(), 0.0);
}

TEST_F(EffectTest, EverySlotIsHeardAndSlotsSoundTogether) {
    const std::string path = Fixture("ramp.wav", fixtures::RampWav(4410));
    for (int slot = 0; slot < kSoundSlotCount; ++slot) ASSERT_TRUE(LoadSound(path.c_str(), slot));
    for (int slot = 1; slot <= 7; ++slot) {
        SCOPED_TRACE(slot);
        PlaySound(slot);
        EXPECT_NEAR(NextStepFirstSample(), kRampStart, 1e-4);
        for (int i = 0; i < 8; ++i) audio.Render();  // past its end
        EXPECT_EQ(audio.Render(), 0.0);
    }
    for (int i = 0; i < 3; ++i) TickSoundCooldowns();
    PlaySound(1);
    PlaySound(2);
    EXPECT_NEAR(NextStepFirstSample(), 2 * kRampStart, 1e-4);
}

TEST_F(EffectTest, SlotsWithoutASoundAndOutsideTheTableStaySilent) {
    EXPECT_FALSE(LoadSound(dir.File("missing.wav").c_str(), 4));
    EXPECT_FALSE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(10)).c_str(), 8));
    EXPECT_FALSE(LoadSound(dir.File("ramp.wav").c_str(), -1));
    PlaySound(4);
    PlaySound(8);
    PlaySound(-1);
    EXPECT_FALSE(SoundLoaded(4));
    EXPECT_EQ(audio.Render(), 0.0);
}

TEST_F(EffectTest, ReloadingASlotCutsItsSoundAndResetsItsCooldown) {
    const std::string path = Fixture("ramp.wav", fixtures::RampWav(4410));
    ASSERT_TRUE(LoadSound(path.c_str(), 6));
    PlaySound(6);
    ASSERT_EQ(SoundCooldown(6), 2);
    ASSERT_TRUE(LoadSound(path.c_str(), 6));
    EXPECT_EQ(SoundCooldown(6), 0);
    EXPECT_EQ(audio.Render(), 0.0);
}

TEST_F(EffectTest, ReleaseLeavesEverySlotSilentAndCooling) {
    ASSERT_TRUE(LoadSound(Fixture("ramp.wav", fixtures::RampWav(4410)).c_str(), 1));
    PlaySound(1);
    ReleaseSound();
    EXPECT_EQ(audio.Render(), 0.0);
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EXPECT_EQ(SoundCooldown(slot), 2);
        EXPECT_FALSE(SoundLoaded(slot));
    }
    ASSERT_TRUE(InitSound());  // for TearDown
}

// Every file of the real-world WAV corpus, walked so that files added
// later are covered too. None may crash the reader; the plain PCM files
// of valid/ must play.
TEST_F(EffectTest, SurvivesEveryFileOfTheWavCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(QUORVATH_CORPUS_DIR) / "wav";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no WAV corpus at " << corpus << " (set QUORVATH_CORPUS_DIR when configuring)";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (entry.path().extension() != ".wav") continue;
        ++files;
        const std::string folder = entry.path().parent_path().filename().string();
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(folder + "/" + name);
        const bool loaded = LoadSound(entry.path().string().c_str(), 1);
        // A plain PCM file: tag 1 rather than extensible or float, with samples.
        const bool plainPcm = name.find("pcm") != std::string::npos && name.rfind("extensible", 0) != 0;
        if (folder == "valid" && plainPcm) {
            EXPECT_TRUE(loaded);
        }
        if (folder == "valid" && (name.find("float") != std::string::npos || name.rfind("extensible", 0) == 0)) {
            EXPECT_FALSE(loaded);
        }
        if (loaded) {
            for (int i = 0; i < 3; ++i) TickSoundCooldowns();
            PlaySound(1);
            audio.Render();
        }
    }
    EXPECT_GT(files, 0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSanitizer = false;
#endif

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Found by a run against broken files: 16-bit mono at 1 Hz, 6 KB. Taken
// at its word it would have been stretched into gigabytes at the mixer's
// rate. In every slot it is refused, and the run's peak memory hardly moves.
TEST_F(EffectTest, AWavAtOneHertzLeavesEverySlotSilentAndTheMemoryAlone) {
    const std::string found = fixtures::DataFile("rate-1hz.wav");
    ASSERT_FALSE(fixtures::ReadFile(found).empty());
    const long before = PeakResidentKilobytes();
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EXPECT_FALSE(LoadSound(found.c_str(), slot)) << slot;
        EXPECT_FALSE(SoundLoaded(slot));
    }
    EXPECT_LT(PeakResidentKilobytes() - before, 16 * 1024);
}

// Legitimate files at the lowest rate, as long as a slot allows, in all
// eight slots: the memory they take is bounded by the cap (8 x 10.6 MB of
// samples), not by the 16 MB a file may have.
TEST_F(EffectTest, EightLongestLowRateSoundsStayWithinTheirCap) {
    const std::string path = Fixture("long.wav", Riff(Chunks({{"fmt ", FormatBody(1, 1, kMinWavRate, 8)},
                                                              {"data", Bytes(size_t(kMinWavRate) * kMaxSoundSeconds, 200)}})));
    const long before = PeakResidentKilobytes();
    for (int slot = 0; slot < kSoundSlotCount; ++slot) ASSERT_TRUE(LoadSound(path.c_str(), slot)) << slot;
    // AddressSanitizer keeps what is freed aside for a while, scratch buffers and all.
    if (kAddressSanitizer) return;
    EXPECT_LT(PeakResidentKilobytes() - before, 8 * 11 * 1024 + 32 * 1024);
}

// In a child process: loads the file into slot 3 once the address space
// allows only 2 MB more than is mapped now, far less than the file and its
// converted samples take. 0 when the slot stayed silent.
int LoadWithLittleAddressSpaceLeft(const std::string& path) {
    SetMixerHeadless(true);
    InitSound();
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1) return 3;
    std::fclose(statm);
    const rlim_t limit = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + 2 * 1024 * 1024;
    const rlimit little = {limit, limit};
    if (setrlimit(RLIMIT_AS, &little) != 0) return 4;
    const bool loaded = LoadSound(path.c_str(), 3);
    return !loaded && !SoundLoaded(3) ? 0 : 5;
}

// Memory that cannot be had while loading leaves the slot silent instead
// of ending the game: a process whose address space is nearly used up
// loads a sound too large for what is left.
TEST(EffectMemory, AnAllocationThatFailsLeavesTheSlotSilent) {
    if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit allows";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    fixtures::TempDir dir;
    const std::string path = dir.File("long.wav");
    ASSERT_TRUE(fixtures::WriteFile(path, Riff(Chunks({{"fmt ", FormatBody(1, 2, 44100, 16)},
                                                       {"data", Bytes(size_t(44100) * 4 * 20, 1)}}))));
    EXPECT_EXIT(std::exit(LoadWithLittleAddressSpaceLeft(path)), ::testing::ExitedWithCode(0), "");
}

// No audio device and no headless run: nothing renders the mixer, so every
// load fails quietly and nothing plays; the game goes on.
TEST(NoAudioDevice, EffectsStaySilentWithoutAnError) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetMixerHeadless(false);
    fixtures::TempDir dir;
    const std::string path = dir.File("ramp.wav");
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::RampWav(100)));
    EXPECT_FALSE(InitSound());
    EXPECT_FALSE(MixerRunning());
    EXPECT_FALSE(LoadSound(path.c_str(), 0));
    OptionFlags.sound = 1;
    PlaySound(0);
    EXPECT_EQ(SoundCooldown(0), 0);
    ReleaseSound();
}

// The real device path: SDL's disk driver runs our callback on its own
// thread and writes what the mixer rendered to a file.
TEST(AudioDevice, CallbackRendersTheMixerToTheDevice) {
    fixtures::TempDir dir;
    const std::string output = dir.File("device.raw");
    fixtures::UseDiskAudio(output);
    const std::string path = dir.File("ramp.wav");
    ASSERT_TRUE(fixtures::WriteFile(path, fixtures::RampWav(4410, 8000, 0)));
    if (!InitSound()) GTEST_SKIP() << "SDL has no disk audio driver here";
    ASSERT_TRUE(LoadSound(path.c_str(), 0));
    OptionFlags.sound = 1;
    PlaySound(0);
    while (MixerVoicePlaying(0)) SDL_Delay(5);
    ReleaseSound();
    const std::vector<float> written = fixtures::DiskAudio(output);
    const float level = kMixerEffectGain * 8000 / 32768.0f;
    const long loud =
        std::count_if(written.begin(), written.end(), [level](float v) { return std::abs(v - level) < 1e-4f; });
    EXPECT_GE(loud, 2 * 4410 - 2);  // every frame of the effect, both channels
}

}  // namespace
