// What the game says on standard error when its sound, soundfont or font
// is not there (the pictures have their own message, in
// texture_loading_test.cpp); with them all in place it says nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/fonts.h"
#include "platform/backend/music_synth.h"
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

    // A folder that is there is not complained of.
    std::filesystem::create_directories(dir.path / "sound");
    ::testing::internal::CaptureStderr();
    // The folder now exists but is empty: missing sound files alone must not bring the message
    // back.
    LoadAllSounds();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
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
