// The loudness meter against the reference signals of EBU Tech 3341 and
// 3342 (the values every R128 meter, ffmpeg's among them, must give), its
// true peak between samples, and its count of samples at full scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/loudness/meter.h"

namespace {

constexpr int kRate = 48000;

// A 1 kHz stereo sine made of stretches of (seconds, dBFS).
struct Stretch {
    double seconds, dbfs;
};

std::vector<float> Sine(std::initializer_list<Stretch> stretches, double hz = 1000, double phase = 0) {
    std::vector<float> s;
    long n = 0;
    for (const Stretch& part : stretches) {
        const double amplitude = std::pow(10.0, part.dbfs / 20);
        for (long i = 0; i < long(part.seconds * kRate); ++i, ++n) {
            const float v = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / kRate + phase));
            s.push_back(v);
            s.push_back(v);
        }
    }
    return s;
}

loudness::Figures Measure(const std::vector<float>& s) {
    loudness::Meter meter(kRate);
    meter.Add(s.data(), s.size() / 2);
    return meter.Result();
}

struct IntegratedCase {
    const char* name;
    std::vector<float> signal;
    double lufs;
};

TEST(LoudnessMeter, GivesTheReferenceIntegratedLoudness) {
    const IntegratedCase cases[] = {
        {"3341 case 1: -23 dBFS", Sine({{20, -23}}), -23},
        {"3341 case 2: -33 dBFS", Sine({{20, -33}}), -33},
        // The quiet ends fall under the relative gate.
        {"3341 case 3: -36, -23, -36 dBFS", Sine({{10, -36}, {60, -23}, {10, -36}}), -23},
        // Nothing is gated: the mean of the power.
        {"3341 case 5: -26, -20, -26 dBFS", Sine({{20, -26}, {20.1, -20}, {20, -26}}), -23},
    };
    for (const IntegratedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Measure(c.signal).integrated, c.lufs, 0.1);
    }
}

TEST(LoudnessMeter, GivesTheReferenceLoudnessRange) {
    EXPECT_NEAR(Measure(Sine({{20, -20}, {20, -30}})).range, 10, 1);  // 3342 case 1
    EXPECT_NEAR(Measure(Sine({{20, -20}, {20, -15}})).range, 5, 1);   // 3342 case 2
}

TEST(LoudnessMeter, MomentaryAndShortTermFollowTheLoudestStretch) {
    const loudness::Figures f = Measure(Sine({{5, -40}, {4, -20}, {5, -40}}));
    EXPECT_NEAR(f.maxMomentary, -20, 0.1);
    EXPECT_NEAR(f.maxShortTerm, -20, 0.1);
}

TEST(LoudnessMeter, SilenceHasNoLoudness) {
    const loudness::Figures f = Measure(std::vector<float>(2 * kRate * 5, 0.0f));
    EXPECT_EQ(f.integrated, loudness::kNoLevel);
    EXPECT_EQ(f.truePeak, loudness::kNoLevel);
    EXPECT_NEAR(f.seconds, 5, 1e-9);
}

// A sine at a quarter of the rate, sampled 45 degrees off its crests: every
// sample lies 3 dB below the peak the wave reaches between them.
TEST(LoudnessMeter, FindsThePeakBetweenSamples) {
    const loudness::Figures f = Measure(Sine({{1, -6}}, kRate / 4.0, std::numbers::pi / 4));
    EXPECT_NEAR(f.samplePeak, -9.01, 0.05);
    EXPECT_NEAR(f.truePeak, -6, 0.3);
}

TEST(LoudnessMeter, CountsSamplesAtFullScale) {
    std::vector<int16_t> pcm(2 * 48000, 1000);
    pcm[10] = 32767;
    pcm[11] = -32768;
    pcm[500] = -32767;  // as far down as the headless capture reaches
    pcm[900] = 32766;
    loudness::Meter meter(kRate);
    meter.Add(pcm.data(), pcm.size() / 2);
    EXPECT_EQ(meter.Result().fullScaleSamples, 3);
    long sliced = 0;
    for (const loudness::Slice& s : meter.Slices()) sliced += s.fullScaleSamples;
    EXPECT_EQ(sliced, 3);
}

}  // namespace
