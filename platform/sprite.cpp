// Our rasteriser: a textured quad as two screen-space triangles, drawn
// with Direct3D's rules so that pictures come out as the game was drawn:
//  - the top-left fill convention on the triangles' edges, tested at pixel
//    centres, which lie half a pixel into each pixel (so a mirrored or
//    rotated picture shows its texels exactly where an upright one would,
//    instead of one screen pixel off and sampled on texel boundaries);
//  - texture coordinates interpolated across the quad, the nearest texel
//    (the texel containing the sample) or bilinear sampling of the four
//    texels around it, wrapping inside the 256x256 slot;
//  - the tint modulating the texel's colour and alpha;
//  - normal alpha blending, additive (one/one) or darkening
//    (zero/one-minus-source-colour).
// Every quad is drawn a row at a time: the row's tinted texels are laid out
// in a line, which is then blended in one pass (platform/blend_line.h), or
// simply copied where it is opaque. Unrotated quads, nearly every call, read
// and tint each texel once and share one line among the screen rows that
// show the same texel row; rotated quads find the covered stretch of each
// row and step their texel coordinates along it. Both give exactly the
// pixels that testing and sampling every pixel on its own would, and so a
// quad drawn with only the pixels inside a clip rectangle changed (as the
// frame's partial redraw draws it, platform/redraw.h) gives there exactly
// the pixels it gives unclipped.
#include "platform/sprite.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "platform/blend_line.h"
#include "platform/graphics.h"
#include "platform/redraw.h"

