// The rasteriser's inner loop: a line of tinted texels blended into a row of
// the framebuffer. Every quad is drawn a row at a time: first the row's
// tinted texels are laid out in a line, then the line is blended in one
// pass, eight pixels at a time with AVX2 where the CPU has it, four at a time
// with SSE2 (every x86-64 has it), one at a time elsewhere. All give exactly
// the same pixels (the same integer arithmetic on wider registers); only the
// rasteriser (and its tests) include this.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 kernels are compiled for AVX2 alone and taken only when the CPU
// running the game has it. Not on 64-bit Windows: there GCC does not align
// the stack for the 32- and 64-byte registers it may spill (the system keeps
// it to 16 bytes), so a spill could fault; the SSE2 kernels give the same
// pixels.
#if defined(__x86_64__) && defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#define QUORVATH_AVX2_KERNELS 1
#include <immintrin.h>
#define QUORVATH_AVX2 __attribute__((target("avx2")))
inline bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
// The fade over the whole screen is bound by its multiplications; where the
// CPU has AVX-512BW its one-word blend does them sixteen pixels at a time.
#define QUORVATH_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
inline bool CpuHasAvx512bw() {
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return has;
}
#endif

enum class BlendMode { Normal, Add, Darken };

// x * y / 255 for 0..255 channels, exact at 0 and 255.
inline uint32_t Mul255(uint32_t x, uint32_t y) { return (x * y + 255) >> 8; }

// A line holds one word per pixel, in the form its blend mode works on:
//  - Normal: the tinted texel, ARGB; alpha 0 leaves the pixel as it is;
//  - Add: opaque alpha and the tinted colour, added with saturation;
//  - Darken: alpha 0 and 255 minus each tinted colour channel, multiplied in.
// kLeaveWord leaves the pixel as it is (a transparent texel).
template <BlendMode M>
inline constexpr uint32_t kLeaveWord = M == BlendMode::Darken ? 0xFFFFFFFFu : 0u;

template <BlendMode M>
inline uint32_t LineWord(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    if constexpr (M == BlendMode::Normal) return (a << 24) | (r << 16) | (g << 8) | b;
    else if constexpr (M == BlendMode::Add) return 0xFF000000u | (r << 16) | (g << 8) | b;
    else return ((255 - r) << 16) | ((255 - g) << 8) | (255 - b);
}

// One pixel: normal blending (s a + d (255 - a) + 255) / 256, additive
// min(255, d + s), darkening d (255 - s) / 255; a drawn pixel is opaque.
template <BlendMode M>
inline uint32_t BlendWord(uint32_t dst, uint32_t word) {
    const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF;
    const uint32_t sr = (word >> 16) & 0xFF, sg = (word >> 8) & 0xFF, sb = word & 0xFF;
    uint32_t r, g, b;
    if constexpr (M == BlendMode::Normal) {
        const uint32_t a = word >> 24, ia = 255 - a;
        if (a == 0) return dst;
        r = (sr * a + dr * ia + 255) >> 8;
        g = (sg * a + dg * ia + 255) >> 8;
        b = (sb * a + db * ia + 255) >> 8;
    } else if constexpr (M == BlendMode::Add) {
        if (word == kLeaveWord<M>) return dst;
        r = std::min<uint32_t>(255, dr + sr);
        g = std::min<uint32_t>(255, dg + sg);
        b = std::min<uint32_t>(255, db + sb);
    } else {
        if (word == kLeaveWord<M>) return dst;
        r = Mul255(dr, sr);
        g = Mul255(dg, sg);
        b = Mul255(db, sb);
    }
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

template <BlendMode M>
inline void BlendLinePortable(uint32_t* dst, const uint32_t* line, int count) {
    for (int i = 0; i < count; ++i) dst[i] = BlendWord<M>(dst[i], line[i]);
}

#if defined(__SSE2__)
// The same arithmetic on 16-bit lanes, two pixels to a register half. Every
// sum fits: s a + d (255 - a) + 255 is at most 255 * 255 + 255.
template <BlendMode M>
inline void BlendLineSse2(uint32_t* dst, const uint32_t* line, int count) {
    const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i out;
        if constexpr (M == BlendMode::Add) {
            out = _mm_adds_epu8(d, s);  // the line's alpha is 255 or the word is 0
        } else {
            const __m128i sLo = _mm_unpacklo_epi8(s, zero), sHi = _mm_unpackhi_epi8(s, zero);
            const __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
            __m128i lo, hi;
            if constexpr (M == BlendMode::Normal) {
                // Each pixel's alpha over its four lanes.
                const __m128i aLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xFF), 0xFF);
                const __m128i aHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xFF), 0xFF);
                lo = _mm_add_epi16(_mm_mullo_epi16(sLo, aLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(c255, aLo)));
                hi = _mm_add_epi16(_mm_mullo_epi16(sHi, aHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(c255, aHi)));
            } else {
                lo = _mm_mullo_epi16(dLo, sLo);
                hi = _mm_mullo_epi16(dHi, sHi);
            }
            lo = _mm_srli_epi16(_mm_add_epi16(lo, c255), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, c255), 8);
            out = _mm_packus_epi16(lo, hi);
            if constexpr (M == BlendMode::Normal) {
                // Alpha 0 leaves the pixel (its colour already came out as it
                // was, (d 255 + 255) / 256 being d); drawn pixels are opaque.
                const __m128i leave = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero);
                out = _mm_or_si128(_mm_and_si128(leave, d), _mm_andnot_si128(leave, _mm_or_si128(out, alpha)));
            } else {
                // The leave word multiplies by 255 in all four channels; a
                // drawn word has alpha 0 and its pixel becomes opaque.
                out = _mm_or_si128(out, _mm_andnot_si128(s, alpha));
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
    BlendLinePortable<M>(dst + i, line + i, count - i);
}
#endif

