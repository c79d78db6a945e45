// The rules of the audio generator: the tune compiler (bars add up, ties,
// rests, octaves, keys, repeats, errors with file and line) and the effect
// synthesiser (envelopes, peak, the WAV layout).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tools/audiogen/effect.h"
#include "tools/audiogen/tune.h"

using namespace audiogen;

namespace {

// A tune of one track in 4/4 at 120 bpm, C major, with the given music.
std::string OneTrack(const std::string& music, const std::string& header = "key C major\n") {
    return "tempo 120\ntime 4/4\n" + header + "track t\nprogram acoustic-grand-piano\n" + music + "\n";
}

Tune Compile(const std::string& text) {
    Tune tune;
    std::string error;
    EXPECT_TRUE(CompileTune(text, "t.mml", &tune, &error)) << error;
    return tune;
}

std::string CompileError(const std::string& text) {
    Tune tune;
    std::string error;
    EXPECT_FALSE(CompileTune(text, "t.mml", &tune, &error)) << "compiled: " << text;
    return error;
}

struct Played {
    int tick, length, key;
};

std::vector<Played> NotesOf(const Tune& tune, int track = 0) {
    std::vector<Played> out;
    for (const TuneNote& n : tune.tracks[track].notes) out.push_back({n.tick, n.length, n.key});
    return out;
}

void ExpectNotes(const Tune& tune, const std::vector<Played>& want) {
    std::vector<Played> got = NotesOf(tune);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].tick, want[i].tick) << "note " << i;
        EXPECT_EQ(got[i].length, want[i].length) << "note " << i;
        EXPECT_EQ(got[i].key, want[i].key) << "note " << i;
    }
}

constexpr int Q = kTicksPerQuarter;

}  // namespace

// ---------------------------------------------------------------------------
// Notes, lengths, octaves

TEST(TuneCompiler, NotesRestsAndOctaves) {
    // o4 c is middle C; > and < move by an octave; rests move time on.
    ExpectNotes(Compile(OneTrack("| o4 c4 > c4 r4 < c4 |")),
                {{0, Q, 60}, {Q, Q, 72}, {3 * Q, Q, 60}});
}

TEST(TuneCompiler, LengthsDotsAndDefaultLength) {
    ExpectNotes(Compile(OneTrack("| o4 c8. d16 l8 e f g4 a4 | a2.. r |")),
                {{0, 360, 60}, {360, 120, 62}, {480, 240, 64}, {720, 240, 65}, {960, 480, 67},
                 {1440, 480, 69}, {1920, 1680, 69}});
}

TEST(TuneCompiler, TiesJoinNotesAcrossBarLines) {
    // c2&c2 is one note of a whole bar; the tie crosses the bar line.
    ExpectNotes(Compile(OneTrack("| o4 c2 e2& | e2 ^4 r4 |")),
                {{0, 2 * Q, 60}, {2 * Q, 5 * Q, 64}});
}

TEST(TuneCompiler, GateShortensOnlyTheLastTiedPart) {
    // q4: notes sound half their length; a tied note stays joined and only
    // its last part is shortened.
    ExpectNotes(Compile(OneTrack("| o4 q4 c4 d2& d4 |")),
                {{0, Q / 2, 60}, {Q, 2 * Q + Q / 2, 62}});
}

TEST(TuneCompiler, ChordsAndGroups) {
    // An octave change inside a chord ends at its bracket; a group shares its
    // length evenly.
    ExpectNotes(Compile(OneTrack("| o4 [e g >c]2 {c d e}4 c4 |")),
                {{0, 2 * Q, 64}, {0, 2 * Q, 67}, {0, 2 * Q, 72},
                 {2 * Q, Q / 3, 60}, {2 * Q + Q / 3, Q / 3, 62}, {2 * Q + 2 * Q / 3, Q / 3, 64},
                 {3 * Q, Q, 60}});
}

TEST(TuneCompiler, KeySignatureAndAccidentals) {
    // D major sharpens f and c; = cancels, - flattens, + and # sharpen.
    ExpectNotes(Compile(OneTrack("| o4 f c f= b- | g# g+ e- d |", "key D major\n")),
                {{0, Q, 66}, {Q, Q, 61}, {2 * Q, Q, 65}, {3 * Q, Q, 70},
                 {4 * Q, Q, 68}, {5 * Q, Q, 68}, {6 * Q, Q, 63}, {7 * Q, Q, 62}});
    // Bb major flattens b and e.
    ExpectNotes(Compile(OneTrack("| o4 b e a d |", "key Bb major\n")),
                {{0, Q, 70}, {Q, Q, 63}, {2 * Q, Q, 69}, {3 * Q, Q, 62}});
}