namespace {

constexpr int kTexMask = kTextureSize - 1;

struct Tint {
    uint32_t a, r, g, b;
};

inline Tint TintOf(uint32_t colour) {
    return {colour >> 24, (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
}

using Mode = BlendMode;

inline Mode ModeOf(int blend) {
    if (blend == kBlendAdd) return Mode::Add;
    if (blend == kBlendDarken) return Mode::Darken;
    return Mode::Normal;
}

// A texel modulated by the tint, as a line word of the blend mode; a
// transparent texel (the word 0) leaves the pixel. Untinted normal drawing,
// most of every frame, takes the texel as it is (x * 255 / 255 is x).
template <Mode M>
inline uint32_t TintedWord(uint32_t texel, const Tint& t) {
    // In normal blending the transparent texel tints to the leave word by
    // itself (0 times anything is 0), so there it takes no test.
    if (M != Mode::Normal && texel == 0) return kLeaveWord<M>;
    if (M == Mode::Normal && (t.a & t.r & t.g & t.b) == 255) return texel;
    return LineWord<M>(Mul255(texel >> 24, t.a), Mul255((texel >> 16) & 0xFF, t.r), Mul255((texel >> 8) & 0xFF, t.g),
                       Mul255(texel & 0xFF, t.b));
}

// What normal blending of a line comes down to: the words simply taken
// (every one opaque: (s 255 + d 0 + 255) / 256 is s), taken or left (each
// opaque or fully transparent: the game's colour-keyed pictures), one word
// blended over the whole line (a filled rectangle, a fade), or blended word
// by word.
enum class LineKind { Blended, CutOut, Opaque, OneWord };

// The tinted texels of one screen row, in screen columns first..last (with
// room for FillRun to write past the last).
struct Line {
    uint32_t words[kScreenWidth + kFillRunSlack];
    int first = 0, last = -1;
    LineKind kind = LineKind::Blended;
};

// What blending a line of these words comes down to (the words of the line,
// or the distinct words it is laid out from); oneWord: every word of the
// line is the same.
template <Mode M>
LineKind KindOf(const uint32_t* words, int count, bool oneWord) {
    if (M != Mode::Normal) return LineKind::Blended;
    switch (Classify(words, count)) {
        case LineAlphas::Opaque: return LineKind::Opaque;
        case LineAlphas::OpaqueOrClear: return LineKind::CutOut;
        case LineAlphas::Mixed: break;
    }
    return oneWord ? LineKind::OneWord : LineKind::Blended;
}

// Leaves out the transparent ends of the line and sees what blending it
// comes down to.
template <Mode M>
void Finish(Line& line) {
    while (line.first <= line.last && line.words[line.first] == kLeaveWord<M>) ++line.first;
    while (line.last >= line.first && line.words[line.last] == kLeaveWord<M>) --line.last;
    if (line.first <= line.last) line.kind = KindOf<M>(line.words + line.first, line.last - line.first + 1, false);
}

// The line onto `rows` rows of the frame from `row` on, which all show it.
template <Mode M>
inline void DrawLines(uint32_t* row, int rows, const Line& line) {
    if (line.first > line.last) return;
    uint32_t* to = row + line.first;
    const uint32_t* from = line.words + line.first;
    const int count = line.last - line.first + 1;
    switch (line.kind) {
        case LineKind::Opaque:
            for (int r = 0; r < rows; ++r) std::memcpy(to + r * kScreenWidth, from, sizeof(uint32_t) * count);
            break;
        case LineKind::CutOut: CutOutLines(to, kScreenWidth, rows, from, count); break;
        case LineKind::OneWord: BlendOneWordLines(to, kScreenWidth, rows, *from, count); break;
        case LineKind::Blended: BlendLines<M>(to, kScreenWidth, rows, from, count); break;
    }
}

template <Mode M>
inline void DrawLine(uint32_t* row, const Line& line) {
    DrawLines<M>(row, 1, line);
}

// floor() as an int, inline: without SSE4.1 std::floor is a library call,
// and rotated quads take one per pixel. Exact for every value an int holds.
inline int FloorToInt(double v) {
    const int i = static_cast<int>(v);  // toward zero
    return i - (i > v);
}

// Bilinear sample at texel-space coordinates (u, v), texel centres at +0.5.
inline uint32_t SampleBilinear(const uint32_t* tex, double u, double v) {
    const double tu = u - 0.5, tv = v - 0.5;
    const int x0 = FloorToInt(tu), y0 = FloorToInt(tv);
    const double fu = x0, fv = y0;
    const uint32_t wx = static_cast<uint32_t>((tu - fu) * 256.0);
    const uint32_t wy = static_cast<uint32_t>((tv - fv) * 256.0);
    const uint32_t t00 = tex[(y0 & kTexMask) * kTextureSize + (x0 & kTexMask)];
    const uint32_t t10 = tex[(y0 & kTexMask) * kTextureSize + ((x0 + 1) & kTexMask)];
    const uint32_t t01 = tex[((y0 + 1) & kTexMask) * kTextureSize + (x0 & kTexMask)];
    const uint32_t t11 = tex[((y0 + 1) & kTexMask) * kTextureSize + ((x0 + 1) & kTexMask)];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c00 = (t00 >> shift) & 0xFF, c10 = (t10 >> shift) & 0xFF;
        const uint32_t c01 = (t01 >> shift) & 0xFF, c11 = (t11 >> shift) & 0xFF;
        const uint32_t top = c00 * (256 - wx) + c10 * wx;
        const uint32_t bottom = c01 * (256 - wx) + c11 * wx;
        const uint32_t c = (top * (256 - wy) + bottom * wy + (1u << 15)) >> 16;
        out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
}

struct Quad {
    double x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

// Pixel p has its centre at p + 0.5; with the top-left rule the covered
// pixels of [lo, hi) are ceil(lo - 0.5) .. ceil(hi - 0.5) - 1. Clipped to
// 0 .. limit - 1 before any conversion, so far-off corners are safe.
inline void CoveredSpan(double lo, double hi, int limit, int* first, int* last) {
    *first = static_cast<int>(std::clamp(std::ceil(lo - 0.5), 0.0, double(limit)));
    *last = static_cast<int>(std::clamp(std::ceil(hi - 0.5), 0.0, double(limit))) - 1;
}

inline double Centre(int p) { return p + 0.5; }

// The pixels a call may change: the rectangle clip, as inclusive bounds.
struct Clip {
    int x0, y0, x1, y1;
};

inline Clip ClipOf(const FrameRect& r) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    return {x0, y0, std::min(r.x + r.width, kScreenWidth) - 1, std::min(r.y + r.height, kScreenHeight) - 1};
}

// Narrows a stretch of covered pixels to the clip's; first > last when
// nothing of it is left.
inline void ClipSpan(int lo, int hi, int* first, int* last) {
    *first = std::max(*first, lo);
    *last = std::min(*last, hi);
}

// Screen columns first..last that all sample texel column `column`.
struct TexelRun {
    int column, first, last;
};

// The width in pixels that every run but the first and the last has, when
// they all have the same one; 0 when they do not, or there are none.
inline int EvenRunWidth(const TexelRun* runs, int count) {
    if (count < 3) return 0;
    const int width = runs[1].last - runs[1].first + 1;
    for (int i = 2; i + 1 < count; ++i)
        if (runs[i].last - runs[i].first + 1 != width) return 0;
    return width;
}

// Runs first..last of a row laid out in the line, a word to each pixel of
// its run. Where the runs between the ends are all two or four pixels wide
// (a texel at scale 1 or 2), four of them are laid out at once, each word
// spread over its pixels in registers; the rest one run at a time.
inline void LayOutRuns(uint32_t* words, const TexelRun* runs, const uint32_t* runWords, int first, int last,
                       int evenWidth) {
    int i = first;
    FillRun(words + runs[i].first, runWords[i], runs[i].last - runs[i].first + 1);
    ++i;
#if defined(__SSE2__)
    // Runs 1 .. count - 2 share the width; four at a time up to the last.
    if (evenWidth == 2) {
        for (; i + 4 <= last; i += 4) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(runWords + i));
            __m128i* to = reinterpret_cast<__m128i*>(words + runs[i].first);
            _mm_storeu_si128(to, _mm_unpacklo_epi32(w, w));
            _mm_storeu_si128(to + 1, _mm_unpackhi_epi32(w, w));
        }
    } else if (evenWidth == 4) {
        for (; i + 4 <= last; i += 4) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(runWords + i));
            __m128i* to = reinterpret_cast<__m128i*>(words + runs[i].first);
            _mm_storeu_si128(to, _mm_shuffle_epi32(w, 0x00));
            _mm_storeu_si128(to + 1, _mm_shuffle_epi32(w, 0x55));
            _mm_storeu_si128(to + 2, _mm_shuffle_epi32(w, 0xAA));
            _mm_storeu_si128(to + 3, _mm_shuffle_epi32(w, 0xFF));
        }
    }
