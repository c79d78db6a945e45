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
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "flow/scene.h"
#include "platform/backend/music_synth.h"
#include "platform/midi.h"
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
    const std::string broken =
        std::string(QUORVATH_SOURCE_DIR) + "/tests/fuzz/regressions/midi/track-longer-than-file.mid";
    ASSERT_FALSE(fixtures::ReadFile(broken).empty());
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

// Notes of one track at `division` ticks a quarter and 120 beats a minute
// (2 * division ticks a second): `notes` notes, each `gap` ticks after the
// one before and held for one tick, then the end of the track `tail` ticks
// after the last note's end.
fixtures::Bytes NoteRun(int notes, int gap, int tail, uint16_t division) {
    fixtures::Bytes track;
    for (int i = 0; i < notes; ++i) {
        fixtures::PutVlq(track, i == 0 ? 0 : static_cast<uint32_t>(gap - 1));
        track.insert(track.end(), {0x90, 60, 100});
        fixtures::PutVlq(track, 1);
        track.insert(track.end(), {0x80, 60, 0});
    }
    fixtures::PutVlq(track, static_cast<uint32_t>(tail));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return fixtures::MidiFile(0, 1, division, {{"MTrk", track}});
}

// One note, then `texts` empty text events a tick apart, at 2,400 ticks a
// quarter (4,800 a second), then the end of the track two seconds later.
fixtures::Bytes TextFlood(int texts) {
    fixtures::Bytes track;
    fixtures::PutVlq(track, 0);
    track.insert(track.end(), {0x90, 60, 100});
    for (int i = 0; i < texts; ++i) {
        fixtures::PutVlq(track, 1);
        track.insert(track.end(), {0xFF, 0x01, 0x00});
    }
    fixtures::PutVlq(track, 9600);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    return fixtures::MidiFile(0, 1, 2400, {{"MTrk", track}});
}

