/*
 * Draws a recording as one image: a spectrogram above and a plot of its levels below, both on the
 * same 1200 columns, so that a moment stands at the same x in each. WritePicture takes the figures
 * and the 100 ms slices from a meter that has already been fed, while the spectrogram is computed
 * afresh from the samples. The two line up only if the meter heard exactly these frames. The
 * drawing steps paint straight into one image, so a later one covers an earlier one where they
 * overlap.
 */
#include "tools/loudness/picture.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "tools/assetgen/image.h"

namespace loudness {

namespace {

using assetgen::Image;
using assetgen::Rgb;

constexpr int kLeft = 72, kRight = 16, kColumns = 1200;
constexpr int kWidth = kLeft + kColumns + kRight;
constexpr int kSpectrumTop = 48, kSpectrumHeight = 256;
constexpr int kLevelTop = kSpectrumTop + kSpectrumHeight + 12, kLevelHeight = 240;
constexpr int kHeight = kLevelTop + kLevelHeight + 48;
constexpr double kLowestHz = 40, kHighestHz = 20000;
constexpr double kLevelFloor = -60;  // dB at the bottom of the level plot
constexpr double kSpectrumFloor = -100, kSpectrumCeiling = -10;  // dB against a full-scale sine
constexpr double kTargetLow = -20, kTargetHigh = -16;  // LUFS
// Must be a power of two for Fft. At 48 kHz a transform spans about 43 ms and its bins lie 23.4 Hz
// apart.
constexpr int kFftSize = 2048;

const Rgb kBackground{34, 32, 52}, kInk{203, 219, 252}, kGrid{69, 64, 98}, kTarget{75, 105, 47};
const Rgb kPeak{82, 75, 110}, kTruePeakInk{203, 219, 252}, kMomentary{99, 155, 255}, kShortTerm{251, 242, 54};
const Rgb kFullScale{255, 40, 40}, kCeiling{217, 87, 99};

// Dark to bright through purple, red and orange, so quiet and loud read apart.
Rgb HeatColour(double t) {
    static const Rgb kStops[] = {{0, 0, 4},      {40, 11, 84},   {101, 21, 110}, {159, 42, 99},
                                 {212, 72, 66},  {245, 125, 21}, {250, 193, 39}, {252, 255, 164}};
    constexpr int kLast = int(std::size(kStops)) - 1;
    // Eight stops leave seven gaps: 0.5 becomes 3.5, halfway from stop 3 to stop 4. At 1 the index
    // is held at 6, so that i + 1 stays inside the table.
    t = std::clamp(t, 0.0, 1.0) * kLast;
    const int i = std::min(int(t), kLast - 1);
    return assetgen::Mix(kStops[i], kStops[i + 1], int((t - i) * 255));
}

// In-place radix-2 transform, without scaling; the size must be a power of two. The first loop
// puts the elements in bit-reversed order, which lets the second join neighbouring results of
// length 1, 2, 4 and so on without another buffer.
void Fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2 * std::numbers::pi / double(len);
        const std::complex<float> step(float(std::cos(angle)), float(std::sin(angle)));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<float> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// The mean power in each bin of Hann-windowed transforms of the mono mix,
// per column, in dB against a full-scale sine.
std::vector<float> ColumnSpectra(const int16_t* frames, size_t count) {
    constexpr int kBins = kFftSize / 2;
    std::vector<double> sums(size_t(kColumns) * kBins, 0);
    std::vector<int> used(kColumns, 0);
    std::vector<float> window(kFftSize);
    double windowSum = 0;
    for (int i = 0; i < kFftSize; ++i) {
        window[i] = float(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFftSize));
        windowSum += window[i];
    }
    // Enough transforms for every column to have some, and no more than needed.
    const size_t hop = std::clamp<size_t>(count / (kColumns * 2), 32, 1024);
    std::vector<std::complex<float>> buffer(kFftSize);
    // A long recording meets the cap of 1024: at 2,880,000 frames a column covers 2400 of them and
    // so gets at least two transforms. Below 38,400 frames a column is narrower than the smallest
    // hop of 32, and some get none.
    for (size_t centre = 0; centre < count; centre += hop) {
        for (int i = 0; i < kFftSize; ++i) {
            // The window is centred on this moment, so near both ends it reaches past the sound
            // and takes zeros there.
            const long at = long(centre) + i - kFftSize / 2;
            float v = 0;
            // Dividing the sum by 65536 both averages the two sides and scales to +-1: 16384 on
            // both gives 0.5.
            if (at >= 0 && size_t(at) < count) v = (frames[2 * at] + frames[2 * at + 1]) / 65536.0f;
            buffer[i] = window[i] * v;
        }
        Fft(buffer);
        const int column = int(double(centre) / double(count) * kColumns);
        for (int b = 0; b < kBins; ++b) sums[size_t(column) * kBins + b] += std::norm(buffer[b]);
        ++used[column];
    }
    // A sine of amplitude 1 centred on a bin leaves the windowed transform with magnitude
    // windowSum / 2, here 512, so dividing by its square puts that sine at 0 dB.
    const double fullScaleSine = (windowSum / 2) * (windowSum / 2);
    std::vector<float> db(sums.size(), float(kSpectrumFloor));
    for (int c = 0; c < kColumns; ++c) {
        const int from = used[c] ? c : std::max(0, c - 1);  // a very short sound leaves gaps
        for (int b = 0; b < kBins; ++b) {
            const double power = used[from] ? sums[size_t(from) * kBins + b] / used[from] / fullScaleSine : 0;
            db[size_t(c) * kBins + b] = float(power > 0 ? 10 * std::log10(power) : kSpectrumFloor);
        }
        // Columns are filled left to right, so the copy carries the last real spectrum across a
        // gap of any length. Column 0 has one whenever count is above zero.
        if (!used[c] && c > 0) std::copy_n(&db[size_t(c - 1) * kBins], kBins, &db[size_t(c) * kBins]);
    }
    return db;
}

// Equal steps down the plot divide the frequency by equal factors: row 0 is 20000 Hz, row 128
// about 894 Hz and row 256 is 40 Hz.
double RowHz(double row) {  // row 0 at the top, kSpectrumHeight at the bottom edge
    return kLowestHz * std::pow(kHighestHz / kLowestHz, 1 - row / kSpectrumHeight);
}

void DrawSpectrogram(Image& image, const int16_t* frames, size_t count, int rate, const assetgen::HexFont& font) {
    const std::vector<float> db = ColumnSpectra(frames, count);
    constexpr int kBins = kFftSize / 2;
    const double binHz = double(rate) / kFftSize;
    for (int row = 0; row < kSpectrumHeight; ++row) {
        const int top = std::clamp(int(RowHz(row) / binHz), 1, kBins - 1);
        // A row shows the loudest bin it spans, so a thin tone is not averaged away: at 48 kHz the
        // top row takes bins 832 to 853. Starting at bin 1 leaves out the constant offset, and
        // bottom never passes top, so there is a bin to read in every row.
        const int bottom = std::clamp(int(RowHz(row + 1) / binHz), 1, top);
        for (int c = 0; c < kColumns; ++c) {
            float loudest = float(kSpectrumFloor);
            for (int b = bottom; b <= top; ++b) loudest = std::max(loudest, db[size_t(c) * kBins + b]);
            const double t = (loudest - kSpectrumFloor) / (kSpectrumCeiling - kSpectrumFloor);
            image.Put(kLeft + c, kSpectrumTop + row, HeatColour(t));
        }
    }
    struct Mark {
        double hz;
        const char* text;
    };
    for (const Mark& m : {Mark{50, "50"}, Mark{100, "100"}, Mark{200, "200"}, Mark{500, "500"}, Mark{1000, "1k"},
                          Mark{2000, "2k"}, Mark{5000, "5k"}, Mark{10000, "10k"}, Mark{20000, "20k"}}) {
        // The inverse of RowHz, so a change to either scale needs the same change in the other.
        // 100 Hz lands on row 218.
        const int y = kSpectrumTop + int(kSpectrumHeight * (1 - std::log(m.hz / kLowestHz) / std::log(kHighestHz / kLowestHz)));
        for (int x = kLeft - 6; x < kLeft; ++x) image.Put(x, y, kInk);
        assetgen::DrawText(image, kLeft - 10 - 8 * int(std::string(m.text).size()), std::min(y - 8, kSpectrumTop + kSpectrumHeight - 16),
                           m.text, kInk, font);
    }
    assetgen::DrawText(image, 4, kSpectrumTop - 18, "Hz", kInk, font);
}

// 0 dB is the top row, -60 the bottom one, and -30 lies 119 rows down. Levels outside are clamped
// to the edge, so callers that want silence left blank test against kLevelFloor first.
int LevelY(double db) {
    const double t = std::clamp(db / kLevelFloor, 0.0, 1.0);
    return kLevelTop + int(t * (kLevelHeight - 1));
}

// The slices a column covers: at least one, so a short sound fills the width.
void ColumnSlices(size_t slices, int column, size_t* from, size_t* to) {
    *from = size_t(double(column) / kColumns * double(slices));
    *to = std::max(*from + 1, size_t(double(column + 1) / kColumns * double(slices)));
    *to = std::min(*to, slices);
}

// The sample peak as a dark fill from below, the target band and the grid
// laid over it, then the true peak, the two loudness lines and the marks of
// full scale on top.
void DrawLevels(Image& image, const Meter& meter, const assetgen::HexFont& font) {
    const std::vector<Slice>& slices = meter.Slices();
    std::vector<Slice> columns(kColumns);
    for (int c = 0; c < kColumns && !slices.empty(); ++c) {
        size_t from = 0, to = 0;
        ColumnSlices(slices.size(), c, &from, &to);
        Slice& s = columns[c];
        // Maxima keep a single loud slice visible however long the recording. The full-scale sum
        // may count one slice in several neighbouring columns, which does no harm as it is only
        // tested for being above zero.
        for (size_t i = from; i < to; ++i) {
            s.samplePeak = std::max(s.samplePeak, slices[i].samplePeak);
            s.truePeak = std::max(s.truePeak, slices[i].truePeak);
            s.momentary = std::max(s.momentary, slices[i].momentary);
            s.shortTerm = std::max(s.shortTerm, slices[i].shortTerm);
            s.fullScaleSamples += slices[i].fullScaleSamples;
        }
        if (s.samplePeak > kLevelFloor)
            for (int y = LevelY(s.samplePeak); y < kLevelTop + kLevelHeight; ++y) image.Put(kLeft + c, y, kPeak);
    }
    for (int x = kLeft; x < kLeft + kColumns; ++x)
        for (int y = LevelY(kTargetHigh); y <= LevelY(kTargetLow); ++y)
            image.Put(x, y, assetgen::Mix(image.Get(x, y), kTarget, 150));
    for (int db = 0; db >= int(kLevelFloor); db -= 10) {
        const int y = LevelY(db);
        for (int x = kLeft - 6; x < kLeft + kColumns; ++x)
            if (x < kLeft || x % 4 == 0) image.Put(x, y, x < kLeft ? kInk : kGrid);
        const std::string text = std::to_string(db);
        assetgen::DrawText(image, kLeft - 10 - 8 * int(text.size()),
                           std::clamp(y - 8, kLevelTop, kLevelTop + kLevelHeight - 16), text, kInk, font);
    }
    assetgen::DrawText(image, 4, kLevelTop - 2, "dB", kInk, font);
    const int ceiling = LevelY(-1);
    for (int x = kLeft; x < kLeft + kColumns; ++x)
        if (x % 8 < 5) image.Put(x, ceiling, kCeiling);
    int lastMomentary = -1, lastShortTerm = -1;
    for (int c = 0; c < kColumns; ++c) {
        const Slice& s = columns[c];
        const int x = kLeft + c;
        if (s.truePeak > kLevelFloor) image.Put(x, LevelY(s.truePeak), kTruePeakInk);
        // Lines joined column to column, so a fall stays visible.
        auto trace = [&](float level, int* last, Rgb colour, int thickness) {
            // Too quiet to plot, or not measured yet, as short-term loudness is for the first 29
            // slices. The -1 breaks the line, so the next point starts afresh instead of joining
            // across the gap.
            if (level <= kLevelFloor) {
                *last = -1;
                return;
            }
            const int y = LevelY(level);
            // The column is filled from the previous height to this one: after row 400, a level at
            // row 420 draws 400 to 420. A thickness of 2 adds one row below.
            const int y0 = *last < 0 ? y : std::min(y, *last), y1 = *last < 0 ? y : std::max(y, *last);
            for (int yy = y0; yy <= y1 + thickness - 1; ++yy) image.Put(x, yy, colour);
            *last = y;
        };
        trace(s.momentary, &lastMomentary, kMomentary, 1);
        trace(s.shortTerm, &lastShortTerm, kShortTerm, 2);
        if (s.fullScaleSamples > 0)
            for (int y = kLevelTop; y < kLevelTop + 8; ++y) image.Put(x, y, kFullScale);
    }
}

// m:ss under the level plot, at a round step that gives at most a dozen marks.
void DrawTimeAxis(Image& image, double seconds, const assetgen::HexFont& font) {
    // The first step that fits is taken: 200 s divides into 13.3 steps of 15 s, which is too many,
    // and 6.7 of 30 s, so the marks stand every 30 s.
    double step = 1;
    for (double s : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 300.0, 600.0})
        if (seconds / s <= 12) {
            step = s;
            break;
        }
    const int bottom = kLevelTop + kLevelHeight;
    // The tiny allowance keeps a mark at the very end in spite of rounding. A length of zero draws
    // none, which also avoids dividing by it.
    for (double t = 0; t <= seconds + 1e-9 && seconds > 0; t += step) {
        const int x = kLeft + int(t / seconds * (kColumns - 1));
        for (int y = kSpectrumTop + kSpectrumHeight; y < kSpectrumTop + kSpectrumHeight + 6; ++y) image.Put(x, y, kInk);
        for (int y = bottom; y < bottom + 6; ++y) image.Put(x, y, kInk);
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", int(t) / 60, int(t) % 60);
        assetgen::DrawText(image, std::min(x - 16, kWidth - 44), bottom + 8, text, kInk, font);
    }
}