#else
    (void)evenWidth;
#endif
    for (; i <= last; ++i) FillRun(words + runs[i].first, runWords[i], runs[i].last - runs[i].first + 1);
}

// TintedWord over consecutive texels (in place too): each channel
// multiplied by the tint's, (x y + 255) / 256, four texels at a time, then
// made the blend mode's line word; a transparent texel leaves the pixel.
template <Mode M>
inline void TintWords(uint32_t* to, const uint32_t* texels, int count, const Tint& t) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The channels in the order a word holds them in memory: blue first.
    const __m128i tint = _mm_setr_epi16(static_cast<short>(t.b), static_cast<short>(t.g), static_cast<short>(t.r),
                                        static_cast<short>(t.a), static_cast<short>(t.b), static_cast<short>(t.g),
                                        static_cast<short>(t.r), static_cast<short>(t.a));
    for (; i + 4 <= count; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(w, zero), tint), c255), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(w, zero), tint), c255), 8);
        __m128i out = _mm_packus_epi16(lo, hi);
        if constexpr (M != Mode::Normal) {
            const __m128i clear = _mm_cmpeq_epi32(w, zero);  // the leave word instead
            if constexpr (M == Mode::Add) out = _mm_andnot_si128(clear, _mm_or_si128(out, alpha));
            else out = _mm_or_si128(clear, _mm_andnot_si128(out, _mm_set1_epi32(0x00FFFFFF)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
    }
#endif
    for (; i < count; ++i) to[i] = TintedWord<M>(texels[i], t);
}

inline void TintLine(uint32_t* to, const uint32_t* texels, int count, const Tint& t) {
    TintWords<Mode::Normal>(to, texels, count, t);
}

#if defined(QUORVATH_AVX2_KERNELS)
// TexelIndices' arithmetic four pixels at a time: the same IEEE operations
// (a multiplication and an addition, never fused), the same floor, and the
// clamp and the wrap on whole registers.
QUORVATH_AVX2 int TexelIndicesAvx2(int* out, int first, int count, int origin, double corner, double step, int lo,
                                   int hi) {
    const __m256d o = _mm256_set1_pd(origin), c = _mm256_set1_pd(corner), s = _mm256_set1_pd(step);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m128i low = _mm_set1_epi32(lo), high = _mm_set1_epi32(hi), mask = _mm_set1_epi32(kTexMask);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_add_epi32(_mm_set1_epi32(first + i), _mm_setr_epi32(0, 1, 2, 3));
        const __m256d centre = _mm256_add_pd(_mm256_cvtepi32_pd(p), half);
        const __m256d v = _mm256_add_pd(o, _mm256_mul_pd(_mm256_sub_pd(centre, c), s));
        const __m128i toward = _mm256_cvttpd_epi32(v);
        // Minus one where that lies above v: the 64-bit masks narrowed to 32.
        const __m256d above = _mm256_cmp_pd(_mm256_cvtepi32_pd(toward), v, _CMP_GT_OQ);
        const __m128i narrowed = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(above), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
        const __m128i floors = _mm_add_epi32(toward, narrowed);
        const __m128i kept = _mm_min_epi32(_mm_max_epi32(floors, low), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(kept, mask));
    }
    return i;
}
#endif

