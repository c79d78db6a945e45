// A road with nothing on it, as a fresh game leaves it, and small helpers
// that put heroes and monsters on it already set up, so a test can stage
// exactly the clash or walk it wants to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "battlefield/field.h"
#include "battlefield/hero_figure.h"
#include "battlefield/locations.h"
#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "flow/scene.h"
#include "platform/random.h"
#include "platform/sjis.h"

class RoadTest : public ::testing::Test {
protected:
    // Everything as the program starts, then the road of a game under way
    // with audiences open, and every option off.
    void SetUp() override {
        ResetRun();
        SeedRandom(1);
        ResetLocations();
        Campaign.phase = CampaignPhase::Running;
        Campaign.storyStage = 2;
        Campaign.stepsPerFrame = 1;
    }

    // A hero already set up and walking at x, with the numbers given.
    int Hero(float x, int attack = 10, int defence = 5, int hp = 50) {
        const int slot = SpawnUnit(x, 0, KindHero, 0, 0, 0);
        EXPECT_GE(slot, 0);
        Unit& u = UnitPool[slot];
        SetUpHero(u);
        QueueClear();
        u.state = Advancing;
        u.visible = 1;
        u.x = u.prevX = x;
        u.female = 0;
        u.attack = attack;
        u.defence = defence;
        u.speed = 11;
        u.magic = 3;
        u.hp = hp;
        u.personality = 0;  // never turns back, unless a test says so
        ComputeHeroStats(slot);
        return slot;
    }

    // A monster of the kind, set up and standing at x on the road.
    int Monster(int kind, float x) {
        const int slot = SpawnUnit(x, 0, kind, 0, 0, 0);
        EXPECT_GE(slot, 0);
        Unit& u = UnitPool[slot];
        SetUpMonster(u);
        u.y = 0;
        u.x = u.prevX = x;
        return slot;
    }

    static Unit& U(int slot) { return UnitPool[slot]; }

    static int CountInUse(int kind) {
        int n = 0;
        for (const Unit& u : UnitPool) n += u.inUse && u.kind == kind;
        return n;
    }

    // The line the road built last, as text.
    static std::string Line() { return RoadLine; }

    template <typename... Args>
    static std::string Format(const char* format, Args... args) {
        char text[kRoadLineSize];
        std::snprintf(text, sizeof text, format, args...);
        return text;
    }
};