#if defined(QUORVATH_AVX2_KERNELS)
// BlendLineSse2 eight pixels at a time: the unpacking, shuffles and packing
// work within each 128-bit half, so every pixel meets the same arithmetic.
template <BlendMode M>
QUORVATH_AVX2 inline void BlendLineAvx2(uint32_t* dst, const uint32_t* line, int count, int rows, int stride) {
    const __m256i zero = _mm256_setzero_si256(), c255 = _mm256_set1_epi16(255);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int r = 0; r < rows; ++r, dst += stride) {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            __m256i out;
            if constexpr (M == BlendMode::Add) {
                out = _mm256_adds_epu8(d, s);
            } else {
                const __m256i sLo = _mm256_unpacklo_epi8(s, zero), sHi = _mm256_unpackhi_epi8(s, zero);
                const __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
                __m256i lo, hi;
                if constexpr (M == BlendMode::Normal) {
                    const __m256i aLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sLo, 0xFF), 0xFF);
                    const __m256i aHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(sHi, 0xFF), 0xFF);
                    lo = _mm256_add_epi16(_mm256_mullo_epi16(sLo, aLo),
                                          _mm256_mullo_epi16(dLo, _mm256_sub_epi16(c255, aLo)));
                    hi = _mm256_add_epi16(_mm256_mullo_epi16(sHi, aHi),
                                          _mm256_mullo_epi16(dHi, _mm256_sub_epi16(c255, aHi)));
                } else {
                    lo = _mm256_mullo_epi16(dLo, sLo);
                    hi = _mm256_mullo_epi16(dHi, sHi);
                }
                lo = _mm256_srli_epi16(_mm256_add_epi16(lo, c255), 8);
                hi = _mm256_srli_epi16(_mm256_add_epi16(hi, c255), 8);
                out = _mm256_packus_epi16(lo, hi);
                if constexpr (M == BlendMode::Normal) {
                    const __m256i leave = _mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), zero);
                    out = _mm256_blendv_epi8(_mm256_or_si256(out, alpha), d, leave);
                } else {
                    out = _mm256_or_si256(out, _mm256_andnot_si256(s, alpha));
                }
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), out);
        }
        BlendLineSse2<M>(dst + i, line + i, count - i);
    }
}
#endif

// Room a line leaves after its words for FillRun.
inline constexpr int kFillRunSlack = 3;

// count copies of word from line on, four at a time where SSE2 is there:
// up to kFillRunSlack words past them may be written too, which the caller
// has room for and writes over (the next run) or leaves unused.
inline void FillRun(uint32_t* line, uint32_t word, int count) {
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(static_cast<int>(word));
    for (int i = 0; i < count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(line + i), w);
#else
    for (int i = 0; i < count; ++i) line[i] = word;
#endif
}

// What normal blending of a line comes down to, from its words' alphas.
enum class LineAlphas { Opaque, OpaqueOrClear, Mixed };  // 255 only; 0 or 255 only; others too

inline LineAlphas ClassifyPortable(const uint32_t* line, int count, unsigned seen = 0) {
    // Bit 0: an alpha other than 255; bit 1: an alpha other than 0 and 255.
    for (int i = 0; i < count; ++i) {
        const uint32_t a = line[i] >> 24;
        seen |= (a != 255) | (static_cast<unsigned>(a != 0 && a != 255) << 1);
    }
    return seen & 2 ? LineAlphas::Mixed : seen & 1 ? LineAlphas::OpaqueOrClear : LineAlphas::Opaque;
}

