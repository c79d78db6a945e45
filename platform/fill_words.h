// One word stored over a stretch of pixels, as fast as memset stores bytes:
// the frame's clear (opaque black, 0xFF000000, which memset cannot store)
// and the floor program's. Long stretches take the string store the CPU
// runs at memset's speed, short ones four words at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

inline void FillWords(uint32_t* to, uint32_t word, size_t count) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // Below this the string store's start-up outweighs what it saves.
    constexpr size_t kStringStoreFrom = 256;
    if (count >= kStringStoreFrom) {
        asm volatile("rep stosl" : "+D"(to), "+c"(count) : "a"(word) : "memory");
        return;
    }
#endif
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi32(static_cast<int>(word));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), w);
    for (; i < count; ++i) to[i] = word;
#else
    std::fill_n(to, count, word);
#endif
}