// A piece that a looping player would start again at nearly every step (a
// tempo of 1 microsecond a quarter note: two thousand notes that end within
// microseconds), or one with more notes a second than anyone could hear,
// would keep the synthesiser busy for good without any one render running
// away. It is refused before the synthesiser sees it and named once; the
// music after it plays.
TEST_F(MusicTest, ATuneTooShortToLoopOrTooDenseToHearIsRefusedAndNamed) {
    PlayMusic(piece.c_str(), false);
    if (RunSteps(1)[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    const int runawaysBefore = BackendMusicRunaways();  // an earlier test in this process may have had one
    const std::string tempo1 = fixtures::DataFile("tempo1-loop.mid");
    const struct {
        const char* name;
        fixtures::Bytes file;
        bool loop;
        const char* said;  // the start of the reason named; nullptr: played
    } cases[] = {
        {"tempo1-loop.mid", fixtures::ReadFile(tempo1), true, "it loops after 0.0000"},
        {"tempo1-once.mid", fixtures::ReadFile(tempo1), false, "it plays 2000 notes in one second"},
        // 1,200 notes in the first 0.63 s of a piece of two seconds.
        {"dense.mid", NoteRun(1200, 1, 2640, 960), false, "it plays 1200 notes in one second"},
        // Half a second of 600 notes, looping: 1,200 notes a second.
        {"short-dense.mid", NoteRun(600, 3, 506, 2304), true, "it plays 1200 notes in one second"},
        // 4,500 text events in under a second: no notes, but the player's work all the same.
        {"texts.mid", TextFlood(4500), false, "it sends 4501 events in one second"},
        // A sixth of a second, looping, with four notes: played.
        {"short.mid", NoteRun(4, 8, 8, 96), true, nullptr},
        // 900 notes in one second: played.
        {"busy.mid", NoteRun(900, 2, 1920, 960), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(fixtures::WriteFile(path, c.file));
        RenderPiece(path);
        for (int again = 0; again < 2; ++again) {
            ::testing::internal::CaptureStderr();
            PlayMusic(path.c_str(), c.loop);
            const std::vector<double> heard = RunSteps(30);
            const std::string said = ::testing::internal::GetCapturedStderr();
            const double loudest = *std::max_element(heard.begin(), heard.end());
            if (!c.said) {
                EXPECT_EQ(said, "");
                EXPECT_GT(loudest, kHeard);
                continue;
            }
            EXPECT_EQ(loudest, 0.0);
            const std::string start =
                "quorvath: the tune " + std::string(c.name) + " in " + dir.path.string() + " is not played: " + c.said;
            // Named the first time only.
            if (again == 0) EXPECT_EQ(said.rfind(start, 0), 0u) << said << "\nnot " << start;
            else EXPECT_EQ(said, "");
        }
    }
    EXPECT_EQ(BackendMusicRunaways(), runawaysBefore);
    PlayMusic(piece.c_str(), true);
    EXPECT_EQ(Onsets(RunSteps(kPieceSteps + 5)).size(), 2u);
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

// --- What reaches the synthesiser ---

using fixtures::Bytes;
using fixtures::MidiFile;

const Bytes kNote = fixtures::OneNoteTrack(kNoteTicks, kEndTicks);
// The same note without the end of its track.
const Bytes kEvents = {0x00, 0xC0, 80, 0x00, 0x90, 72, 100, kNoteTicks, 0x80, 72, 0x00};

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct MendCase {
    const char* name;
    Bytes file;
    std::vector<Bytes> tracks;  // what the mended file holds; none: refused
};

std::vector<MendCase> MendCases() {
    const Bytes kPlain = fixtures::OneNoteMidi(kNoteTicks, kEndTicks);
    Bytes longHeader = MidiFile(0, 1, 96, {{"MTrk", kNote}});
    longHeader[7] = 8;  // a header of eight bytes, the last two unknown
    longHeader.insert(longHeader.begin() + 14, {0x12, 0x34});
    Bytes notText = MidiFile(1, 2, 96, {{"MTrk", kNote}, {"MTrk", kNote}});
    notText[14 + 8 + kNote.size() + 1] = 0xFE;  // the second id: "M\xFErk"
    Bytes cut = MidiFile(0, 1, 96, {{"MTrk", kNote}});
    cut[21] = static_cast<uint8_t>(cut[21] + 40);  // claims 40 bytes more than there are
    const Bytes runningStatus = {0x00, 0x90, 0x48, 0x64, 0x10, 0x4C, 0x64, 0x30, 0x80, 0x48, 0x00, 0x00, 0x4C, 0x00,
                                 0x00, 0xFF, 0x2F, 0x00};
    const Bytes textTooLong = {0x00, 0xFF, 0x01, 0x7F, 'a', 'b'};       // claims 127 bytes, has 2
    const Bytes longDelta = {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64};  // five bytes of delta time
    const Bytes noStatus = {0x00, 0x3C, 0x64};                            // a data byte with nothing to repeat
    const Bytes systemMessage = {0x00, 0xF1, 0x01};
    const Bytes endWithData = {0x00, 0xFF, 0x2F, 0x01, 0x00};
    const Bytes afterTheEnd = {0x00, 0x90, 0x3C, 0x64};
    return {
        {"a plain file stays as it is", kPlain, {kNote}},
        {"a longer header is cut to six bytes", longHeader, {kNote}},
        {"chunks that are not tracks are dropped",
         MidiFile(1, 2, 96, {{"XFIH", {1, 2, 3}}, {"MTrk", kNote}, {"junk", {}}, {"MTrk", kNote}}),
         {kNote, kNote}},
        {"an id that is not text ends the chunks", notText, {kNote}},
        {"more tracks declared than the file has", MidiFile(1, 27392, 96, {{"MTrk", kNote}}), {kNote}},
        {"fewer tracks declared than the file has", MidiFile(1, 1, 96, {{"MTrk", kNote}, {"MTrk", kNote}}), {kNote}},
        {"a track claiming more than the file holds keeps what is there", cut, {kNote}},
        {"running status is kept", MidiFile(0, 1, 96, {{"MTrk", runningStatus}}), {runningStatus}},
        {"a text running past its track is cut off", MidiFile(0, 1, 96, {{"MTrk", Joined(kEvents, textTooLong)}}),
         {kEvents}},
        {"a delta time of five bytes is cut off", MidiFile(1, 2, 96, {{"MTrk", Joined(kEvents, longDelta)}, {"MTrk", kNote}}),
         {kEvents, kNote}},
        {"a data byte without a status is cut off", MidiFile(1, 2, 96, {{"MTrk", noStatus}, {"MTrk", kNote}}),
         {{}, kNote}},
        {"a system message is cut off", MidiFile(0, 1, 96, {{"MTrk", Joined(kEvents, systemMessage)}}), {kEvents}},
        {"an end of track with data is cut off",
         MidiFile(0, 1, 96, {{"MTrk", Joined(kEvents, endWithData)}}), {kEvents}},
        {"what follows the end of track stays for the reader to skip",
         MidiFile(0, 1, 96, {{"MTrk", Joined(kNote, afterTheEnd)}}), {Joined(kNote, afterTheEnd)}},
        {"no event in any track", MidiFile(1, 2, 96, {{"MTrk", {}}, {"MTrk", noStatus}}), {}},
        {"no track", MidiFile(0, 0, 96, {}), {}},
        {"SMPTE timing", MidiFile(0, 1, 0xE728, {{"MTrk", kNote}}), {}},
        {"no ticks per quarter note", MidiFile(0, 1, 0, {{"MTrk", kNote}}), {}},
        {"format 3", MidiFile(3, 1, 96, {{"MTrk", kNote}}), {}},
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0}, {}},
        {"a header cut short", Bytes(kPlain.begin(), kPlain.begin() + 12), {}},
        {"the tune that froze the game", fixtures::ReadFile(fixtures::DataFile("track-count-freeze.mid")), {}},
    };
}

// The mended file: the header of six bytes with the tracks kept, then
// exactly those tracks, one after another.
TEST(MendMidiFile, LeavesOnlyTracksTheSynthesiserCanReadToTheirEnd) {
    for (MendCase& c : MendCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.file.empty());
        const size_t size = MendMidiFile(c.file.data(), c.file.size());
        if (c.tracks.empty()) {
            EXPECT_EQ(size, 0u);
            continue;
        }
        Bytes got(c.file.begin(), c.file.begin() + static_cast<long>(size));
        ASSERT_GE(got.size(), 14u);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 8), Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6}));
        EXPECT_EQ(got[10] << 8 | got[11], static_cast<int>(c.tracks.size()));
        Bytes tracks;
        for (const Bytes& track : c.tracks) {
            fixtures::PutId(tracks, "MTrk");
            bytes::PutBe32(tracks, static_cast<uint32_t>(track.size()));
            tracks = Joined(tracks, track);
        }
        EXPECT_EQ(Bytes(got.begin() + 14, got.end()), tracks);
    }
}