#if defined(__SSE2__)
inline LineAlphas ClassifySse2(const uint32_t* line, int count) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm_setzero_si128();
    __m128i notOpaque = zero, mixed = zero;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i)), alpha);
        const __m128i opaque = _mm_cmpeq_epi32(a, alpha), clear = _mm_cmpeq_epi32(a, zero);
        notOpaque = _mm_or_si128(notOpaque, _mm_andnot_si128(opaque, alpha));
        mixed = _mm_or_si128(mixed, _mm_andnot_si128(_mm_or_si128(opaque, clear), alpha));
    }
    const unsigned seen = (_mm_movemask_epi8(notOpaque) != 0) | (static_cast<unsigned>(_mm_movemask_epi8(mixed) != 0) << 1);
    return ClassifyPortable(line + i, count - i, seen);
}
#endif

#if defined(QUORVATH_AVX2_KERNELS)
QUORVATH_AVX2 inline LineAlphas ClassifyAvx2(const uint32_t* line, int count) {
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u)), zero = _mm256_setzero_si256();
    __m256i notOpaque = zero, mixed = zero;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i)), alpha);
        const __m256i opaque = _mm256_cmpeq_epi32(a, alpha), clear = _mm256_cmpeq_epi32(a, zero);
        notOpaque = _mm256_or_si256(notOpaque, _mm256_andnot_si256(opaque, alpha));
        mixed = _mm256_or_si256(mixed, _mm256_andnot_si256(_mm256_or_si256(opaque, clear), alpha));
    }
    const unsigned seen =
        (_mm256_movemask_epi8(notOpaque) != 0) | (static_cast<unsigned>(_mm256_movemask_epi8(mixed) != 0) << 1);
    return ClassifyPortable(line + i, count - i, seen);
}
#endif

inline LineAlphas Classify(const uint32_t* line, int count) {
#if defined(QUORVATH_AVX2_KERNELS)
    if (count >= 8 && CpuHasAvx2()) return ClassifyAvx2(line, count);
#endif
#if defined(__SSE2__)
    return ClassifySse2(line, count);
#else
    return ClassifyPortable(line, count);
#endif
}

// Normal blending of a line whose words are all opaque or all-transparent
// (the game's bitmaps, colour-keyed, untinted): each pixel takes its word
// or keeps what it has.
inline void CutOutLinePortable(uint32_t* dst, const uint32_t* line, int count) {
    for (int i = 0; i < count; ++i)
        if (line[i] >> 24) dst[i] = line[i];
}

// Normal blending of one word over a whole line (a filled rectangle, a fade).
inline void BlendOneWordPortable(uint32_t* dst, uint32_t word, int count) {
    for (int i = 0; i < count; ++i) dst[i] = BlendWord<BlendMode::Normal>(dst[i], word);
}

#if defined(__SSE2__)
inline void CutOutLineSse2(uint32_t* dst, const uint32_t* line, int count) {
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i keep = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s)));
    }
    CutOutLinePortable(dst + i, line + i, count - i);
}

// The word's share s a + 255 is the same for every pixel: one multiplication
// a channel is left.
inline void BlendOneWordSse2(uint32_t* dst, uint32_t word, int count) {
    const uint32_t a = word >> 24;
    if (a == 0) return;
    const __m128i zero = _mm_setzero_si128(), alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(word)), zero);
    const __m128i share = _mm_add_epi16(_mm_mullo_epi16(s, _mm_set1_epi16(static_cast<short>(a))), _mm_set1_epi16(255));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - a));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), rest), share), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), rest), share), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
    BlendOneWordPortable(dst + i, word, count - i);
}
#endif

#if defined(QUORVATH_AVX2_KERNELS)
QUORVATH_AVX2 inline void CutOutLineAvx2(uint32_t* dst, const uint32_t* line, int count, int rows, int stride) {
    const __m256i zero = _mm256_setzero_si256(), alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    for (int r = 0; r < rows; ++r, dst += stride) {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), zero);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_blendv_epi8(s, d, keep));
        }
        CutOutLineSse2(dst + i, line + i, count - i);
    }
}

// The same, with the channels left in their words instead of unpacked:
// blue and red are the low bytes of the 16-bit halves, green and alpha
// (shifted down) the high ones, each multiplied and added in 16 bits as
// before, and the four results taken back with one byte blend. The alpha
// lane is multiplied by 0 and given 0xFF00, which makes it 255 as the
// drawn pixel's alpha is.
QUORVATH_AVX2 inline void BlendOneWordAvx2(uint32_t* dst, uint32_t word, int count, int rows, int stride) {
    const uint32_t a = word >> 24;
    if (a == 0) return;
    const auto channel = [word](int shift) { return static_cast<short>((word >> shift) & 0xFF); };
    const short rest = static_cast<short>(255 - a), times = static_cast<short>(a);
    // (s a + 255) for blue and red, green and alpha.
    const __m256i shareEven = _mm256_set1_epi32(
        static_cast<int>(uint32_t(channel(16) * times + 255) << 16 | uint32_t(channel(0) * times + 255)));
    const __m256i shareOdd = _mm256_set1_epi32(static_cast<int>(0xFF00u << 16 | uint32_t(channel(8) * times + 255)));
    const __m256i restEven = _mm256_set1_epi16(rest);
    const __m256i restOdd = _mm256_set1_epi32(static_cast<int>(static_cast<uint16_t>(rest)));  // alpha times 0
    const __m256i lowBytes = _mm256_set1_epi32(0x00FF00FF),
                  highBytes = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    for (int r = 0; r < rows; ++r, dst += stride) {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
            const __m256i even =
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, lowBytes), restEven), shareEven);
            const __m256i odd = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), restOdd), shareOdd);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                                _mm256_blendv_epi8(_mm256_srli_epi16(even, 8), odd, highBytes));
        }
        BlendOneWordSse2(dst + i, word, count - i);
    }
}

