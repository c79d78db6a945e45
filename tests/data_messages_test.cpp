// What the game says on standard error when its sound, soundfont or font
// is not there (the pictures have their own message, in
// texture_loading_test.cpp); with them all in place it says nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/fonts.h"
#include "platform/backend/music_synth.h"
#include "platform/data_file.h"
#include "platform/graphics.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "tests/services_fixtures.h"

namespace {

// Each test runs with dir as its working directory, so the relative sound folder that
// LoadAllSounds looks for is the one inside dir, absent until a test creates it.
class DataMessages : public ::testing::Test {
protected:
    void SetUp() override {
        before = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        SetMixerHeadless(true);
        ASSERT_TRUE(InitSound());
    }
    void TearDown() override {
        ReleaseMusic();
        ReleaseSound();
        ReleaseSystemFonts();
        // The null paths drop the overrides that the missing-file tests set; otherwise the test of
        // the system's own soundfont and font could inherit an absent path.
        BackendSetSoundfont(nullptr);
        BackendSetFontFile(nullptr);
        // This runs before the dir member is destroyed, so the process is no longer standing in
        // that folder by then.
        std::filesystem::current_path(before);
    }
    fixtures::TempDir dir;
    std::filesystem::path before;
};

TEST_F(DataMessages, AMissingSoundFolderIsNamedInFull) {
    ::testing::internal::CaptureStderr();
    LoadAllSounds();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: there is no sound folder " + (dir.path / "sound").string() +
                  ": the game plays without sound effects and music\n");
    for (int slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_FALSE(SoundLoaded(slot));

    // A folder that is there is not complained of; each sound missing from
    // it is named.
    std::filesystem::create_directories(dir.path / "sound");
    ::testing::internal::CaptureStderr();
    LoadAllSounds();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("there is no sound folder"), std::string::npos) << said;
    EXPECT_EQ(
        said.rfind("quorvath: the sound ok.wav in " + (dir.path / "sound").string() + " is not played: missing\n", 0),
        0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), kSoundSlotCount) << said;
}

// Data are read by their full path from the data folder, whatever the
// working folder: the game no longer moves into it.
TEST_F(DataMessages, DataAreReadFromTheDataFolderByFullPath) {
    const fixtures::TempDir elsewhere;
    std::filesystem::create_directories(elsewhere.path / "sound");
    SetDataFolder(elsewhere.path.string());
    ::testing::internal::CaptureStderr();
    LoadAllSounds();
    const std::string said = ::testing::internal::GetCapturedStderr();
    SetDataFolder("");
    EXPECT_EQ(said.find("there is no sound folder"), std::string::npos) << said;
    EXPECT_NE(said.find("ok.wav in " + (elsewhere.path / "sound").string() + " is not played: missing"),
              std::string::npos)
        << said;
    EXPECT_EQ(std::filesystem::current_path(), dir.path);
}

// A data folder named with a space and letters outside ASCII (a player's
// own folder often is): found, read and named byte for byte, as UTF-8.
TEST_F(DataMessages, ADataFolderOutsideAsciiIsReadAndNamedAsItIs) {
    const fixtures::TempDir elsewhere;
    const std::string folder = elsewhere.path.string() + "/Jeux vid\xC3\xA9o \xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";
    std::filesystem::create_directories(folder + "/sound");
    SetDataFolder(folder);
    EXPECT_EQ(DataPath("sound/ok.wav"), folder + "/sound/ok.wav");
    ::testing::internal::CaptureStderr();
    LoadAllSounds();
    const std::string said = ::testing::internal::GetCapturedStderr();
    SetDataFolder("");
    EXPECT_EQ(said.find("there is no sound folder"), std::string::npos) << said;
    EXPECT_NE(said.find("ok.wav in " + folder + "/sound is not played: missing"), std::string::npos) << said;
}

