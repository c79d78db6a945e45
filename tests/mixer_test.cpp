// The mixer's gain staging and the limiter on its summed bus: below the
// threshold every voice and the music pass at their gains and nothing else
// happens; a pile-up is bent below the ceiling, the louder the higher, and
// let go smoothly; and the sound does not depend on how it is cut into
// calls, so the window's callback and the headless steps hear the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/mixer.h"

namespace {

// A steady 220 Hz sine for the music, as loud as asked.
float musicLevel = 0;
long musicFrame = 0;

void SineMusic(float* out, int frames) {
    for (int i = 0; i < frames; ++i, ++musicFrame) {
        const float v = musicLevel * float(std::sin(2 * std::numbers::pi * 220 * double(musicFrame) / kMixerRate));
        out[2 * i] = out[2 * i + 1] = v;
    }
}

// A square wave at full scale for an effect voice: the worst a blow can be.
std::vector<float> FullScaleSquare(int frames, int period) {
    std::vector<float> s(size_t(frames) * kMixerChannels);
    for (int i = 0; i < frames; ++i) s[2 * i] = s[2 * i + 1] = (i / (period / 2)) % 2 ? -1.0f : 1.0f;
    return s;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    // No voices, no music, and the limiter let go.
    static void Reset() {
        MixerStopAllVoices();
        MixerSetMusicSource(nullptr);
        SetMixerRunning(false);
        musicLevel = 0;
        musicFrame = 0;
    }

    static std::vector<float> Render(int frames, int block = kMixerFramesPerStep) {
        std::vector<float> out(size_t(frames) * kMixerChannels);
        for (int at = 0; at < frames; at += block) MixerRender(out.data() + at * kMixerChannels, std::min(block, frames - at));
        return out;
    }

    static float Peak(const std::vector<float>& s, size_t from = 0) {
        float peak = 0;
        for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::fabs(s[i]));
        return peak;
    }
};

TEST_F(MixerTest, BelowTheThresholdTheVoicesAndTheMusicPassAtTheirGains) {
    std::vector<float> ramp(2 * 2000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = 0.5f * float(i) / float(ramp.size());
    musicLevel = 0.2f;
    MixerSetMusicSource(SineMusic);
    MixerStartVoice(3, ramp.data(), 2000);
    const std::vector<float> out = Render(3000);
    ASSERT_LT(Peak(out), kMixerLimiterThreshold);
    musicFrame = 0;
    std::vector<float> music(out.size());
    SineMusic(music.data(), 3000);
    for (size_t i = 0; i < out.size(); ++i) {
        float expected = music[i] * kMixerMusicGain;
        if (i < ramp.size()) expected += ramp[i] * kMixerEffectGain;
        ASSERT_EQ(out[i], expected) << i;
    }
}

// Ever more effects at full scale over music at full scale: each pile-up
// comes out louder than the one before and never reaches the ceiling.
TEST_F(MixerTest, APileUpIsBentBelowTheCeilingTheLouderTheHigher) {
    const std::vector<float> square = FullScaleSquare(4410, 100);
    float last = 0;
    for (int voices = 1; voices <= kMixerVoiceCount; ++voices) {
        SCOPED_TRACE(voices);
        Reset();
        musicLevel = 1;
        MixerSetMusicSource(SineMusic);
        for (int v = 0; v < voices; ++v) MixerStartVoice(v, square.data(), 4410);
        const float peak = Peak(Render(4410));
        EXPECT_LT(peak, kMixerLimiterCeiling);
        EXPECT_GT(peak, last);
        last = peak;
    }
    EXPECT_GT(last, kMixerLimiterThreshold);
}

// After a pile-up the gain comes back without a jump, and once it has, the
// music passes at its own gain again, sample for sample.
TEST_F(MixerTest, AfterAPileUpTheBusReturnsSmoothlyToItsGains) {
    const std::vector<float> square = FullScaleSquare(4410, 100);
    musicLevel = 0.3f;
    MixerSetMusicSource(SineMusic);
    for (int v = 0; v < kMixerVoiceCount; ++v) MixerStartVoice(v, square.data(), 4410);
    const std::vector<float> out = Render(2 * kMixerRate);
    musicFrame = 0;
    std::vector<float> music(out.size());
    SineMusic(music.data(), 2 * kMixerRate);
    // The gain the limiter applied to the music, wherever it can be read.
    float lastGain = -1, biggestStep = 0;
    for (int f = 4410; f < 2 * kMixerRate; ++f) {
        const float in = music[2 * f] * kMixerMusicGain;
        if (std::fabs(in) < 0.05f) continue;
        const float gain = out[2 * f] / in;
        EXPECT_LE(gain, 1.0f + 1e-6f);
        if (lastGain >= 0) biggestStep = std::max(biggestStep, std::fabs(gain - lastGain));
        lastGain = gain;
    }
    EXPECT_LT(biggestStep, 0.005f);
    for (size_t i = size_t(kMixerRate) * kMixerChannels; i < out.size(); ++i)
        ASSERT_EQ(out[i], music[i] * kMixerMusicGain) << i;
}

// The same voices and music, rendered in steps of 1/60 s as headless, in
// the device's blocks of 512 frames, and in blocks of every odd size.
TEST_F(MixerTest, TheSoundIsTheSameHoweverItIsCutIntoCalls) {
    const std::vector<float> square = FullScaleSquare(6000, 90);
    auto play = [&](int block) {
        Reset();
        musicLevel = 0.9f;
        MixerSetMusicSource(SineMusic);
        for (int v = 0; v < 5; ++v) MixerStartVoice(v, square.data() + v * 800 * kMixerChannels, 6000 - v * 800);
        return Render(20000, block);
    };
    const std::vector<float> steps = play(kMixerFramesPerStep);
    ASSERT_GT(Peak(steps), kMixerLimiterThreshold);  // the limiter is at work
    for (int block : {512, 1, 7, 64, 1000, 20000}) EXPECT_EQ(play(block), steps) << "blocks of " << block;
}

// Stopping the mixer lets the limiter go: the next start plays at unity at once.
TEST_F(MixerTest, StoppingTheMixerLetsTheLimiterGo) {
    const std::vector<float> square = FullScaleSquare(4410, 100);
    for (int v = 0; v < kMixerVoiceCount; ++v) MixerStartVoice(v, square.data(), 4410);
    ASSERT_GT(Peak(Render(4410)), kMixerLimiterThreshold);
    SetMixerRunning(false);
    const std::vector<float> quiet(2 * 100, 0.25f);
    MixerStartVoice(0, quiet.data(), 100);
    const std::vector<float> out = Render(100);
    for (float v : out) ASSERT_EQ(v, 0.25f * kMixerEffectGain);
}

}  // namespace