// BlendOneWordAvx2 on registers twice as wide: the same lanes, the same
// 16-bit arithmetic, the same byte blend (green and alpha from the odd
// bytes).
QUORVATH_AVX512 inline void BlendOneWordAvx512(uint32_t* dst, uint32_t word, int count, int rows, int stride) {
    const uint32_t a = word >> 24;
    if (a == 0) return;
    const auto channel = [word](int shift) { return static_cast<short>((word >> shift) & 0xFF); };
    const short rest = static_cast<short>(255 - a), times = static_cast<short>(a);
    const __m512i shareEven = _mm512_set1_epi32(
        static_cast<int>(uint32_t(channel(16) * times + 255) << 16 | uint32_t(channel(0) * times + 255)));
    const __m512i shareOdd = _mm512_set1_epi32(static_cast<int>(0xFF00u << 16 | uint32_t(channel(8) * times + 255)));
    const __m512i restEven = _mm512_set1_epi16(rest);
    const __m512i restOdd = _mm512_set1_epi32(static_cast<int>(static_cast<uint16_t>(rest)));
    const __m512i lowBytes = _mm512_set1_epi32(0x00FF00FF);
    const __mmask64 highBytes = 0xAAAAAAAAAAAAAAAAull;
    for (int r = 0; r < rows; ++r, dst += stride) {
        int i = 0;
        for (; i + 16 <= count; i += 16) {
            const __m512i d = _mm512_loadu_si512(dst + i);
            const __m512i even =
                _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(d, lowBytes), restEven), shareEven);
            const __m512i odd = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(d, 8), restOdd), shareOdd);
            _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi8(highBytes, _mm512_srli_epi16(even, 8), odd));
        }
        BlendOneWordAvx2(dst + i, word, count - i, 1, 0);
    }
}
#endif

// The line over `rows` rows of the frame, `stride` words apart, from dst
// on: one dispatch for all the screen rows that show the same texel row.
inline void CutOutLines(uint32_t* dst, int stride, int rows, const uint32_t* line, int count) {
#if defined(QUORVATH_AVX2_KERNELS)
    if (CpuHasAvx2()) return CutOutLineAvx2(dst, line, count, rows, stride);
#endif
    for (int r = 0; r < rows; ++r, dst += stride) {
#if defined(__SSE2__)
        CutOutLineSse2(dst, line, count);
#else
        CutOutLinePortable(dst, line, count);
#endif
    }
}

inline void BlendOneWordLines(uint32_t* dst, int stride, int rows, uint32_t word, int count) {
#if defined(QUORVATH_AVX2_KERNELS)
    if (CpuHasAvx512bw()) return BlendOneWordAvx512(dst, word, count, rows, stride);
    if (CpuHasAvx2()) return BlendOneWordAvx2(dst, word, count, rows, stride);
#endif
    for (int r = 0; r < rows; ++r, dst += stride) {
#if defined(__SSE2__)
        BlendOneWordSse2(dst, word, count);
#else
        BlendOneWordPortable(dst, word, count);
#endif
    }
}

template <BlendMode M>
inline void BlendLines(uint32_t* dst, int stride, int rows, const uint32_t* line, int count) {
#if defined(QUORVATH_AVX2_KERNELS)
    if (CpuHasAvx2()) return BlendLineAvx2<M>(dst, line, count, rows, stride);
#endif
    for (int r = 0; r < rows; ++r, dst += stride) {
#if defined(__SSE2__)
        BlendLineSse2<M>(dst, line, count);
#else
        BlendLinePortable<M>(dst, line, count);
#endif
    }
}

inline void CutOutLine(uint32_t* dst, const uint32_t* line, int count) { CutOutLines(dst, 0, 1, line, count); }
inline void BlendOneWord(uint32_t* dst, uint32_t word, int count) { BlendOneWordLines(dst, 0, 1, word, count); }
template <BlendMode M>
inline void BlendLine(uint32_t* dst, const uint32_t* line, int count) {
    BlendLines<M>(dst, 0, 1, line, count);
}