// What the mending leaves is played as it says: the note is heard.
TEST_F(MusicTest, MendedFilesArePlayedAsTheirTracksSay) {
    PlayMusic(piece.c_str(), false);
    if (RunSteps(1)[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    for (MendCase& c : MendCases()) {
        if (c.tracks.empty()) continue;
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("mended.mid");
        ASSERT_TRUE(fixtures::WriteFile(path, c.file));
        PlayMusic(path.c_str(), false);
        const std::vector<double> heard = RunSteps(10);
        EXPECT_GT(*std::max_element(heard.begin(), heard.end()), kHeard);
    }
}

// --- A piece the synthesiser cannot render ---

// The CPU time (in clock ticks) of every thread of this process but the
// calling one, by thread id.
std::vector<std::pair<int, long>> OtherThreadsCpu() {
    std::vector<std::pair<int, long>> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        const int tid = std::stoi(entry.path().filename().string());
        if (tid == gettid()) continue;
        FILE* f = std::fopen((entry.path() / "stat").c_str(), "r");
        if (!f) continue;
        char text[1024] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        // After the name in parentheses: state, then fields 4 to 13, then utime and stime.
        const char* rest = std::strrchr(text, ')');
        long utime = 0, stime = 0;
        if (n > 0 && rest && std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) == 2)
            threads.push_back({tid, utime + stime});
    }
    return threads;
}

// The tune the MIDI fuzzer found, handed to FluidSynth as it is, past the
// checks: its reader goes round for ever inside the render. The headless
// mixer waits for its frames only until the render has run away; the
// piece is dropped, its thread stopped where it stands, and a fresh
// synthesiser plays the next piece.
TEST_F(MusicTest, APieceTheSynthesiserCannotRenderIsDroppedAndNotHeardAgain) {
    PlayMusic(piece.c_str(), false);
    if (RunSteps(1)[0] == 0) GTEST_SKIP() << "no General MIDI soundfont installed";
    const Bytes tune = fixtures::ReadFile(fixtures::DataFile("track-count-freeze.mid"));
    ASSERT_FALSE(tune.empty());
    alarm(120);  // a relapse fails instead of hanging the suite
    const int runawaysBefore = BackendMusicRunaways();
    ASSERT_TRUE(BackendMusicStart("track-count-freeze.mid", tune.data(), tune.size()));
    const std::vector<double> heard = RunSteps(3);
    EXPECT_EQ(BackendMusicRunaways(), runawaysBefore + 1);
    EXPECT_EQ(*std::max_element(heard.begin(), heard.end()), 0.0);
    EXPECT_FALSE(BackendMusicStart("track-count-freeze.mid", tune.data(), tune.size()));

    // The runaway thread, which has burnt its seconds, burns no more.
    const auto before = OtherThreadsCpu();
    usleep(200 * 1000);
    const auto after = OtherThreadsCpu();
    int runaway = 0;
    for (const auto& [tid, ticks] : before) {
        if (ticks < sysconf(_SC_CLK_TCK)) continue;  // not one that ran for seconds
        ++runaway;
        for (const auto& [laterTid, laterTicks] : after) {
            if (laterTid != tid) continue;
            EXPECT_EQ(laterTicks, ticks) << "thread " << tid << " still runs";
        }
    }
    EXPECT_EQ(runaway, runawaysBefore + 1);

    PlayMusic(piece.c_str(), true);
    EXPECT_EQ(Onsets(RunSteps(kPieceSteps + 5)).size(), 2u);
    alarm(0);
}

