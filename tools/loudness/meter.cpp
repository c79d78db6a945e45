#include "tools/loudness/meter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace loudness {

namespace {

constexpr double kAbsoluteGate = -70.0;        // LUFS
constexpr double kIntegratedRelativeGate = -10.0;  // LU below the mean of what passed the absolute gate
constexpr double kRangeRelativeGate = -20.0;
constexpr int kMomentarySlices = 4;   // 400 ms
constexpr int kShortTermSlices = 30;  // 3 s

// The oversampler: four outputs per input sample, at 0, 1/4, 2/4 and 3/4 of
// the way from one sample to the next (six samples back), each a
// Kaiser-windowed sinc over the last twelve inputs.
constexpr int kTaps = 12;
constexpr int kPhases = 4;
constexpr int kCentre = 6;

struct Oversampler {
    double taps[kPhases][kTaps];  // [phase][j]: the weight of the input j samples back
    Oversampler() {
        constexpr double kHalfWidth = 6.5, kBeta = 5.0;
        auto besselI0 = [](double x) {
            double sum = 1, term = 1;
            for (int k = 1; k < 30; ++k) {
                term *= (x / (2 * k)) * (x / (2 * k));
                sum += term;
            }
            return sum;
        };
        for (int p = 0; p < kPhases; ++p) {
            double total = 0;
            for (int j = 0; j < kTaps; ++j) {
                const double d = j - kCentre + double(p) / kPhases;
                const double sinc = d == 0 ? 1 : std::sin(std::numbers::pi * d) / (std::numbers::pi * d);
                const double r = d / kHalfWidth;
                const double window = besselI0(kBeta * std::sqrt(std::max(0.0, 1 - r * r))) / besselI0(kBeta);
                taps[p][j] = sinc * window;
                total += taps[p][j];
            }
            for (double& t : taps[p]) t /= total;  // a steady level stays the same
        }
    }
};

const Oversampler kOversampler;

double ToDb(double amplitude) { return amplitude > 0 ? 20 * std::log10(amplitude) : kNoLevel; }

// The mean power of the blocks of n slices ending at each slice from the
// n-th on: the blocks of momentary or short-term loudness.
std::vector<double> BlockPowers(const std::vector<double>& slices, int n) {
    std::vector<double> blocks;
    double sum = 0;
    for (size_t i = 0; i < slices.size(); ++i) {
        sum += slices[i];
        if (i >= size_t(n)) sum -= slices[i - n];
        if (i + 1 >= size_t(n)) blocks.push_back(std::max(0.0, sum) / n);
    }
    return blocks;
}

// The blocks that pass the absolute gate and then the relative gate, which
// stands relativeGate LU below the mean power of those passing the first.
std::vector<double> Gated(const std::vector<double>& blocks, double relativeGate) {
    std::vector<double> loud;
    double sum = 0;
    for (double p : blocks) {
        if (LoudnessOfPower(p) > kAbsoluteGate) {
            loud.push_back(p);
            sum += p;
        }
    }
    if (loud.empty()) return loud;
    const double gate = LoudnessOfPower(sum / double(loud.size())) + relativeGate;
    std::vector<double> kept;
    for (double p : loud)
        if (LoudnessOfPower(p) > gate) kept.push_back(p);
    return kept;
}

}  // namespace

double LoudnessOfPower(double power) { return power > 0 ? -0.691 + 10 * std::log10(power) : kNoLevel; }

double Meter::Biquad::Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

// The K-weighting filter's two stages for any rate, from their analogue
// prototypes as BS.1770 gives them at 48 kHz.
Meter::Meter(int rate) : rate_(rate), sliceFrames_(std::max(1, rate / 10)) {
    const double pi = std::numbers::pi;
    double k = std::tan(pi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    double a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(pi * 38.13547087602444 / rate);
    const double q2 = 0.5003270373238773;
    a0 = 1 + k / q2 + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q2 + k * k) / a0};
    for (Channel& c : channels_) {
        c.shelf = shelf;
        c.highPass = highPass;
    }
}

void Meter::Add(const float* frames, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const float l = frames[2 * i], r = frames[2 * i + 1];
        AddFrame(l, r, std::fabs(l) >= 1.0f, std::fabs(r) >= 1.0f);
    }
}

