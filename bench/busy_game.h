// A game played through the pointer, in-process, the way an eager player
// plays it: every hero at the throne is sent out at once with a charge, the
// merchant is called whenever a recruit is affordable, and fast-forward is
// held in between. That keeps the road crowded, which is what the frame
// benchmarks want to measure.
#pragma once

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "items/shop.h"
#include "tools/sim/headless.h"

namespace busy {

// Screen places, logical coordinates.
constexpr int kStartX = 170, kStartY = 240;
constexpr int kNewsX = 240, kNewsY = 20;
constexpr int kFastForwardX = 433, kFastForwardY = 178;
constexpr int kShopX = 433, kShopY = 235;
constexpr int kShopBackX = 418, kShopBackY = 226;
constexpr int kChargeX = 378, kChargeY = 234;
constexpr int kRecruitX = 144 + 64 * 4 + 32, kRecruitY = 18 + 64 * 2 + 32;  // shelf place 14

// How one step is run: the headless runner's step, or a benchmark's own
// that looks at each frame.
inline void (*StepFunction)() = HeadlessStep;
inline int stepsRun = 0;

inline void Step() {
    StepFunction();
    ++stepsRun;
}

inline void Run(int steps) {
    for (int i = 0; i < steps; ++i) Step();
}

// A click as a person makes it: held three steps, released three steps.
inline void Tap(int x, int y) {
    HeadlessMouseDown(x, y);
    Run(3);
    HeadlessMouseUp(x, y);
    Run(3);
}

inline bool InGame() { return Scene == SceneId::Kingdom && Campaign.phase == CampaignPhase::Running; }

inline int UnitsOnRoad() {
    int n = 0;
    for (const Unit& u : UnitPool) n += u.inUse;
    return n;
}

// From start-up to the first running kingdom frame; false if the title
// never offered its start button.
inline bool StartGame() {
    for (int i = 0; i < 300 && !(Scene == SceneId::Title && SceneStage == 1); ++i) Step();
    if (!(Scene == SceneId::Title && SceneStage == 1)) return false;
    Step();
    Tap(kStartX, kStartY);
    for (int i = 0; i < 20 && !InGame(); ++i) Step();
    return InGame();
}

// Recruits as many heroes as the gold allows, up to a handful per visit.
inline void RecruitWhatWeCan() {
    Tap(kShopX, kShopY);
    for (int i = 0; i < 60 && shopStage != 1; ++i) Step();
    for (int n = 0; n < 4 && Campaign.gold >= Campaign.recruitFee && ShopShelf[14] == RecruitSlot; ++n) {
        Tap(kRecruitX, kRecruitY);  // select
        Tap(kRecruitX, kRecruitY);  // buy
    }
    Tap(kShopBackX, kShopBackY);
    for (int i = 0; i < 60 && Campaign.VisitStage == Visit::Shop; ++i) Step();
}

// One decision of the player, a few to a few dozen steps long.
inline void PlayOneMove() {
    if (NewsBannerShown()) {
        Run(25);  // let the line come to rest before clicking it away
        Tap(kNewsX, kNewsY);
    } else if (Campaign.VisitStage == Visit::Audience) {
        Tap(kChargeX, kChargeY);
    } else if (Campaign.storyStage >= 2 && Campaign.gold >= Campaign.recruitFee &&
               (Campaign.VisitStage == Visit::Idle || Campaign.VisitStage == Visit::WalkIn)) {
        RecruitWhatWeCan();
    } else {
        HeadlessMouseDown(kFastForwardX, kFastForwardY);
        Run(30);
        HeadlessMouseUp(kFastForwardX, kFastForwardY);
        Run(2);
    }
}

// Plays until the given step, or until the game leaves the kingdom screen.
inline void PlayUntil(int step) {
    while (stepsRun < step && InGame()) PlayOneMove();
}

}  // namespace busy