// The texel column (or row) that each of count pixels from `first` shows:
// FloorToInt(origin + (Centre(p) - corner) * step), kept inside lo..hi and
// wrapped into the slot. The same double arithmetic, four or two pixels at
// a time where AVX2 or SSE2 is there (the pixels are covered ones, so every
// value lies near lo..hi, well inside an int). A rectangle one texel across
// (a filled rectangle, a fade) shows that texel everywhere.
void TexelIndices(int* out, int first, int count, int origin, double corner, double step, int lo, int hi) {
    if (lo == hi) {
        std::fill_n(out, count, lo & kTexMask);
        return;
    }
    int i = 0;
#if defined(QUORVATH_AVX2_KERNELS)
    if (CpuHasAvx2()) i = TexelIndicesAvx2(out, first, count, origin, corner, step, lo, hi);
#endif
    const int vectorDone = i;
#if defined(__SSE2__)
    const __m128d o = _mm_set1_pd(origin), c = _mm_set1_pd(corner), s = _mm_set1_pd(step), half = _mm_set1_pd(0.5);
    for (; i + 2 <= count; i += 2) {
        const __m128d centre = _mm_add_pd(_mm_cvtepi32_pd(_mm_setr_epi32(first + i, first + i + 1, 0, 0)), half);
        const __m128d v = _mm_add_pd(o, _mm_mul_pd(_mm_sub_pd(centre, c), s));
        const __m128i toward = _mm_cvttpd_epi32(v);  // toward zero, in the low two lanes
        // Minus one where that lies above v: the 64-bit masks' low halves.
        const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(toward), v));
        const __m128i floors = _mm_add_epi32(toward, _mm_shuffle_epi32(above, _MM_SHUFFLE(3, 3, 2, 0)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), floors);
    }
#endif
    for (; i < count; ++i) out[i] = FloorToInt(origin + (Centre(first + i) - corner) * step);
    for (i = vectorDone; i < count; ++i) out[i] = std::clamp(out[i], lo, hi) & kTexMask;
}

template <Mode M>
void DrawAxisAligned(const Quad& q, const uint32_t* tex, const Tint& tint, int srcX, int srcY, int srcW,
                     int srcH, bool bilinear, const Clip& clip) {
    const double left = std::min(q.x[0], q.x[1]), right = std::max(q.x[0], q.x[1]);
    const double top = std::min(q.y[0], q.y[3]), bottom = std::max(q.y[0], q.y[3]);
    int x0, x1, y0, y1;
    CoveredSpan(left, right, kScreenWidth, &x0, &x1);
    CoveredSpan(top, bottom, kScreenHeight, &y0, &y1);
    ClipSpan(clip.x0, clip.x1, &x0, &x1);
    ClipSpan(clip.y0, clip.y1, &y0, &y1);
    if (x0 > x1 || y0 > y1) return;

    // Texture coordinate at each covered column and row, measured from the
    // quad's top-left vertex, so a mirrored quad runs its texels backwards.
    const double du = srcW / (q.x[1] - q.x[0]);
    const double dv = srcH / (q.y[3] - q.y[0]);
    uint32_t* fb = Framebuffer();
    Line line;

    if (bilinear) {
        for (int py = y0; py <= y1; ++py) {
            const double v = srcY + (Centre(py) - q.y[0]) * dv;
            for (int px = x0; px <= x1; ++px) {
                const uint32_t texel = SampleBilinear(tex, srcX + (Centre(px) - q.x[0]) * du, v);
                line.words[px] = TintedWord<M>(texel, tint);
            }
            line.first = x0;
            line.last = x1;
            Finish<M>(line);
            DrawLine<M>(fb + py * kScreenWidth, line);
        }
        return;
    }
    // Neighbouring screen columns that show the same texel column form a run
    // (a texel is two or more pixels wide), and neighbouring rows that show
    // the same texel row share its line: each texel is read and tinted once.
    int columns[kScreenWidth], rows[kScreenHeight];
    TexelIndices(columns, x0, x1 - x0 + 1, srcX, q.x[0], du, srcX, srcX + srcW - 1);
    TexelIndices(rows, y0, y1 - y0 + 1, srcY, q.y[0], dv, srcY, srcY + srcH - 1);
    TexelRun runs[kScreenWidth];
    int runCount = 0;
    for (int px = x0; px <= x1; ++px) {
        const int column = columns[px - x0];
        if (runCount > 0 && runs[runCount - 1].column == column) {
            ++runs[runCount - 1].last;
        } else {
            runs[runCount++] = {column, px, px};
        }
    }
    // Mostly each run shows the next texel column: then the untinted
    // texels of a row are the run's words as they lie. And mostly every run
    // but the two at the ends is as wide as the next (the scale is whole).
    bool consecutive = true;
    for (int i = 1; i < runCount; ++i) consecutive &= runs[i].column == runs[0].column + i;
    const int evenWidth = EvenRunWidth(runs, runCount);
    const bool untinted = M == Mode::Normal && (tint.a & tint.r & tint.g & tint.b) == 255;
    uint32_t tinted[kScreenWidth];
    const uint32_t* runWords = tinted;  // the row's word for each run
    int texelRow = -1;
    for (int py = y0; py <= y1; ++py) {
        const int rowOfTexels = rows[py - y0];
        if (rowOfTexels != texelRow) {
            texelRow = rowOfTexels;
            const uint32_t* texels = tex + texelRow * kTextureSize;
            if (untinted && consecutive) {
                runWords = texels + runs[0].column;  // the texels as they lie
            } else if (M == Mode::Normal && consecutive) {
                TintLine(tinted, texels + runs[0].column, runCount, tint);
            } else {
                for (int i = 0; i < runCount; ++i) tinted[i] = TintedWord<M>(texels[runs[i].column], tint);
            }
            // The line's transparent ends are whole runs, and what its
            // blending comes down to is seen in its runs' words: both are
            // found before the line is laid out, a word to a run.
            int first = 0, last = runCount - 1;
            while (first <= last && runWords[first] == kLeaveWord<M>) ++first;
            while (last >= first && runWords[last] == kLeaveWord<M>) --last;
            line.first = 0;
            line.last = -1;
            if (first <= last) {
                LayOutRuns(line.words, runs, runWords, first, last, evenWidth);
                line.first = runs[first].first;
                line.last = runs[last].last;
                line.kind = KindOf<M>(runWords + first, last - first + 1, first == last);
            }
        }
        // The rows below that show the same texel row take the same line.
        int rowsOfLine = 1;
        while (py + rowsOfLine <= y1 && rows[py + rowsOfLine - y0] == texelRow) ++rowsOfLine;
        DrawLines<M>(fb + py * kScreenWidth, rowsOfLine, line);
        py += rowsOfLine - 1;
    }
}