// A named pipe, a device or a folder where a data file or the font should
// be is refused at once (a plain open of a pipe no one writes to would wait
// for good) and named with the reason.
TEST_F(DataMessages, WhatIsNotARegularFileIsRefusedAtOnceAndNamed) {
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path / "folder");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.File("pipe"), "unreadable (it is a pipe)"},
        {"/dev/zero", "unreadable (it is a device)"},
        {dir.File("folder"), "unreadable (it is a folder)"},
        {dir.File("absent"), "missing"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string reason;
        EXPECT_FALSE(ReadRegularFile(c.path.c_str(), 1024, &bytes, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        uint8_t buffer[16];
        size_t size = 0;
        reason.clear();
        EXPECT_FALSE(ReadRegularFileInto(c.path.c_str(), buffer, sizeof buffer, &size, &reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    // A regular file is read whole, and refused when it is larger than asked.
    ASSERT_TRUE(fixtures::WriteFile(dir.File("file"), fixtures::Bytes(100, 7)));
    std::vector<uint8_t> bytes;
    std::string reason;
    EXPECT_TRUE(ReadRegularFile(dir.File("file").c_str(), 100, &bytes, &reason)) << reason;
    EXPECT_EQ(bytes, std::vector<uint8_t>(100, 7));
    EXPECT_FALSE(ReadRegularFile(dir.File("file").c_str(), 99, &bytes, &reason));
    EXPECT_EQ(reason, "too large");
    uint8_t buffer[100];
    size_t size = 0;
    EXPECT_TRUE(ReadRegularFileInto(dir.File("file").c_str(), buffer, sizeof buffer, &size, &reason)) << reason;
    EXPECT_EQ(size, 100u);
    EXPECT_FALSE(ReadRegularFileInto(dir.File("file").c_str(), buffer, 99, &size, &reason));
    EXPECT_EQ(reason, "too large");

    // The font at a pipe: named, and the game goes on without it.
    ASSERT_TRUE(InitGraphics());
    const std::string pipe = dir.File("pipe");  // kept while the font is looked for there
    BackendSetFontFile(pipe.c_str());
    ::testing::internal::CaptureStderr();
    CreateSystemFonts();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: the font " + pipe +
                  " cannot be opened (unreadable (it is a pipe)): text in the system font is not drawn\n");
    EXPECT_FALSE(SystemFontsReady());
}

// A tune that cannot be played is named once, not each time a scene asks
// for it again.
TEST_F(DataMessages, ATuneThatCannotBePlayedIsNamedOnce) {
    std::filesystem::create_directories(dir.path / "sound");
    ASSERT_EQ(mkfifo((dir.path / "sound" / "shop.mid").c_str(), 0600), 0);
    ASSERT_TRUE(fixtures::WriteFile(dir.File("sound/main.mid"), fixtures::Bytes(300, 'q')));
    ::testing::internal::CaptureStderr();
    InitMusic();
    if (!MusicReady()) {
        ::testing::internal::GetCapturedStderr();
        GTEST_SKIP() << "no General MIDI soundfont installed";
    }
    for (int i = 0; i < 3; ++i) {
        PlayMusic("sound/shop.mid", true);
        TickMusicLoop();
        PlayMusic("sound/main.mid", true);
        TickMusicLoop();
    }
    const std::string folder = (dir.path / "sound").string();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: the tune shop.mid in " + folder + " is not played: unreadable (it is a pipe)\n" +
                  "quorvath: the tune main.mid in " + folder +
                  " is not played: not a MIDI file the synthesiser can play\n");
}

TEST_F(DataMessages, AMissingSoundfontIsNamedAndTheMusicStaysSilent) {
    const std::string absent = dir.File("absent.sf2");
    // The path must be set before InitMusic, whose output is captured and must name it.
    BackendSetSoundfont(absent.c_str());
    ::testing::internal::CaptureStderr();
    InitMusic();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: there is no General MIDI soundfont (looked for " + absent +
                  "): the game plays without music\n");
    EXPECT_FALSE(MusicReady());
    // Nothing is asserted about these two calls; they only have to return without a soundfont
    // loaded.
    PlayMusic("sound/main.mid", true);  // and playing is quietly nothing
    TickMusicLoop();
}

// A soundfont that still looks like one but cannot be loaded (here the
// first third of the system's) is passed over for the next one, and said.
TEST_F(DataMessages, ADamagedSoundfontIsPassedOverForTheNext) {
    const std::string intact = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const fixtures::Bytes whole = fixtures::ReadFile(intact);
    if (whole.empty()) GTEST_SKIP() << "no " << intact;
    const std::string damaged = dir.File("damaged.sf2");
    ASSERT_TRUE(fixtures::WriteFile(damaged, fixtures::Bytes(whole.begin(), whole.begin() + whole.size() / 3)));
    const char* both[] = {damaged.c_str(), intact.c_str()};
    BackendSetSoundfonts(both, 2);
    ::testing::internal::CaptureStderr();
    InitMusic();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: the soundfont " + damaged + " cannot be loaded: the music is played with " + intact + "\n");
    ASSERT_TRUE(MusicReady());
    const std::string piece = dir.File("piece.mid");
    ASSERT_TRUE(fixtures::WriteFile(piece, fixtures::OneNoteMidi(48, 192)));
    PlayMusic(piece.c_str(), false);
    fixtures::StepAudio audio;
    double loudest = 0;
    for (int step = 0; step < 20; ++step) loudest = std::max(loudest, audio.Render());
    EXPECT_GT(loudest, 0.01);

    // Alone, the damaged one leaves the game without music, and says so.
    ReleaseMusic();
    BackendSetSoundfont(damaged.c_str());
    ::testing::internal::CaptureStderr();
    InitMusic();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "quorvath: the soundfont " + damaged + " cannot be loaded: the game plays without music\n");
    EXPECT_FALSE(MusicReady());
}

TEST_F(DataMessages, TheSystemsSoundfontAndFontSayNothing) {
    ASSERT_TRUE(InitGraphics());
    ::testing::internal::CaptureStderr();
    InitMusic();
    CreateSystemFonts();
    // The capture ends before the possible skip, which also lets the skip message quote what was
    // said. A missing font does not skip: with music ready, its message fails the comparison
    // below.
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!MusicReady()) GTEST_SKIP() << "no General MIDI soundfont installed: " << said;
    EXPECT_EQ(said, "");
}

TEST_F(DataMessages, AMissingFontIsNamed) {
    ASSERT_TRUE(InitGraphics());
    const std::string absent = dir.File("absent.ttf");
    BackendSetFontFile(absent.c_str());
    ::testing::internal::CaptureStderr();
    CreateSystemFonts();
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string start = "quorvath: the font " + absent + " cannot be opened (";
    // Searching backwards from position 0 can match only there, so this tests for a prefix. The
    // reason between the parentheses is left unchecked.
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_NE(said.find("): text in the system font is not drawn\n"), std::string::npos) << said;
    // Drawing with it then does nothing, and nothing goes wrong.
    ASSERT_TRUE(BeginFrame());
    DrawSystemText(0, 0, "8", 255, 255, 255, 255, 0);
    // ASSERT stops at the first changed pixel instead of reporting each one.
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) ASSERT_EQ(Framebuffer()[i], 0xFF000000u);
}

}  // namespace