// The same in the window's way: the device's callback copies what the
// synthesiser's thread has rendered and never waits for it, so effects
// go on playing and the game's calls return while FluidSynth runs away;
// the step's watch then drops the piece.
TEST(MusicOnADevice, ARunawayNeverHoldsUpTheGameOrTheEffects) {
    fixtures::TempDir dir;
    const std::string output = dir.File("device.raw");
    const fixtures::DiskAudioDevice device(output);
    if (!InitSound()) GTEST_SKIP() << "SDL has no disk audio driver here";
    InitMusic();
    if (!MusicReady()) GTEST_SKIP() << "no General MIDI soundfont installed";
    const std::string effect = dir.File("ramp.wav");
    ASSERT_TRUE(fixtures::WriteFile(effect, fixtures::RampWav(441, 8000, 0)));
    ASSERT_TRUE(LoadSound(effect.c_str(), 0));
    OptionFlags.sound = 1;
    const Bytes tune = fixtures::ReadFile(fixtures::DataFile("track-count-freeze.mid"));
    alarm(120);
    const int runawaysBefore = BackendMusicRunaways();
    ASSERT_TRUE(BackendMusicStart("track-count-freeze.mid", tune.data(), tune.size()));
    int effectsPlayed = 0;
    while (BackendMusicRunaways() == runawaysBefore) {
        int now = 0, total = 0;
        BackendMusicPosition(&now, &total);
        if (!MixerVoicePlaying(0)) {
            PlaySound(0);
            ++effectsPlayed;
        }
        TickSoundCooldowns();
        TickSoundCooldowns();
        TickMusicLoop();
        usleep(10 * 1000);
    }
    // Every effect started was heard on the device.
    while (MixerVoicePlaying(0)) usleep(1000);
    const std::vector<float> played = fixtures::DiskAudio(output, 0);
    const float half = kMixerEffectGain * 8000 / 32768.0f / 2;
    const long loud = std::count_if(played.begin(), played.end(), [half](float v) { return v > half; });
    EXPECT_GT(effectsPlayed, 2) << "the effects stopped while the synthesiser ran away";
    EXPECT_GE(loud, effectsPlayed * 441L * kMixerChannels);

    // The next piece plays on a fresh synthesiser.
    const std::string piece = dir.File("piece.mid");
    ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(kNoteTicks, kEndTicks)));
    const size_t heardBefore = played.size();
    PlayMusic(piece.c_str(), true);
    for (bool heard = false; !heard; usleep(5000)) {
        const std::vector<float> later = fixtures::DiskAudio(output, heardBefore);
        heard = std::any_of(later.begin(), later.end(), [](float v) { return std::abs(v) > 0.01f; });
    }
    ReleaseMusic();
    ReleaseSound();
    alarm(0);
}

