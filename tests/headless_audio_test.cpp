// The headless runner's audio: the real game steps with the mixer rendered
// 1/60 s after each, kept in a capture that tests listen to.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "flow/scene.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/wav.h"
#include "tests/services_fixtures.h"
#include "tools/sim/headless.h"

namespace {

constexpr int kStepValues = kMixerFramesPerStep * kMixerChannels;

// Loudness of each captured step.
std::vector<double> StepLoudness() {
    const std::vector<int16_t>& pcm = HeadlessAudio();
    std::vector<double> loudness;
    std::vector<float> step(kStepValues);
    for (size_t at = 0; at + kStepValues <= pcm.size(); at += kStepValues) {
        for (int i = 0; i < kStepValues; ++i) step[i] = pcm[at + i] / 32768.0f;
        loudness.push_back(fixtures::Rms(step.data(), kStepValues));
    }
    return loudness;
}

class HeadlessAudioTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    void SetUp() override {
        ASSERT_TRUE(HeadlessStart(1));
        HeadlessRun(2);  // the scene machine's first step turns the sound option on
        OptionFlags.sound = 1;  // ... in a fresh process; a test before may have turned it off
        HeadlessCaptureAudio(true);
    }
    void TearDown() override { HeadlessStop(); }
};

TEST_F(HeadlessAudioTest, CapturesOneStepOfAudioPerStep) {
    HeadlessRun(10);
    EXPECT_EQ(HeadlessAudio().size(), size_t(10) * kStepValues);
}

TEST_F(HeadlessAudioTest, PlayedEffectIsHeardAndTheSoundOptionSilencesIt) {
    const std::string hit = dir.File("hit.wav");
    ASSERT_TRUE(fixtures::WriteFile(hit, fixtures::RampWav(2205, 8000, 0)));  // 3 steps long
    ASSERT_TRUE(LoadSound(hit.c_str(), 4));
    HeadlessRun(2);
    PlaySound(4);
    HeadlessRun(5);
    OptionFlags.sound = 0;
    PlaySound(4);
    HeadlessRun(5);
    const std::vector<double> loudness = StepLoudness();
    ASSERT_EQ(loudness.size(), 12u);
    const double level = kMixerEffectGain * 8000 / 32768.0;  // as loud as the mixer plays effects
    const std::vector<double> heard = {0, 0, level, level, level, 0, 0, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(loudness[i], heard[i], 1e-3) << i;
}

TEST_F(HeadlessAudioTest, SoundOptionLeavesMusicAndALoopedPieceRestarts) {
    const std::string piece = dir.File("piece.mid");
    ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(48, 192)));  // one second
    OptionFlags.sound = 0;
    PlayMusic(piece.c_str(), true);
    HeadlessRun(150);
    const std::vector<double> loudness = StepLoudness();
    if (loudness[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    // Heard from the first captured step; silent before each new pass,
    // heard again at once on the step the pass begins.
    EXPECT_GT(loudness[0], 0.01);
    for (int pass : {60, 120}) {
        EXPECT_LT(loudness[pass - 1], 0.001) << pass;
        EXPECT_GT(loudness[pass], 0.01) << pass;
    }
}

TEST_F(HeadlessAudioTest, WritesTheCaptureAsA16BitWav) {
    const std::string hit = dir.File("hit.wav");
    ASSERT_TRUE(fixtures::WriteFile(hit, fixtures::RampWav(735, -4000, 0)));
    ASSERT_TRUE(LoadSound(hit.c_str(), 2));
    PlaySound(2);
    HeadlessRun(3);
    const std::string out = dir.File("run.wav");
    ASSERT_TRUE(WriteAudioWav(out));
    FILE* f = std::fopen(out.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(100000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    ASSERT_EQ(bytes.size(), 44u + 3 * kStepValues * 2);
    WavSamples pcm;
    const char* reason = nullptr;
    ASSERT_TRUE(ParseWav(bytes.data(), bytes.size(), &pcm, &reason)) << reason;
    EXPECT_EQ(pcm.format.channels, 2);
    EXPECT_EQ(pcm.format.samplesPerSecond, 44100u);
    EXPECT_EQ(pcm.format.bitsPerSample, 16);
    EXPECT_EQ(pcm.bytes, 3u * kStepValues * 2);
    const int16_t first = static_cast<int16_t>(pcm.data[0] | pcm.data[1] << 8);
    EXPECT_NEAR(first, -4000 * kMixerEffectGain, 2);
}

}  // namespace
