#include "platform/blend_line.h"
#include "platform/fill_words.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A line word as the rasteriser makes it from a tinted texel, or the word
// that leaves the pixel.
template <BlendMode M>
uint32_t RandomWord(std::mt19937& random) {
    const uint32_t kind = random() % 5;
    if (kind == 0) return kLeaveWord<M>;
    const uint32_t edge[] = {0, 1, 127, 128, 254, 255};
    auto channel = [&] { return random() % 2 ? edge[random() % 6] : random() % 256; };
    const uint32_t a = kind == 1 ? 255 : kind == 2 ? 0 : channel();
    return LineWord<M>(a, channel(), channel(), channel());
}

// The four-pixel path against the one-pixel path, pixel for pixel, on
// every length up to a few registers (the tail too) and every kind of word.
template <BlendMode M>
void CheckAgainstOnePixelAtATime(const char* name) {
    std::mt19937 random(5);
    for (int count = 0; count <= 19; ++count) {
        for (int round = 0; round < 200; ++round) {
            std::vector<uint32_t> line(count), wide(count), narrow(count);
            for (int i = 0; i < count; ++i) {
                line[i] = RandomWord<M>(random);
                // Destinations as the frame holds them, opaque, and a few not.
                wide[i] = narrow[i] = (random() % 8 ? 0xFF000000u : 0u) | (random() & 0xFFFFFF);
            }
            BlendLine<M>(wide.data(), line.data(), count);
            for (int i = 0; i < count; ++i) narrow[i] = BlendWord<M>(narrow[i], line[i]);
            ASSERT_EQ(wide, narrow) << name << ", " << count << " pixels";
        }
    }
}

TEST(BlendLineTest, FourPixelsAtATimeGiveWhatOnePixelAtATimeGives) {
    CheckAgainstOnePixelAtATime<BlendMode::Normal>("normal");
    CheckAgainstOnePixelAtATime<BlendMode::Add>("additive");
    CheckAgainstOnePixelAtATime<BlendMode::Darken>("darkening");
}

// The shortcuts of normal blending give what blending word by word gives,
// on the lines they are taken for, and the lines are sorted rightly.
TEST(BlendLineTest, NormalShortcutsGiveWhatBlendingWordByWordGives) {
    std::mt19937 random(9);
    for (int count = 0; count <= 19; ++count) {
        for (int round = 0; round < 200; ++round) {
            std::vector<uint32_t> dst(count), cutOut(count), one(count, RandomWord<BlendMode::Normal>(random));
            for (int i = 0; i < count; ++i) {
                dst[i] = (random() % 8 ? 0xFF000000u : 0u) | (random() & 0xFFFFFF);
                cutOut[i] = random() % 3 ? (random() % 2 ? 0xFF000000u : 0u) | (random() & 0xFFFFFF) : 0u;
            }
            std::vector<uint32_t> expected = dst, got = dst;
            BlendLinePortable<BlendMode::Normal>(expected.data(), cutOut.data(), count);
            CutOutLine(got.data(), cutOut.data(), count);
            ASSERT_EQ(got, expected) << "cut out, " << count << " pixels";
            expected = got = dst;
            BlendLinePortable<BlendMode::Normal>(expected.data(), one.data(), count);
            BlendOneWord(got.data(), one.empty() ? 0 : one[0], count);
            ASSERT_EQ(got, expected) << "one word " << std::hex << (one.empty() ? 0 : one[0]) << ", " << count;
            // Sorting: a word of partial alpha anywhere makes a line mixed.
            std::vector<uint32_t> line = cutOut;
            const LineAlphas kind = Classify(line.data(), count);
            ASSERT_EQ(kind, ClassifyPortable(line.data(), count));
            bool allOpaque = true;
            for (uint32_t w : line) allOpaque &= (w >> 24) == 255;
            ASSERT_EQ(kind, allOpaque ? LineAlphas::Opaque : LineAlphas::OpaqueOrClear);
            if (count > 0) {
                line[random() % count] = 0x80123456u;
                ASSERT_EQ(Classify(line.data(), count), LineAlphas::Mixed) << count << " pixels";
            }
        }
    }
}