// Edge function of the directed edge a -> b at p; with the triangle wound so
// that its area is positive, the inside is where every edge function is >= 0.
inline double Edge(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// Top edges (horizontal, inside below) and left edges own the pixel centres
// that lie exactly on them.
inline bool OwnsBoundary(double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    return (dy == 0 && dx > 0) || dy < 0;
}

// One edge of a triangle as the pixel test sees it: a pixel centre passes
// when the edge function is positive there, or zero on an edge that owns
// its boundary.
struct EdgeTest {
    double ax, ay, bx, by;
    bool owns;
};

inline bool Passes(const EdgeTest& e, double sx, double sy) {
    const double value = Edge(e.ax, e.ay, e.bx, e.by, sx, sy);
    return value > 0 || (value == 0 && e.owns);
}

// Along a row the edge function, rounding and all, only ever falls or only
// ever rises as x grows (each operation in it is monotonic in x), so the
// pixels that pass one edge are one unbroken stretch of the row: a leading
// one when the edge runs downwards, a trailing one when it runs upwards.
// Narrows first..last to that stretch, exactly as testing every pixel
// would: from the pixel where the edge crosses the row, the tests step to
// the last pixel that passes (or the first), a step or two at most.
// first > last when no pixel passes.
void NarrowToEdge(const EdgeTest& e, double sy, int* first, int* last) {
    if (*first > *last) return;
    const double dy = e.by - e.ay;
    if (dy == 0) {  // the same for the whole row
        if (!Passes(e, Centre(*first), sy)) *last = *first - 1;
        return;
    }
    const double crossing = e.ax + (e.bx - e.ax) * (sy - e.ay) / dy;
    // The last pixel whose centre lies before the crossing, within the row.
    int guess = FloorToInt(std::clamp(crossing - 0.5, *first - 1.0, *last + 0.0));
    if (dy > 0) {  // the pixels up to the crossing pass
        while (guess >= *first && !Passes(e, Centre(guess), sy)) --guess;
        while (guess < *last && Passes(e, Centre(guess + 1), sy)) ++guess;
        *last = guess;
    } else {  // the pixels from the crossing on pass
        ++guess;
        while (guess <= *last && !Passes(e, Centre(guess), sy)) ++guess;
        while (guess > *first && Passes(e, Centre(guess - 1), sy)) --guess;
        *first = guess;
    }
}

// The quad is the texel rectangle under one affine map; this is its
// inverse: which texel coordinates a screen point shows.
struct InverseMap {
    double x0, y0;  // the quad's top-left corner
    double ux, uy, vx, vy, det;
    int srcX, srcY, srcW, srcH;
};

inline void TexelCoordinates(const InverseMap& m, double sx, double sy, double* u, double* v) {
    const double rx = sx - m.x0, ry = sy - m.y0;
    const double a = (rx * m.vy - ry * m.vx) / m.det;
    const double b = (m.ux * ry - m.uy * rx) / m.det;
    *u = m.srcX + a * m.srcW;
    *v = m.srcY + b * m.srcH;
}

// The texel containing the sample, kept inside the texel rectangle.
inline void NearestTexel(const InverseMap& m, double sx, double sy, int* iu, int* iv) {
    double u, v;
    TexelCoordinates(m, sx, sy, &u, &v);
    *iu = std::clamp(FloorToInt(u), m.srcX, m.srcX + m.srcW - 1);
    *iv = std::clamp(FloorToInt(v), m.srcY, m.srcY + m.srcH - 1);
}

// Along a row the texel coordinates grow by the same step from pixel to
// pixel, so they are stepped instead of computed afresh with two divisions.
// A stepped coordinate differs from the one computed at the pixel by a few
// roundings at most; this bounds that difference with room to spare (the
// roundings of the map, scaled by how slanted the quad is, and of up to a
// screen's width of steps). A stepped coordinate at least this far from
// every texel boundary lies in the same texel as the computed one; nearer,
// the pixel is computed afresh. So every pixel shows the texel it would
// show on its own, to the bit.
double SteppingSlack(const InverseMap& m) {
    const double extent = std::fabs(m.ux) + std::fabs(m.uy) + std::fabs(m.vx) + std::fabs(m.vy) + 2;
    const double reach = std::fabs(double(m.srcX)) + std::fabs(double(m.srcY)) + m.srcW + m.srcH + 1;
    return 1024 * DBL_EPSILON * kScreenWidth * reach * std::max(1.0, extent * extent / std::fabs(m.det));
}

// Texel coordinates this large are computed afresh at every pixel instead
// of stepped in fixed point; no picture comes near.
constexpr double kFixedRange = 1 << 30;

// Whether coordinate w, known to within slack, lies clear of the integers.
inline bool ClearOfBoundaries(double w, double slack) {
    const double f = w - FloorToInt(w);
    return f > slack && f < 1 - slack;
}

// Texel coordinates along a row in 32.32 fixed point, with their steps,
// the slack and the clear range (see DrawTriangle), and the texel rectangle.
struct FixedSteps {
    int64_t u, v, du, dv;
    uint32_t slack, clear;
    int uFirst, vFirst;
    unsigned uSpan, vSpan;  // the texel rectangle: uFirst .. uFirst + uSpan, likewise v
};

// Lays out the texels of pixels px..last of the row from the stepped
// coordinates, up to the first pixel whose coordinates lie too near a
// texel's edge to be trusted (or outside the texel rectangle); returns that
// pixel (last + 1 when there is none). The steps themselves are left where
// they were.
// Kept out of line: on its own the loop keeps all it needs in registers.
[[gnu::noinline]] int StepTexels(const FixedSteps& steps, const uint32_t* tex, uint32_t* words, int px, int last) {
    int64_t u = steps.u, v = steps.v;
    const int64_t du = steps.du, dv = steps.dv;
    const uint32_t slack = steps.slack, clear = steps.clear;
    for (; px <= last; ++px, u += du, v += dv) {
        if (static_cast<uint32_t>(u) - slack >= clear || static_cast<uint32_t>(v) - slack >= clear) break;
        const int iu = static_cast<int>(u >> 32), iv = static_cast<int>(v >> 32);
        // Outside the texel rectangle (rounding at the quad's edge) the caller clamps.
        if (static_cast<unsigned>(iu - steps.uFirst) > steps.uSpan || static_cast<unsigned>(iv - steps.vFirst) > steps.vSpan)
            break;
        words[px] = tex[(iv & kTexMask) * kTextureSize + (iu & kTexMask)];
    }
    return px;
}

template <Mode M>
void DrawTriangle(const double* tx, const double* ty, const Quad& q, const uint32_t* tex, const Tint& tint,
                  int srcX, int srcY, int srcW, int srcH, bool bilinear, const Clip& clip) {
    double ax = tx[0], ay = ty[0], bx = tx[1], by = ty[1], cx = tx[2], cy = ty[2];
    double area = Edge(ax, ay, bx, by, cx, cy);
    if (area == 0) return;
    if (area < 0) {
        std::swap(bx, cx);
        std::swap(by, cy);
    }
    const EdgeTest edges[3] = {{ax, ay, bx, by, OwnsBoundary(ax, ay, bx, by)},
                               {bx, by, cx, cy, OwnsBoundary(bx, by, cx, cy)},
                               {cx, cy, ax, ay, OwnsBoundary(cx, cy, ax, ay)}};

    int x0, x1, y0, y1;
    CoveredSpan(std::min({ax, bx, cx}), std::max({ax, bx, cx}) + 1, kScreenWidth, &x0, &x1);
    CoveredSpan(std::min({ay, by, cy}), std::max({ay, by, cy}) + 1, kScreenHeight, &y0, &y1);
    // The edge tests narrow each row within the clip's columns, which
    // leaves the pixels that pass inside it.
    ClipSpan(clip.x0, clip.x1, &x0, &x1);
    ClipSpan(clip.y0, clip.y1, &y0, &y1);

    InverseMap m{q.x[0], q.y[0], q.x[1] - q.x[0], q.y[1] - q.y[0], q.x[3] - q.x[0], q.y[3] - q.y[0], 0,
                 srcX, srcY, srcW, srcH};
    m.det = m.ux * m.vy - m.uy * m.vx;
    if (m.det == 0) return;
    const double du = m.vy / m.det * srcW, dv = -m.uy / m.det * srcH;  // per pixel along a row
    const double slack = SteppingSlack(m);
    const double sampleSlack = slack * 256;  // bilinear weights come in 256ths of a texel
    // The same in 32.32 fixed point, with the roundings of the steps (half a
    // unit each, over a screen's width of them) added to the slack; a
    // stepped fraction f is clear of the texel's edges when
    // slack <= f < 2^32 - slack, that is f - slack < 2^32 - 2 slack.
    const bool stepsFit = std::fabs(du) < kFixedRange && std::fabs(dv) < kFixedRange;
    const int64_t fixedDu = stepsFit ? std::llround(du * 4294967296.0) : 0;
    const int64_t fixedDv = stepsFit ? std::llround(dv * 4294967296.0) : 0;
    const double slackUnits = std::ceil(slack * 4294967296.0) + kScreenWidth + 2;
    const uint32_t fixedSlack = slackUnits < 1073741824.0 ? static_cast<uint32_t>(slackUnits) : 1073741824u;
    const uint32_t fixedClear = static_cast<uint32_t>(4294967296.0 - 2.0 * fixedSlack);
    // Untinted normal drawing takes the texels as they are (see TintedWord).
    const bool untinted = M == Mode::Normal && (tint.a & tint.r & tint.g & tint.b) == 255;
    uint32_t* fb = Framebuffer();
    Line line;

    for (int py = y0; py <= y1; ++py) {
        const double sy = Centre(py);
        int first = x0, last = x1;
        for (const EdgeTest& e : edges) NarrowToEdge(e, sy, &first, &last);
        if (first > last) continue;
        uint32_t* row = fb + py * kScreenWidth;
        double u0, v0;
        TexelCoordinates(m, Centre(first), sy, &u0, &v0);
        if (bilinear) {
            double u = u0, v = v0;
            for (int px = first; px <= last; ++px, u += du, v += dv) {
                double su = u, sv = v;
                if (!ClearOfBoundaries((u - 0.5) * 256, sampleSlack) || !ClearOfBoundaries((v - 0.5) * 256, sampleSlack))
                    TexelCoordinates(m, Centre(px), sy, &su, &sv);
                line.words[px] = TintedWord<M>(SampleBilinear(tex, su, sv), tint);
            }
            line.first = first;
            line.last = last;
            Finish<M>(line);
            DrawLine<M>(row, line);
        } else {
            // Stepped in 32.32 fixed point: each step adds the same integer,
            // so the coordinates stay within a hair of the computed ones
            // and the texel and the distance to its edges are a shift and
            // a mask away.
            constexpr double kOne = 4294967296.0;  // 1 << 32
            const double uEnd = u0 + (last - first) * du, vEnd = v0 + (last - first) * dv;
            const bool steppable = stepsFit && fixedSlack < kOne / 4 && std::fabs(u0) < kFixedRange &&
                                   std::fabs(v0) < kFixedRange && std::fabs(uEnd) < kFixedRange &&
                                   std::fabs(vEnd) < kFixedRange;
            FixedSteps steps{steppable ? std::llround(u0 * kOne) : 0, steppable ? std::llround(v0 * kOne) : 0,
                             fixedDu, fixedDv, fixedSlack, fixedClear, srcX, srcY,
                             static_cast<unsigned>(srcW - 1), static_cast<unsigned>(srcH - 1)};
            for (int px = first; px <= last;) {
                if (steppable) {
                    const int next = StepTexels(steps, tex, line.words, px, last);
                    steps.u += (next - px) * fixedDu;
                    steps.v += (next - px) * fixedDv;
                    px = next;
                    if (px > last) break;
                }
                // Left to the rules: computed afresh and clamped.
                int iu, iv;
                NearestTexel(m, Centre(px), sy, &iu, &iv);
                line.words[px] = tex[(iv & kTexMask) * kTextureSize + (iu & kTexMask)];
                ++px;
                steps.u += fixedDu;
                steps.v += fixedDv;
            }
            // The row's texels tinted, then blended in one pass, as every
            // pixel's own would be.
            if (!untinted) TintWords<M>(line.words + first, line.words + first, last - first + 1, tint);
            line.first = first;
            line.last = last;
            Finish<M>(line);
            DrawLine<M>(row, line);
        }
    }
}

template <Mode M>
void DrawQuad(const Quad& q, bool axisAligned, const uint32_t* tex, const Tint& tint, int srcX, int srcY,
              int srcW, int srcH, bool bilinear, const Clip& clip) {
    if (axisAligned) {
        DrawAxisAligned<M>(q, tex, tint, srcX, srcY, srcW, srcH, bilinear, clip);
        return;
    }
    const double t1x[3] = {q.x[0], q.x[1], q.x[2]}, t1y[3] = {q.y[0], q.y[1], q.y[2]};
    const double t2x[3] = {q.x[0], q.x[2], q.x[3]}, t2y[3] = {q.y[0], q.y[2], q.y[3]};
    DrawTriangle<M>(t1x, t1y, q, tex, tint, srcX, srcY, srcW, srcH, bilinear, clip);
    DrawTriangle<M>(t2x, t2y, q, tex, tint, srcX, srcY, srcW, srcH, bilinear, clip);
}

// The call's corners in screen pixels, as the vertex buffer would hold
// them (floats); false when one of them is not a number, and nothing is drawn.
bool QuadOf(const SpriteCall& c, Quad* q) {
    const float cx = 2 * c.x + c.srcW * c.scaleX, cy = 2 * c.y + c.srcH * c.scaleY;
    const float hx = c.srcW * c.scaleX, hy = c.srcH * c.scaleY;
    const float dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
    if (c.angle == 0) {
        for (int i = 0; i < 4; ++i) {
            q->x[i] = cx + dx[i];
            q->y[i] = cy + dy[i];
        }
    } else {
        const float t = -c.angle, cs = std::cos(t), sn = std::sin(t);
        for (int i = 0; i < 4; ++i) {
            q->x[i] = cx + (cs * dx[i] - sn * dy[i]);
            q->y[i] = cy + (sn * dx[i] + cs * dy[i]);
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(q->x[i]) || !std::isfinite(q->y[i])) return false;
    }
    return true;
}

// Whether the call can change any pixel at all.
bool Draws(const SpriteCall& c) {
    // A fully transparent tint in normal blending leaves every pixel as it
    // is; the game draws a good many (a bar fading in starts from alpha 0).
    if (ModeOf(c.blend) == Mode::Normal && (c.colour >> 24) == 0) return false;
    return TexturePixels(c.slot) && c.srcW > 0 && c.srcH > 0 && FramePainting();
}

SpriteHook spriteHook = nullptr;

}  // namespace

