// Whole autoplayed games heard from start-up to the title after their end,
// as the headless runner captures them: no sample reaches full scale, the
// true peak stays at or below -1 dBTP, and the whole game's integrated
// loudness lies between -20 and -16 LUFS. The frames are not painted (the
// game plays the same); these are the shortest games of the first seeds.
#include <gtest/gtest.h>

#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "tests/game_driver.h"
#include "tools/loudness/meter.h"

namespace {

constexpr int kLongestGame = 30000;  // steps; these games take 12450 to 13000

class WholeGameSound : public ::testing::TestWithParam<uint32_t> {};

TEST_P(WholeGameSound, NeverReachesFullScaleAndSitsInTheLoudnessTarget) {
    GameDriver game(GetParam());
    ASSERT_TRUE(game.Started());
    SetFramePainting(false);
    // The options as the game starts with them, whatever a test before left.
    OptionFlags = OptionFlagsRecord::Defaults();
    HeadlessCaptureAudio(true);
    AutoplayStart();
    ASSERT_TRUE(GameDriver::AutoplayUntil(
        [] { return Scene == SceneId::Kingdom && Campaign.phase == CampaignPhase::Running; }, 300));
    ASSERT_TRUE(GameDriver::AutoplayUntil(
        [] { return AutoplayOutcome() != Outcome::Running && Scene == SceneId::Title; }, kLongestGame))
        << StateLine();
    if (!MusicReady()) GTEST_SKIP() << "no General MIDI soundfont: the game's loudness is its effects' alone";

    const std::vector<int16_t>& pcm = HeadlessAudio();
    loudness::Meter meter(kMixerRate);
    meter.Add(pcm.data(), pcm.size() / kMixerChannels);
    const loudness::Figures f = meter.Result();
    EXPECT_GT(f.seconds, 150);
    EXPECT_EQ(f.fullScaleSamples, 0);
    EXPECT_LE(f.truePeak, -1.0);
    EXPECT_GE(f.integrated, -20.0);
    EXPECT_LE(f.integrated, -16.0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeGameSound, ::testing::Values(1u, 7u, 16u));

}  // namespace