void Meter::Add(const int16_t* frames, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int l = frames[2 * i], r = frames[2 * i + 1];
        AddFrame(float(l) / 32768.0f, float(r) / 32768.0f, l >= 32767 || l <= -32767, r >= 32767 || r <= -32767);
    }
}

double Meter::TruePeakOf(Channel& c, float x) {
    std::copy(c.history + 1, c.history + kTaps, c.history);
    c.history[kTaps - 1] = x;
    double peak = std::fabs(x);
    // Only the three phases between samples: the first lands on a sample.
    for (int p = 1; p < kPhases; ++p) {
        double y = 0;
        for (int j = 0; j < kTaps; ++j) y += kOversampler.taps[p][j] * c.history[kTaps - 1 - j];
        peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

void Meter::AddFrame(float left, float right, bool fullScaleLeft, bool fullScaleRight) {
    const float values[2] = {left, right};
    for (int ch = 0; ch < 2; ++ch) {
        Channel& c = channels_[ch];
        const double weighted = c.highPass.Run(c.shelf.Run(values[ch]));
        sliceEnergy_ += weighted * weighted;
        slicePeak_ = std::max(slicePeak_, std::fabs(values[ch]));
        sliceTruePeak_ = std::max(sliceTruePeak_, float(TruePeakOf(c, values[ch])));
    }
    sliceFullScale_ += int(fullScaleLeft) + int(fullScaleRight);
    ++frames_;
    if (++sliceFill_ == sliceFrames_) CloseSlice();
}

void Meter::CloseSlice() {
    sliceEnergies_.push_back(sliceEnergy_ / sliceFrames_);
    Slice s;
    const size_t n = sliceEnergies_.size();
    auto meanOfLast = [&](int count) {
        double sum = 0;
        for (size_t i = n - size_t(count); i < n; ++i) sum += sliceEnergies_[i];
        return sum / count;
    };
    if (n >= size_t(kMomentarySlices)) s.momentary = float(LoudnessOfPower(meanOfLast(kMomentarySlices)));
    if (n >= size_t(kShortTermSlices)) s.shortTerm = float(LoudnessOfPower(meanOfLast(kShortTermSlices)));
    s.samplePeak = float(ToDb(slicePeak_));
    s.truePeak = float(ToDb(sliceTruePeak_));
    s.fullScaleSamples = sliceFullScale_;
    slices_.push_back(s);
    samplePeak_ = std::max(samplePeak_, slicePeak_);
    truePeak_ = std::max(truePeak_, sliceTruePeak_);
    fullScale_ += sliceFullScale_;
    sliceEnergy_ = 0;
    sliceFill_ = 0;
    slicePeak_ = sliceTruePeak_ = 0;
    sliceFullScale_ = 0;
}

Figures Meter::Result() const {
    Figures f;
    f.seconds = double(frames_) / rate_;
    // The slice still open counts for the peaks; the loudness takes whole slices.
    f.samplePeak = ToDb(std::max(samplePeak_, slicePeak_));
    f.truePeak = ToDb(std::max(truePeak_, sliceTruePeak_));
    f.fullScaleSamples = fullScale_ + sliceFullScale_;

    const std::vector<double> momentary = BlockPowers(sliceEnergies_, kMomentarySlices);
    const std::vector<double> integrated = Gated(momentary, kIntegratedRelativeGate);
    if (!integrated.empty()) {
        double sum = 0;
        for (double p : integrated) sum += p;
        f.integrated = LoudnessOfPower(sum / double(integrated.size()));
    }
    for (double p : momentary) f.maxMomentary = std::max(f.maxMomentary, LoudnessOfPower(p));

    const std::vector<double> shortTerm = BlockPowers(sliceEnergies_, kShortTermSlices);
    for (double p : shortTerm) f.maxShortTerm = std::max(f.maxShortTerm, LoudnessOfPower(p));
    std::vector<double> ranged = Gated(shortTerm, kRangeRelativeGate);
    if (ranged.size() >= 2) {
        // The spread between the 10th and the 95th percentile, by the
        // nearest rank as EBU Tech 3342 describes it.
        std::sort(ranged.begin(), ranged.end());
        auto percentile = [&](double q) {
            const size_t at = std::min(ranged.size() - 1, size_t(std::lround(q * double(ranged.size() - 1))));
            return LoudnessOfPower(ranged[at]);
        };
        f.range = percentile(0.95) - percentile(0.10);
    }
    return f;
}

}  // namespace loudness