TEST(TuneCompiler, KeySignaturesOfNamedKeys) {
    struct Case {
        const char* key;
        int sharps;
        bool minor;
    } cases[] = {
        {"C major", 0, false},  {"G major", 1, false},  {"D major", 2, false},
        {"F major", -1, false}, {"Bb major", -2, false}, {"Eb major", -3, false},
        {"F# major", 6, false}, {"Gb major", -6, false}, {"A minor", 0, true},
        {"E minor", 1, true},   {"D minor", -1, true},   {"C# minor", 4, true},
    };
    for (const Case& c : cases) {
        Tune t = Compile(OneTrack("| c1 |", std::string("key ") + c.key + "\n"));
        EXPECT_EQ(t.keySharps, c.sharps) << c.key;
        EXPECT_EQ(t.minor, c.minor) << c.key;
    }
}

TEST(TuneCompiler, RepeatsReplayWithTheStateAtTheirStart) {
    // The octave goes up inside the repeat, yet the second pass starts where
    // the first did.
    Tune t = Compile(OneTrack("| o4 c1 |: c2 > c2 :| d1 |"));
    ExpectNotes(t, {{0, 4 * Q, 60}, {4 * Q, 2 * Q, 60}, {6 * Q, 2 * Q, 72}, {8 * Q, 2 * Q, 60},
                    {10 * Q, 2 * Q, 72}, {12 * Q, 4 * Q, 74}});
    EXPECT_EQ(t.endTick, 4 * 4 * Q);
    EXPECT_EQ(Compile(OneTrack("|: c1 :|x4")).endTick, 4 * 4 * Q);
}

TEST(TuneCompiler, DrumTracksUseTheirLetters) {
    Tune t = Compile(OneTrack("| c1 |") +
                     "track d\ndrums\ndrum k bass-drum-1\ndrum s 38\n| k4 s4 [k s]2 |\n");
    ASSERT_EQ(t.tracks.size(), 2u);
    EXPECT_EQ(t.tracks[1].channel, kDrumChannel);
    EXPECT_EQ(t.tracks[0].channel, 0);
    std::vector<Played> d = NotesOf(t, 1);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].key, 36);
    EXPECT_EQ(d[1].key, 38);
    EXPECT_EQ(d[2].tick, 2 * Q);
    EXPECT_EQ(d[3].tick, 2 * Q);
}

TEST(TuneCompiler, TempoMapGivesTheLength) {
    // Two bars at 120 (4 s), then two at 60 (8 s).
    Tune t = Compile("tempo 120\ntempo 60 at 3\ntime 4/4\nkey C major\ntrack t\nprogram trumpet\n"
                     "| c1 | c1 | c1 | c1 |\n");
    ASSERT_EQ(t.tempos.size(), 2u);
    EXPECT_EQ(t.tempos[1].tick, 2 * 4 * Q);
    EXPECT_DOUBLE_EQ(TuneSeconds(t), 12.0);
    // 3/4 bars are three quarters long.
    Tune w = Compile("tempo 90\ntime 3/4\nkey C major\ntrack t\nprogram trumpet\n| c2. | c2 c4 |\n");
    EXPECT_EQ(w.endTick, 2 * 3 * Q);
    EXPECT_DOUBLE_EQ(TuneSeconds(w), 4.0);
}

// ---------------------------------------------------------------------------
// Mistakes: every one names the file and line