void SetSpriteHook(SpriteHook hook) { spriteHook = hook; }

void DrawSprite(float x, float y, float scaleX, float scaleY, float angle, int slot, uint32_t colour,
                int srcX, int srcY, int srcW, int srcH, int blend, uint8_t filter) {
    const SpriteCall call{x, y, scaleX, scaleY, angle, slot, colour, srcX, srcY, srcW, srcH, blend, filter};
    if (spriteHook && !spriteHook(call)) return;
    if (!Draws(call) || KeepSprite(call, SpriteBox(call), TextureVersion(slot), DrawSpriteInside)) return;
    DrawSpriteInside(call, kWholeFrame);
}

void DrawSpriteInside(const SpriteCall& call, const FrameRect& clip) {
    const uint32_t* tex = TexturePixels(call.slot);
    Quad q;
    if (!tex || call.srcW <= 0 || call.srcH <= 0 || !QuadOf(call, &q)) return;
    const Clip c = ClipOf(clip);
    if (c.x0 > c.x1 || c.y0 > c.y1) return;
    const Tint tint = TintOf(call.colour);
    const bool axisAligned = call.angle == 0, bilinear = call.filter != 0;
    const int sx = call.srcX, sy = call.srcY, sw = call.srcW, sh = call.srcH;
    switch (ModeOf(call.blend)) {
        case Mode::Add: DrawQuad<Mode::Add>(q, axisAligned, tex, tint, sx, sy, sw, sh, bilinear, c); break;
        case Mode::Darken: DrawQuad<Mode::Darken>(q, axisAligned, tex, tint, sx, sy, sw, sh, bilinear, c); break;
        case Mode::Normal: DrawQuad<Mode::Normal>(q, axisAligned, tex, tint, sx, sy, sw, sh, bilinear, c); break;
    }
}