#ifndef QUORVATH_RENDER_MUSIC
// With a device the soundfont loads while the game goes on: opening the
// music does not wait for it, and a tune asked for before it has loaded is
// heard from its beginning once it has, however late that is. The load is
// held back until the device has played well past the tune's only note.
TEST(MusicOnADevice, ATuneAskedForBeforeTheSoundfontLoadedStartsFromItsBeginning) {
    fixtures::TempDir dir;
    const std::string output = dir.File("device.raw");
    const fixtures::DiskAudioDevice device(output);
    if (!InitSound()) GTEST_SKIP() << "SDL has no disk audio driver here";
    alarm(120);
    BackendHoldSoundfontLoading(true);
    InitMusic();  // returns although the soundfont cannot load yet
    if (!MusicReady()) {
        BackendHoldSoundfontLoading(false);
        ReleaseSound();
        alarm(0);
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    const std::string piece = dir.File("piece.mid");
    ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(kNoteTicks, kEndTicks)));
    PlayMusic(piece.c_str(), false);
    // Three times the note's length played by the device, all of it silent.
    const size_t noteValues = size_t(kMixerRate) * kMixerChannels * kNoteTicks / 192;
    std::vector<float> played;
    for (; played.size() < 3 * noteValues; usleep(2000)) played = fixtures::DiskAudio(output);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](float v) { return v == 0.0f; }))
        << "music was heard before its soundfont loaded";

    BackendHoldSoundfontLoading(false);
    const size_t released = played.size();
    size_t onset = 0;
    for (bool heard = false; !heard; usleep(2000)) {
        played = fixtures::DiskAudio(output);
        for (size_t i = released; i < played.size() && !heard; ++i) {
            heard = std::abs(played[i]) > kHeard;
            onset = i;
        }
    }
    // The whole note from its onset: as long as the piece says (the
    // device's own gaps, where the synthesiser falls behind the disk
    // driver's pace, only make it longer), not the rest of a note begun
    // while the soundfont was loading.
    // The note is held where the loudness of 10 ms stays above half its
    // loudest (its echo in the reverb lies far below).
    for (; played.size() < onset + 4 * noteValues; usleep(2000)) played = fixtures::DiskAudio(output);
    const int window = kMixerRate / 100 * kMixerChannels;
    std::vector<double> loudness;
    for (size_t i = onset; i + window <= onset + 4 * noteValues; i += window)
        loudness.push_back(fixtures::Rms(played.data() + i, window));
    const double loudest = *std::max_element(loudness.begin(), loudness.end());
    size_t held = 0;
    for (size_t i = 0; i < loudness.size(); ++i)
        if (loudness[i] > loudest / 2) held = i + 1;
    EXPECT_GE(held * window, noteValues * 4 / 5)
        << "the note was held for " << held * 10 << " ms, not from its beginning";
    ReleaseMusic();
    ReleaseSound();
    alarm(0);
}

// With a device the soundfont's load ends after the open: music counts as
// ready while it loads, and is no longer once the load has failed, with
// the same line as headless; a damaged one followed by an intact one
// stays ready.
TEST(MusicOnADevice, ASoundfontThatFailsToLoadLateLeavesMusicNotReady) {
    const std::string intact = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const Bytes whole = fixtures::ReadFile(intact);
    if (whole.size() < 200000) GTEST_SKIP() << "no soundfont at " << intact << " to damage";
    fixtures::TempDir dir;
    const std::string damaged = dir.File("damaged.sf2");
    ASSERT_TRUE(fixtures::WriteFile(damaged, Bytes(whole.begin(), whole.begin() + 100000)));
    const fixtures::DiskAudioDevice device(dir.File("device.raw"));
    if (!InitSound()) GTEST_SKIP() << "SDL has no disk audio driver here";
    struct Case {
        std::vector<std::string> soundfonts;
        bool ready;
        std::string said;
    };
    const Case cases[] = {
        {{damaged}, false, "quorvath: the soundfont " + damaged + " cannot be loaded: the game plays without music\n"},
        {{damaged, intact},
         true,
         "quorvath: the soundfont " + damaged + " cannot be loaded: the music is played with " + intact + "\n"},
    };
    alarm(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundfonts.size());
        std::vector<const char*> paths;
        for (const std::string& path : c.soundfonts) paths.push_back(path.c_str());
        BackendSetSoundfonts(paths.data(), static_cast<int>(paths.size()));
        BackendHoldSoundfontLoading(true);
        ::testing::internal::CaptureStderr();
        InitMusic();
        EXPECT_TRUE(MusicReady()) << "not ready while the soundfont loads";
        EXPECT_EQ(BackendMusicLoadState(), BackendMusicLoad::Loading);
        BackendHoldSoundfontLoading(false);
        while (BackendMusicLoadState() == BackendMusicLoad::Loading) usleep(2000);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_EQ(MusicReady(), c.ready);
        ReleaseMusic();
    }
    BackendSetSoundfont(nullptr);
    ReleaseSound();
    alarm(0);
}
#endif

// A damaged soundfont leaves music off with one line that names it, and
// nothing more: not FluidSynth's complaints, nor the GLib warning of the
// library it reads soundfonts with.
TEST(MusicSoundfont, ADamagedOneLeavesMusicSilentWithOneLine) {
    const std::string system = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    Bytes font = fixtures::ReadFile(system);
    if (font.size() < 200000) GTEST_SKIP() << "no soundfont at " << system << " to damage";
    fixtures::TempDir dir;
    const std::string cut = dir.File("cut.sf2");
    font.resize(100000);
    ASSERT_TRUE(fixtures::WriteFile(cut, font));
    SetMixerHeadless(true);
    ASSERT_TRUE(InitSound());
    BackendSetSoundfont(cut.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(BackendMusicOpen());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: the soundfont " + cut + " cannot be loaded: the game plays without music\n");
    BackendSetSoundfont(nullptr);
    BackendMusicClose();
    ReleaseSound();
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
