// What the road tells in its message window (line 1 of the log: the newest
// line in text slot 4, the one before in slot 6), and what the brief log
// option leaves out.
#include "platform/message_log.h"
#include "road_fixture.h"
#include "tests/text_slot_check.h"

namespace {

constexpr int kCurrent = 4;
constexpr int kPrevious = 6;

}  // namespace

class RoadMessages : public RoadTest {
protected:
    enum Event { Kill, HeroBeaten, LevelFromDamage, KillWithLevel, Retreat, VillageFreed, VillageTaken };
    // Sets the road so that a single FieldStep brings the event. Values the helpers do not take
    // are changed once they return, after their set-up has run. A retreat needs a personality
    // other than the fixture's 0.
    void Stage(Event e) {
        switch (e) {
            case Kill: U(Monster(1, 110)).hp = 5; Hero(100); break;
            case HeroBeaten: Monster(1, 110); Hero(100, 10, 5, 10); break;
            case LevelFromDamage: Monster(1, 110); U(Hero(100)).exp = 8; break;
            case KillWithLevel: U(Monster(1, 110)).hp = 5; U(Hero(100)).exp = 5; break;
            case Retreat: U(Hero(100, 10, 5, 10)).personality = 5; break;
            case VillageFreed: Locations[2].state = Cleared; Hero(212.99f); break;
            case VillageTaken: Locations[2].state = Liberated; Monster(1, 160); break;
        }
    }
};

TEST_F(RoadMessages, TheBriefLogLeavesOutOnlyTheDetail) {
    struct Case {
        const char* what;
        Event event;
        bool shownWhenBrief;
    };
    const Case cases[] = {
        {"a kill", Kill, false},
        {"a hero beaten", HeroBeaten, false},
        {"a level from damage", LevelFromDamage, true},
        {"a kill that brings a level", KillWithLevel, true},
        {"a retreat", Retreat, false},
        {"a village freed", VillageFreed, false},
        {"a village taken", VillageTaken, true},
    };
    for (const Case& c : cases) {
        for (uint8_t brief : {0, 1}) {
            // Units and the state of location 2 would otherwise carry over from the round before.
            ClearUnits();
            ResetLocations();
            OptionFlags.briefLog = brief;
            Stage(c.event);
            // Pushed after the staging, so this marker is the newest line when the step begins and
            // stays in slot 4 if the step logs nothing.
            LogPush("まえ"_sj, 1);
            // Emptied so that the next check proves this step built a line, which it must do even
            // when the brief log keeps it from the window.
            RoadLine[0] = 0;
            FieldStep();
            ASSERT_NE("", Line()) << c.what;
            const bool shown = SlotShows(kCurrent, RoadLine);
            EXPECT_EQ(brief ? c.shownWhenBrief : true, shown) << c.what << (brief ? ", brief" : ", detailed");
            EXPECT_EQ(shown, !SlotShows(kCurrent, "まえ"_sj)) << c.what;
        }
    }
}

// The monster's 35 points pay for both levels, 10 for the first and 20 for the second. A second
// push would move the marker out of slot 6.
TEST_F(RoadMessages, AKillWorthTwoLevelsIsOneLine) {
    Hero(100, 20, 100);
    U(Monster(7, 110)).hp = 1;
    LogPush("まえ"_sj, 1);
    FieldStep();
    // The hero was spawned first on an empty road, so the test takes it to be in slot 0.
    const std::string kill = Format("%sは%sをやっつけた！"_sj, U(0).name, "ホネボン"_sj);
    EXPECT_TRUE(SlotShows(kCurrent, Format("%sレベル%dにアップ！！"_sj, kill.c_str(), 3).c_str()));
    EXPECT_TRUE(SlotShows(kPrevious, "まえ"_sj));  // nothing else was told in between
}

TEST_F(RoadMessages, ALevelFromTheBlowAndOneFromTheKillAreTwoLines) {
    const int hero = Hero(100, 20, 100);
    // One point short of level 2, so the blow brings that level before the kill is counted.
    U(hero).exp = 9;
    U(Monster(7, 110)).hp = 1;
    FieldStep();
    // 9 + 1 is level 2 from the blow; 35 more for the kill: level 3 with 15 over.
    EXPECT_TRUE(SlotShows(kPrevious, Format("%sがレベル%dにアップ！！"_sj, U(hero).name, 2).c_str()));
    const std::string kill = Format("%sは%sをやっつけた！"_sj, U(hero).name, "ホネボン"_sj);
    EXPECT_TRUE(SlotShows(kCurrent, Format("%sレベル%dにアップ！！"_sj, kill.c_str(), 3).c_str()));
    EXPECT_EQ(15, U(hero).exp);
}

// The defeat is told first and so ends in the older slot. Names are read after the step, so the
// unit must keep its name once beaten.
TEST_F(RoadMessages, AHeroAndItsFoeFallingTogetherAreBothTold) {
    const int hero = Hero(100, 10, 5, 10);
    U(Monster(1, 110)).hp = 5;
    FieldStep();
    EXPECT_TRUE(SlotShows(kPrevious, Format("%sは%sにやられてしまった・・・"_sj, U(hero).name, "ミドゼリー"_sj).c_str()));
    EXPECT_TRUE(SlotShows(kCurrent, Format("%sは%sをやっつけた！"_sj, U(hero).name, "ミドゼリー"_sj).c_str()));
}
