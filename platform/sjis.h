// Game texts are written readably in UTF-8 in the source and live as
// Shift-JIS in memory, because buffer sizes, the widening of blanks and
// digits, and the glyph look-up all work on bytes.
//
//   LogPush("ゆうしゃがたずねてきた"_sj, 0);
//
// The conversion runs at compile time over the glyph table: a character the
// glyph sheets cannot draw does not compile. ASCII passes through unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/glyph_table.h"

namespace sjis_detail {

// A UTF-8 string literal held as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    consteval Utf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
};

// Not constexpr on purpose: reaching it at compile time is the error message.
inline void CharacterNotInGlyphTable() {}
inline void BrokenUtf8() {}

constexpr uint16_t SjisOf(char32_t c) {
    for (int g = 0; g < kDrawnGlyphCount; ++g) {
        if (GlyphChar(g) == c) return kGlyphSjis[g];
    }
    CharacterNotInGlyphTable();
    return 0;
}

// Decodes one UTF-8 character at text[i]; advances i.
template <std::size_t N>
constexpr char32_t NextChar(const Utf8Literal<N>& text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text.bytes[k]); };
    const unsigned lead = byte(i);
    int extra = 0;
    char32_t c = 0;
    if (lead < 0x80) { c = lead; }
    else if ((lead & 0xE0) == 0xC0) { c = lead & 0x1F; extra = 1; }
    else if ((lead & 0xF0) == 0xE0) { c = lead & 0x0F; extra = 2; }
    else if ((lead & 0xF8) == 0xF0) { c = lead & 0x07; extra = 3; }
    else BrokenUtf8();
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= N || (byte(i) & 0xC0) != 0x80) BrokenUtf8();
        c = (c << 6) | (byte(i) & 0x3F);
    }
    return c;
}

// Shift-JIS is never longer than the UTF-8 it comes from, so N bytes always
// hold the converted text and its terminating NUL.
template <Utf8Literal S>
constexpr std::array<char, sizeof(S.bytes)> Convert() {
    constexpr std::size_t N = sizeof(S.bytes);
    std::array<char, N> out{};
    std::size_t in = 0, o = 0;
    while (in < N && S.bytes[in] != 0) {
        const char32_t c = NextChar(S, in);
        if (c < 0x80) {
            out[o++] = static_cast<char>(c);
        } else {
            const uint16_t code = SjisOf(c);
            out[o++] = static_cast<char>(code >> 8);
            out[o++] = static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

// The helpers are constexpr rather than consteval (clang 14 refuses one
// consteval template calling another); the constexpr variable still forces
// the whole conversion to happen at compile time, errors included.
template <Utf8Literal S>
inline constexpr std::array<char, sizeof(S.bytes)> kConverted = Convert<S>();

}  // namespace sjis_detail

// "テキスト"_sj: the Shift-JIS bytes of a UTF-8 literal, NUL-terminated.
template <sjis_detail::Utf8Literal S>
constexpr const char* operator""_sj() {
    return sjis_detail::kConverted<S>.data();
}
