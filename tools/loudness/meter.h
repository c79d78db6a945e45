// A loudness meter for stereo sound, after ITU-R BS.1770-4 and EBU R128:
// K-weighted power over 400 ms blocks that start every 100 ms, gated at
// -70 LUFS and then 10 LU below the mean (integrated loudness); 3 s
// short-term loudness gated 20 LU below its mean for the loudness range;
// the true peak from the signal oversampled four times. Checked against
// ffmpeg's ebur128 filter (see README.md, Sound). The game and the tests
// both use it, so one meter speaks for every figure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loudness {

// What the meter has seen so far. Levels below the meter's floor, and
// figures of a sound too short to have any, are kNoLevel.
inline constexpr double kNoLevel = -200.0;

struct Figures {
    double seconds = 0;
    double integrated = kNoLevel;    // LUFS
    double range = 0;                // LU
    double truePeak = kNoLevel;      // dBTP
    double samplePeak = kNoLevel;    // dBFS
    double maxMomentary = kNoLevel;  // LUFS, the loudest 400 ms
    double maxShortTerm = kNoLevel;  // LUFS, the loudest 3 s
    long fullScaleSamples = 0;       // samples at (or beyond) full scale
};

// The levels of one 100 ms slice, for plots: the momentary (400 ms) and
// short-term (3 s) loudness ending with it, and its own peaks.
struct Slice {
    float momentary = float(kNoLevel);
    float shortTerm = float(kNoLevel);
    float samplePeak = float(kNoLevel);  // dBFS
    float truePeak = float(kNoLevel);    // dBTP
    int fullScaleSamples = 0;
};

class Meter {
public:
    explicit Meter(int rate);

    // Interleaved left, right. Float samples are at full scale at +-1; 16-bit
    // ones at 32767 and -32768 (a capture clipped there).
    void Add(const float* frames, size_t count);
    void Add(const int16_t* frames, size_t count);

    Figures Result() const;
    const std::vector<Slice>& Slices() const { return slices_; }
    int Rate() const { return rate_; }

private:
    struct Biquad {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;  // transposed direct form II
        double Run(double x);
    };
    struct Channel {
        Biquad shelf, highPass;  // the K-weighting: a high shelf, then a high pass
        float history[12] = {};  // the oversampler's last inputs, newest last
    };

    void AddFrame(float left, float right, bool fullScaleLeft, bool fullScaleRight);
    double TruePeakOf(Channel& c, float x);
    void CloseSlice();

    int rate_;
    int sliceFrames_;
    Channel channels_[2];
    double sliceEnergy_ = 0;  // the K-weighted power summed over both channels
    int sliceFill_ = 0;
    float slicePeak_ = 0, sliceTruePeak_ = 0;
    int sliceFullScale_ = 0;
    std::vector<double> sliceEnergies_;  // mean power of each whole slice
    std::vector<Slice> slices_;
    float samplePeak_ = 0, truePeak_ = 0;
    long fullScale_ = 0;
    long frames_ = 0;
};

// Loudness (LUFS) of a mean K-weighted power summed over the channels.
double LoudnessOfPower(double power);

}  // namespace loudness
