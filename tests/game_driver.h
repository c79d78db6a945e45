// Drives the whole game in-process the way a player does: only through the
// pointer, step by step, with the real screens.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "flow/scene.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"
#include "tools/sim/invariants.h"

class GameDriver {
public:
    explicit GameDriver(uint32_t seed = 1) { started_ = HeadlessStart(seed); }
    ~GameDriver() { HeadlessStop(); }
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    bool Started() const { return started_; }
    static void Steps(int n) { HeadlessRun(n); }

    // Runs until the condition holds (checked after every step); false if it
    // does not within the given number of steps.
    static bool RunUntil(const std::function<bool()>& condition, int maxSteps) {
        for (int i = 0; i < maxSteps; ++i) {
            if (condition()) return true;
            HeadlessStep();
        }
        return condition();
    }

    // A click as a person makes it: the button is held for three steps, so the
    // latch reports one release, two steps after the button came up: on the
    // last of the six steps this runs.
    static void Tap(int x, int y) {
        HeadlessMouseDown(x, y);
        HeadlessRun(3);
        HeadlessMouseUp(x, y);
        HeadlessRun(3);
    }

    // From start-up to the first step of a new game's kingdom screen.
    static bool StartGame() {
        if (!RunUntil([] { return Scene == SceneId::Title && SceneStage == 1; }, 200)) return false;
        HeadlessStep();
        Tap(170, 240);  // the start button
        return RunUntil([] { return Scene == SceneId::Kingdom && Campaign.phase == CampaignPhase::Running; }, 10);
    }

    // From start-up into the options, where one short press turns the brief
    // log off (a long one would flip the switch back and forth); true when
    // the options show it off.
    static bool TurnBriefLogOff() {
        if (!RunUntil([] { return Scene == SceneId::Title && SceneStage == 1; }, 200)) return false;
        HeadlessStep();
        Tap(218, 240);  // the options button
        if (Scene != SceneId::OptionsScreen) return false;
        HeadlessMouseDown(100, 210);
        HeadlessStep();
        HeadlessMouseUp(100, 210);
        HeadlessRun(3);
        return OptionFlags.briefLog == 0;
    }

    // Waits for the news line to come to rest, then clicks it away.
    static bool DismissNews() {
        if (!RunUntil([] { return NewsBannerShown(); }, 2000)) return false;
        HeadlessRun(25);
        Tap(240, 20);
        return RunUntil([] { return !NewsBannerShown(); }, 30);
    }

    // Up to the first audience: the opening news clicked away and the first
    // hero standing before the king.
    static bool ToFirstAudience() {
        return StartGame() && DismissNews() && RunUntil([] { return Campaign.visitStage == Visit::Audience; }, 400);
    }

    // Lets the autoplayer play until the condition holds, checking after
    // every step what must always hold; false when the condition does not
    // come within the given number of steps or something breaks.
    static bool AutoplayUntil(const std::function<bool()>& condition, int maxSteps) {
        char problem[256];
        for (int i = 0; i < maxSteps; ++i) {
            if (condition()) return true;
            AutoplayStep();
            HeadlessStep();
            if (!CheckInvariants(problem, sizeof problem)) {
                ADD_FAILURE() << "after step " << HeadlessStepCount() << ": " << problem << "\n" << StateLine();
                return false;
            }
        }
        return condition();
    }

    static const Unit& Visitor() { return UnitPool[WaitingQueue[0] < 0 ? 0 : WaitingQueue[0]]; }

private:
    bool started_ = false;
};