FrameRect SpriteBox(const SpriteCall& call) {
    Quad q;
    if (!Draws(call) || !QuadOf(call, &q)) return {};
    // Every covered pixel's centre lies inside the corners' bounds; a pixel
    // more on each side leaves room for any rounding.
    const double left = std::min({q.x[0], q.x[1], q.x[2], q.x[3]}), right = std::max({q.x[0], q.x[1], q.x[2], q.x[3]});
    const double top = std::min({q.y[0], q.y[1], q.y[2], q.y[3]}), bottom = std::max({q.y[0], q.y[1], q.y[2], q.y[3]});
    const int x0 = static_cast<int>(std::clamp(std::floor(left) - 1, 0.0, double(kScreenWidth)));
    const int x1 = static_cast<int>(std::clamp(std::ceil(right) + 1, 0.0, double(kScreenWidth)));
    const int y0 = static_cast<int>(std::clamp(std::floor(top) - 1, 0.0, double(kScreenHeight)));
    const int y1 = static_cast<int>(std::clamp(std::ceil(bottom) + 1, 0.0, double(kScreenHeight)));
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawCell(float x, float y, float scale, int slot, uint32_t colour, int cellX, int cellY, int width,
              int height) {
    DrawSprite(x, y, scale, scale, 0, slot, colour, cellX, cellY, width, height, kBlendNormal, 0);
}
