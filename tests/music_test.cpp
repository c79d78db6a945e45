// Music: a real MIDI piece through FluidSynth and our mixer, heard step by
// step: it plays from its start, a looping piece starts again within one
// step of its end, a piece played once stays silent after it, the sound
// option leaves it alone, and broken files only leave it silent. Built a
// second time with QUORVATH_RENDER_MUSIC, the same cases hold the browser's
// music backend to the same rules: it plays each piece as rendered
// beforehand by that command, as the build renders the game's tunes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "flow/scene.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tests/services_fixtures.h"

namespace {

// 96 ticks are half a second: a note of 0.25 s, then the end of the piece
// at 0.5 s, which is 30 steps.
constexpr int kNoteTicks = 48;
constexpr int kEndTicks = 192;
constexpr int kPieceSteps = 60;

// Louder than any reverb tail, far below the note itself.
constexpr double kHeard = 0.01;

// The rendering a backend without a synthesiser plays, beside the piece;
// FluidSynth needs none.
void RenderPiece(const std::string& midi) {
#ifdef QUORVATH_RENDER_MUSIC
    const std::string ogg = midi.substr(0, midi.rfind('.')) + ".ogg";
    ASSERT_EQ(std::system((std::string(QUORVATH_RENDER_MUSIC) + " " + midi + " " + ogg).c_str()), 0) << midi;
#else
    (void)midi;
#endif
}

class MusicTest : public ::testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::StepAudio audio;
    std::string piece;

    void SetUp() override {
        SetMixerHeadless(true);
        ASSERT_TRUE(InitSound());
        InitMusic();
        piece = dir.File("piece.mid");
        ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(kNoteTicks, kEndTicks)));
        RenderPiece(piece);
    }
    void TearDown() override {
        ReleaseMusic();
        ReleaseSound();
    }

    // One step as the shell and the headless runner run it: the game's
    // step (here only the loop check), then 1/60 s of audio.
    std::vector<double> RunSteps(int steps) {
        std::vector<double> loudness;
        for (int i = 0; i < steps; ++i) {
            TickMusicLoop();
            loudness.push_back(audio.Render());
        }
        return loudness;
    }
};

// The steps (counted from 1) at which the music becomes heard after at
// least five quiet steps (a note may dip for a step as it swells).
std::vector<int> Onsets(const std::vector<double>& loudness) {
    std::vector<int> onsets;
    int quietSteps = 5;
    for (size_t i = 0; i < loudness.size(); ++i) {
        if (loudness[i] > kHeard && quietSteps >= 5) onsets.push_back(static_cast<int>(i) + 1);
        quietSteps = loudness[i] > kHeard ? 0 : quietSteps + 1;
    }
    return onsets;
}