TEST(BlendLineTest, TheBlendRules) {
    struct Case {
        uint32_t dst, (*word)(), expected;
        void (*blend)(uint32_t*, const uint32_t*, int);
    };
    const Case cases[] = {
        // Normal: opaque replaces, alpha 0 and the leave word keep, half alpha mixes.
        {0xFF102030, [] { return LineWord<BlendMode::Normal>(255, 1, 2, 3); }, 0xFF010203, BlendLine<BlendMode::Normal>},
        {0x00102030, [] { return LineWord<BlendMode::Normal>(0, 1, 2, 3); }, 0x00102030, BlendLine<BlendMode::Normal>},
        {0xFF646464, [] { return LineWord<BlendMode::Normal>(128, 255, 255, 255); }, 0xFFB2B2B2,
         BlendLine<BlendMode::Normal>},
        // Additive saturates and ignores alpha; the leave word keeps even alpha.
        {0xFFC86432, [] { return LineWord<BlendMode::Add>(0, 100, 100, 100); }, 0xFFFFC896, BlendLine<BlendMode::Add>},
        {0x00C86432, [] { return kLeaveWord<BlendMode::Add>; }, 0x00C86432, BlendLine<BlendMode::Add>},
        // Darkening multiplies by 255 minus the colour; a drawn pixel is opaque.
        {0x00646464, [] { return LineWord<BlendMode::Darken>(0, 128, 0, 255); }, 0xFF326400,
         BlendLine<BlendMode::Darken>},
        {0x00646464, [] { return kLeaveWord<BlendMode::Darken>; }, 0x00646464, BlendLine<BlendMode::Darken>},
    };
    for (const Case& c : cases) {
        // Seven pixels: four at a time, then three one at a time.
        std::vector<uint32_t> dst(7, c.dst), line(7, c.word());
        c.blend(dst.data(), line.data(), 7);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(dst[i], c.expected) << std::hex << c.dst << " " << c.word() << " at " << i;
    }
}

// The clear's store: exactly the stretch asked for, every length and
// misalignment on both sides of the string store's threshold, the words
// around it untouched.
TEST(FillWordsTest, FillsExactlyTheStretch) {
    constexpr uint32_t kAround = 0x12345678u, kWord = 0xFF000000u;
    const size_t counts[] = {0, 1, 3, 4, 5, 17, 255, 256, 257, 961, 960 * 640};
    for (size_t count : counts) {
        for (size_t offset = 0; offset < 4; ++offset) {
            std::vector<uint32_t> words(count + 8, kAround);
            FillWords(words.data() + offset, kWord, count);
            for (size_t i = 0; i < words.size(); ++i) {
                const bool inside = i >= offset && i < offset + count;
                ASSERT_EQ(words[i], inside ? kWord : kAround) << count << " words from " << offset << ", at " << i;
            }
        }
    }
}

// A line over several rows of a frame: each row as the line over that row
// alone, and the words between the rows untouched.
TEST(BlendLineTest, ALineOverSeveralRowsIsTheLineOverEachRow) {
    std::mt19937 random(13);
    constexpr int kRows = 3;
    for (int count : {1, 7, 8, 19, 40}) {
        const int stride = count + 5;
        std::vector<uint32_t> line(count);
        for (uint32_t& w : line) w = RandomWord<BlendMode::Normal>(random);
        std::vector<uint32_t> cut(count);
        for (uint32_t& w : cut) w = random() % 2 ? 0xFF000000u | (random() & 0xFFFFFF) : 0u;
        std::vector<uint32_t> frame(size_t(stride) * kRows);
        for (uint32_t& p : frame) p = 0xFF000000u | (random() & 0xFFFFFF);
        const auto check = [&](const char* name, auto many, auto one) {
            std::vector<uint32_t> got = frame, expected = frame;
            many(got.data());
            for (int r = 0; r < kRows; ++r) one(expected.data() + r * stride);
            ASSERT_EQ(got, expected) << name << ", " << count << " pixels";
        };
        check(
            "blended", [&](uint32_t* f) { BlendLines<BlendMode::Normal>(f, stride, kRows, line.data(), count); },
            [&](uint32_t* f) { BlendLinePortable<BlendMode::Normal>(f, line.data(), count); });
        check(
            "additive", [&](uint32_t* f) { BlendLines<BlendMode::Add>(f, stride, kRows, cut.data(), count); },
            [&](uint32_t* f) { BlendLinePortable<BlendMode::Add>(f, cut.data(), count); });
        check(
            "cut out", [&](uint32_t* f) { CutOutLines(f, stride, kRows, cut.data(), count); },
            [&](uint32_t* f) { CutOutLinePortable(f, cut.data(), count); });
        check(
            "one word", [&](uint32_t* f) { BlendOneWordLines(f, stride, kRows, line[0], count); },
            [&](uint32_t* f) { BlendOneWordPortable(f, line[0], count); });
    }
}

}  // namespace