void DrawLegend(Image& image, const assetgen::HexFont& font) {
    struct Entry {
        Rgb colour;
        const char* text;
    };
    int x = kLeft;
    const int y = kHeight - 20;
    for (const Entry& e : {Entry{kPeak, "sample peak"}, Entry{kTruePeakInk, "true peak"},
                           Entry{kMomentary, "momentary (400 ms)"}, Entry{kShortTerm, "short-term (3 s)"},
                           Entry{kTarget, "-20..-16 LUFS"}, Entry{kCeiling, "-1 dBTP"}, Entry{kFullScale, "full scale"}}) {
        for (int yy = y + 4; yy < y + 12; ++yy)
            for (int xx = x; xx < x + 12; ++xx) image.Put(xx, yy, e.colour);
        x += 18 + assetgen::DrawText(image, x + 16, y, e.text, kInk, font) + 16;
    }
}

std::string Level(double db, const char* unit) {
    // kNoLevel means silence or a sound too short to measure, and would otherwise print as -200.0.
    if (db <= kNoLevel) return std::string("-inf ") + unit;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", db, unit);
    return text;
}

}  // namespace

// count is in stereo frames, so frames holds twice as many samples, left and right in turn. With
// no frames the plots stay empty but the picture is still written. The result is that of the PNG
// writer.
bool WritePicture(const std::string& path, const int16_t* frames, size_t count, const Meter& meter,
                  const std::string& title, const assetgen::HexFont& font) {
    Image image(kWidth, kHeight, kBackground);
    const Figures f = meter.Result();
    assetgen::DrawText(image, kLeft, 4, title, kInk, font);
    char range[32];
    std::snprintf(range, sizeof range, "%.1f LU", f.range);
    const std::string figures = "integrated " + Level(f.integrated, "LUFS") + "   range " + range + "   true peak " +
                                Level(f.truePeak, "dBTP") + "   sample peak " + Level(f.samplePeak, "dBFS") +
                                "   samples at full scale " + std::to_string(f.fullScaleSamples);
    assetgen::DrawText(image, kLeft, 22, figures, kInk, font);
    DrawSpectrogram(image, frames, count, meter.Rate(), font);
    DrawLevels(image, meter, font);
    DrawTimeAxis(image, f.seconds, font);
    DrawLegend(image, font);
    return assetgen::WritePng(path, image);
}

}  // namespace loudness