TEST(TuneCompiler, MistakesNameFileAndLine) {
    struct Case {
        std::string text;
        std::string where;  // the start of the message
        std::string what;   // a part of it
    } cases[] = {
        // line 6 is the first music line of OneTrack
        {OneTrack("| c4 d4 e4 |"), "t.mml:6: ", "bar 1 of track t is 1/4 short of 4/4"},
        {OneTrack("| c1 |\n| c2 d4 e4 f8 |"), "t.mml:7: ", "bar 2 of track t is 1/8 too long for 4/4"},
        {OneTrack("| c1 | c2"), "t.mml:6: ", "not closed with a bar line"},
        {OneTrack("| c4 h4 c2 |"), "t.mml:6: ", "unexpected 'h'"},
        {OneTrack("| c5 c2 |"), "t.mml:6: ", "length 5"},
        {OneTrack("| c2& d2 |"), "t.mml:6: ", "same pitch"},
        {OneTrack("| c2& r2 |"), "t.mml:6: ", "not a rest"},
        {OneTrack("| c1& |"), "t.mml:6: ", "goes nowhere"},
        {OneTrack("| o4 c1 | o10 c1 |"), "t.mml:6: ", "o needs a number from 0 to 9"},
        {OneTrack("| o9 a1 |"), "t.mml:6: ", "outside the MIDI range"},
        {OneTrack("|: c1 |"), "t.mml:6: ", "never closed"},
        {OneTrack("| c1 :|"), "t.mml:6: ", ":| without |:"},
        {OneTrack("| {c d e f g a b}4 c2. |"), "t.mml:6: ", "does not divide"},
        {OneTrack("| [c4 e] c2. |"), "t.mml:6: ", "chord's length"},
        {"tempo 120\ntime 4/4\nkey C major\ntrack t\nprogram lute\n| c1 |\n", "t.mml:5: ",
         "unknown instrument 'lute'"},
        {"tempo 120\ntime 4/4\nkey H major\n", "t.mml:3: ", "key TONIC"},
        {"tempo 120\ntime 4/5\n", "t.mml:2: ", "time N/D"},
        {OneTrack("| c1 |") + "track u\nprogram trumpet\n| c1 | c1 |\n", "t.mml:7: ",
         "track u lasts 2 bars, track t 1"},
        {OneTrack("| c1 |") + "track d\ndrums\ndrum k bass-drum-1\n| k4 s4 k2 |\n", "t.mml:10: ",
         "'s' is not a drum of track d"},
        {OneTrack("| c1 |") + "tempo 90\n", "t.mml:7: ", "before the first track"},
        {"time 4/4\nkey C major\ntrack t\nprogram trumpet\n| c1 |\n", "t.mml:1: ", "tempo"},
    };
    for (const Case& c : cases) {
        std::string error = CompileError(c.text);
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------------------
// The MIDI file

namespace {

uint32_t Big(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v = v << 8 | b[at + i];
    return v;
}

}  // namespace

TEST(TuneMidiFile, HeaderTracksAndEndOfTrackAtTheLastBarLine) {
    Tune t = Compile(OneTrack("| c2 d2 | e1 |") + "track u\nprogram trumpet\n| r1 | g1 |\n");
    std::vector<uint8_t> b = WriteMidiFile(t);
    ASSERT_GE(b.size(), 14u);
    EXPECT_EQ(std::memcmp(b.data(), "MThd", 4), 0);
    EXPECT_EQ(Big(b, 4, 4), 6u);
    EXPECT_EQ(Big(b, 8, 2), 1u);   // format 1
    EXPECT_EQ(Big(b, 10, 2), 3u);  // tempo track + two instruments
    EXPECT_EQ(Big(b, 12, 2), uint32_t(kTicksPerQuarter));
    // Walk the three chunks: each ends with FF 2F 00 after the right delta.
    size_t at = 14;
    for (int track = 0; track < 3; track++) {
        ASSERT_LE(at + 8, b.size());
        EXPECT_EQ(std::memcmp(b.data() + at, "MTrk", 4), 0);
        size_t length = Big(b, at + 4, 4);
        at += 8 + length;
        ASSERT_LE(at, b.size());
        EXPECT_EQ(b[at - 3], 0xFF);
        EXPECT_EQ(b[at - 2], 0x2F);
        EXPECT_EQ(b[at - 1], 0x00);
    }
    EXPECT_EQ(at, b.size());
}

// ---------------------------------------------------------------------------
// Effects

namespace {

EffectRecipe Recipe(const std::string& text) {
    EffectRecipe r;
    std::string error;
    EXPECT_TRUE(ParseEffect(text, "e.sfx", &r, &error)) << error;
    return r;
}

}  // namespace

TEST(EffectSynth, LengthRateAndPeak) {
    EffectRecipe r = Recipe("rate 22050\nlength 0.1\npeak 0.5\n"
                            "voice sine\npitch 0:440\namp 0:0 0.001:1 0.1:0\n"
                            "voice noise\nlevel 3\namp 0:1 0.05:0\n");
    std::vector<int16_t> s = RenderEffect(r);
    EXPECT_EQ(s.size(), 2205u);
    int peak = 0;
    for (int16_t x : s) peak = std::max(peak, std::abs(int(x)));
    // However loud the voices add up, the loudest sample is the recipe's peak.
    EXPECT_NEAR(peak, 0.5 * 32767, 1);
}

TEST(EffectSynth, EnvelopesShapeTheSound) {
    // A voice that starts late is silent before it starts, and silent again
    // once its amp has reached 0.
    EffectRecipe r = Recipe("length 0.2\nvoice square\nstart 0.05\npitch 0:1000\n"
                            "amp 0:0 0.001:1 0.1:0\n");
    std::vector<int16_t> s = RenderEffect(r);
    auto loudest = [&](double from, double to) {
        int m = 0;
        for (size_t i = size_t(from * 44100); i < size_t(to * 44100) && i < s.size(); i++) {
            m = std::max(m, std::abs(int(s[i])));
        }
        return m;
    };
    EXPECT_EQ(loudest(0, 0.049), 0);
    EXPECT_GT(loudest(0.05, 0.06), 20000);
    EXPECT_LT(loudest(0.145, 0.15), 2000);
    EXPECT_EQ(loudest(0.151, 0.2), 0);
}

TEST(EffectSynth, PitchGlidesOnALogScale) {
    // From 200 to 800 Hz over 1 s: halfway through the glide stands at
    // 400 Hz, which a count of upward zero crossings around there shows.
    EffectRecipe r = Recipe("length 1\nvoice sine\npitch 0:200 1:800\namp 0:1 0.999:1 1:0\n");
    std::vector<int16_t> s = RenderEffect(r);
    int crossings = 0;
    for (size_t i = 22050 - 2205; i < 22050 + 2205; i++) {
        if (s[i - 1] < 0 && s[i] >= 0) crossings++;
    }
    EXPECT_NEAR(crossings / 0.1, 400, 25);
}

TEST(EffectSynth, NarrowSquareWavesStayCentred) {
    // A quarter-duty square is high a quarter of the time; without care its
    // mean sits at -0.5 of its height.
    EffectRecipe r = Recipe("length 0.5\nvoice square\nduty 0.25\npitch 0:441\namp 0:1 0.499:1 0.5:0\n");
    std::vector<int16_t> s = RenderEffect(r);
    double sum = 0;
    for (int16_t x : s) sum += x;
    EXPECT_LT(std::fabs(sum / double(s.size())), 0.01 * 32767);
}

TEST(EffectSynth, MistakesNameFileAndLine) {
    struct Case {
        std::string text, where, what;
    } cases[] = {
        {"length 0.1\nvoice sine\npitch 0:440\namp 0:1 0.05:0.5\n", "e.sfx:2: ", "must end at 0"},
        {"length 0.1\nvoice sine\npitch 0:440\namp 0:1 0.2:0\n", "e.sfx:2: ", "past the effect's length"},
        {"length 0.1\nvoice sine\namp 0:1 0.05:0\n", "e.sfx:2: ", "needs a pitch"},
        {"length 0.1\nvoice sine\npitch 0:440\namp 0:1 0.05:0 0.04:0\n", "e.sfx:4: ", "back in time"},
        {"length 0.1\nvoice sine\npitch 0.01:440\namp 0:1 0.05:0\n", "e.sfx:3: ", "start at time 0"},
        {"length 0.1\nvoice organ\n", "e.sfx:2: ", "voice sine|square"},
        {"rate 48000\n", "e.sfx:1: ", "22050 or 44100"},
        {"length 0.1\nvoice square\npitch 0:440\nfm 2 0:1\n", "e.sfx:4: ", "fm is for sine"},
        {"length 0.1\nvoice noise\namp 0:1 0.05:0\nfilter notch 0:100\n", "e.sfx:4: ", "filter lowpass"},
        {"length 0.1\nvoice noise\namp 0:0 0.05:0\n", "e.sfx:2: ", "silent"},
        {"voice noise\namp 0:1 0.05:0\n", "e.sfx:1: ", "needs a length"},
    };
    for (const Case& c : cases) {
        EffectRecipe r;
        std::string error;
        EXPECT_FALSE(ParseEffect(c.text, "e.sfx", &r, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

TEST(EffectSynth, WavFileLayout) {
    std::vector<int16_t> s = {0, 1000, -1000, 32767, -32768};
    std::vector<uint8_t> b = WriteWavFile(s, 22050);
    ASSERT_EQ(b.size(), 44u + 10u);
    auto little = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; i--) v = v << 8 | b[at + i];
        return v;
    };
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(little(4, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(little(16, 4), 16u);
    EXPECT_EQ(little(20, 2), 1u);       // PCM
    EXPECT_EQ(little(22, 2), 1u);       // mono
    EXPECT_EQ(little(24, 4), 22050u);
    EXPECT_EQ(little(28, 4), 44100u);   // bytes per second
    EXPECT_EQ(little(32, 2), 2u);
    EXPECT_EQ(little(34, 2), 16u);
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(little(40, 4), 10u);
    EXPECT_EQ(int16_t(little(44 + 6, 2)), 32767);
    EXPECT_EQ(int16_t(little(44 + 8, 2)), -32768);
}