TEST_F(MusicTest, LoopedPieceStartsAgainWithinOneStepOfItsEnd) {
    PlayMusic(piece.c_str(), true);
    const std::vector<double> loudness = RunSteps(4 * kPieceSteps);
    if (loudness[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    const std::vector<int> onsets = Onsets(loudness);
    ASSERT_EQ(onsets.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(onsets[k], 1 + k * kPieceSteps) << k;
        EXPECT_LE(onsets[k], 2 + k * kPieceSteps) << k;
    }
}

TEST_F(MusicTest, PieceWithoutLoopStaysAtItsEnd) {
    PlayMusic(piece.c_str(), false);
    const std::vector<double> loudness = RunSteps(5 * kPieceSteps);
    if (loudness[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_EQ(Onsets(loudness), std::vector<int>{1});
}

TEST_F(MusicTest, SoundOptionDoesNotSilenceMusic) {
    OptionFlags.sound = 0;
    PlayMusic(piece.c_str(), true);
    const std::vector<double> loudness = RunSteps(2 * kPieceSteps + 2);
    if (loudness[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_EQ(Onsets(loudness).size(), 3u);
}

TEST_F(MusicTest, StopSilencesAndPlayStartsFromTheBeginning) {
    PlayMusic(piece.c_str(), true);
    if (RunSteps(5)[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    StopMusic();
    const std::vector<double> stopped = RunSteps(3 * kPieceSteps);
    EXPECT_TRUE(Onsets(stopped).empty());
    EXPECT_LT(stopped[1], kHeard);

    // Played again, the piece starts at its beginning: heard at once and
    // again one piece later.
    PlayMusic(piece.c_str(), true);
    const std::vector<int> onsets = Onsets(RunSteps(kPieceSteps + 5));
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(onsets[0], 1);
    EXPECT_NEAR(onsets[1], kPieceSteps + 1, 1);
}

// Every sample of the next steps, as the headless runner renders them.
std::vector<float> RenderSamples(fixtures::StepAudio& audio, int steps) {
    std::vector<float> samples;
    for (int i = 0; i < steps; ++i) {
        TickMusicLoop();
        audio.Render();
        samples.insert(samples.end(), std::begin(audio.samples), std::end(audio.samples));
    }
    return samples;
}

// How far below a sound (in dB) its difference from another lies.
double DifferenceDb(const std::vector<float>& heard, const std::vector<float>& clean, size_t from, size_t to) {
    double difference = 0, energy = 0;
    for (size_t i = from; i < to; ++i) {
        difference += double(heard[i] - clean[i]) * (heard[i] - clean[i]);
        energy += double(clean[i]) * clean[i];
    }
    return 10 * std::log10(std::max(difference, 1e-30) / energy);
}

// A stopped piece is silent from the very next block, its notes' tails and
// reverb included, and the next piece starts clean: after a string note cut
// off in full swing it begins as it does after a piece that had long fallen
// quiet. (Before, the cut note sounded on for a block at a third of its
// level and rang on into the next piece louder than the piece itself.)
TEST_F(MusicTest, StopIsSilentFromTheNextBlockAndTheNextPieceStartsClean) {
    const std::string held = dir.File("held.mid");
    ASSERT_TRUE(fixtures::WriteFile(held, fixtures::OneNoteMidi(4 * kEndTicks, 4 * kEndTicks, 48, 60)));
    // Each on a synthesiser of its own, so that both have rendered as much.
    auto nextPieceAfter = [&](const std::string& before, std::vector<float>* stopped) {
        ReleaseMusic();
        InitMusic();
        PlayMusic(before.c_str(), false);
        RunSteps(40);
        StopMusic();
        *stopped = RenderSamples(audio, 3);
        PlayMusic(piece.c_str(), false);
        return RenderSamples(audio, 20);
    };
    std::vector<float> stoppedQuiet, stoppedLoud;
    const std::vector<float> afterQuiet = nextPieceAfter(piece, &stoppedQuiet);
    if (fixtures::Rms(afterQuiet.data(), int(afterQuiet.size())) == 0)
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const std::vector<float> afterLoud = nextPieceAfter(held, &stoppedLoud);
    for (const std::vector<float>* stopped : {&stoppedQuiet, &stoppedLoud}) {
        EXPECT_EQ(*std::max_element(stopped->begin(), stopped->end()), 0.0f);
        EXPECT_EQ(*std::min_element(stopped->begin(), stopped->end()), 0.0f);
    }
    ASSERT_EQ(afterLoud.size(), afterQuiet.size());
    // FluidSynth keeps a trace of state in a reused voice and in the
    // reverb's modulation, some 30 dB down; the cut note was 5 dB up.
    constexpr size_t kStepValues = kMixerFramesPerStep * kMixerChannels;
    EXPECT_LT(DifferenceDb(afterLoud, afterQuiet, 0, kStepValues), -25);
    EXPECT_LT(DifferenceDb(afterLoud, afterQuiet, 0, afterQuiet.size()), -30);
}

TEST_F(MusicTest, MissingOrBrokenFilesLeaveMusicSilent) {
    const std::string notMidi = dir.File("not.mid");
    ASSERT_TRUE(fixtures::WriteFile(notMidi, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}));
    fixtures::Bytes cut = fixtures::OneNoteMidi(kNoteTicks, kEndTicks);
    cut.erase(cut.end() - 6, cut.end());  // the last six bytes cut off
    const std::string truncated = dir.File("cut.mid");
    ASSERT_TRUE(fixtures::WriteFile(truncated, cut));
    for (const std::string& path : {dir.File("missing.mid"), notMidi, dir.File("")}) {
        SCOPED_TRACE(path);
        PlayMusic(path.c_str(), true);
        EXPECT_TRUE(Onsets(RunSteps(kPieceSteps + 5)).empty());
    }
    PlayMusic(truncated.c_str(), true);  // whatever FluidSynth makes of it, it must not crash
    RunSteps(2 * kPieceSteps);
}

// Found by the MIDI fuzzer: a file of three tracks whose first track claims
// far more bytes than the file holds made FluidSynth's player spin for
// ever inside its first render, which would freeze the game. The track is
// now cut to what the file holds; the alarm turns a relapse into a failure
// instead of a test that never ends.
TEST_F(MusicTest, ATrackClaimingMoreThanTheFileHoldsNeitherHangsNorStopsLaterMusic) {
    fixtures::Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 3, 0x01, 0xE0,
                            'M', 'T', 'r', 'k', 0xF0, 0x00, 0xB8, 0x00};
    const fixtures::Bytes events = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x38, 0x00, 0xff, 0x00, 0x00, 0x00,
                                    0x06, 0x20, 0x00, 0xff, 0x01, 0x04, 0x71, 0x6f, 0x72, 0x76, 0x00, 0xc0, 0x00,
                                    0x00, 0xb0, 0x07, 0x64, 0x00, 0x90, 0x3c, 0x64, 0x30, 0x40, 0x1a, 0x30, 0x43,
                                    0x5a, 0x30, 0x48, 0x5a, 0x18, 0xe0, 0x00, 0x50, 0x60, 0x80, 0x3c, 0x00, 0x00};
    file.insert(file.end(), events.begin(), events.end());
    file.insert(file.end(), 39, 0xFF);
    file.push_back(0xF0);
    const std::string broken = dir.File("broken.mid");
    ASSERT_TRUE(fixtures::WriteFile(broken, file));
    alarm(60);
    PlayMusic(broken.c_str(), true);
    RunSteps(kPieceSteps);
    alarm(0);
    PlayMusic(piece.c_str(), true);
    EXPECT_EQ(Onsets(RunSteps(kPieceSteps + 5)).size(), 2u);
}

// A file whose last track merely claims more bytes than it has, its
// events whole, still plays: the length is mended, the file not refused.
TEST_F(MusicTest, ATrackThatOverstatesItsLengthStillPlays) {
    fixtures::Bytes file = fixtures::OneNoteMidi(kNoteTicks, kEndTicks);
    file[21] = static_cast<uint8_t>(file[21] + 10);  // the track's length, low byte
    const std::string overstated = dir.File("overstated.mid");
    ASSERT_TRUE(fixtures::WriteFile(overstated, file));
    RenderPiece(overstated);
    PlayMusic(overstated.c_str(), false);
    const std::vector<double> heard = RunSteps(10);
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), kHeard);
}

TEST_F(MusicTest, SurvivesEveryFileOfTheMidiCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(QUORVATH_CORPUS_DIR) / "midi";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no MIDI corpus at " << corpus << " (set QUORVATH_CORPUS_DIR when configuring)";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        PlayMusic(entry.path().string().c_str(), true);
        RunSteps(20);
        ++files;
    }
    StopMusic();
    EXPECT_GT(files, 0);
    EXPECT_LT(RunSteps(3)[2], kHeard);
}

// Without anything to render the mixer there is no synthesiser at all.
TEST(MusicWithoutAudio, EverythingIsSilentAndNothingFails) {
    fixtures::TempDir dir;
    const std::string piece = dir.File("piece.mid");
    ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(kNoteTicks, kEndTicks)));
    SetMixerRunning(false);
    InitMusic();
    PlayMusic(piece.c_str(), true);
    TickMusicLoop();
    StopMusic();
    ReleaseMusic();
    fixtures::StepAudio audio;
    EXPECT_EQ(audio.Render(), 0.0);
}

}  // namespace
