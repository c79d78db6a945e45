/*
 * Starts the autoplayer on the first step, then runs it once a step and adds up how far the day
 * clock has moved, so that each report covers only the steps since the one before.
 */
#include "tools/perf/autoplayed_window.h"

#include <cstdio>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "flow/scene.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"

namespace {

constexpr int kReportSteps = 600;

bool started = false;
int steps = 0;
long fieldSteps = 0;
int32_t lastDayClock = 0;

}  // namespace

MouseSample AutoplayedMouse() { return HeadlessMouseSample(); }

void AutoplayedStep() {
    if (!started) {
        started = true;
        AutoplayStart();
    }
    AutoplayStep();
    // The day clock counts field steps, from 0 again in every new game.
    const int32_t now = Campaign.dayClock;
    // A clock below the last reading means a new game began, so its whole value counts: 500 then
    // 501 adds 1, 500 then 3 adds 3.
    fieldSteps += now >= lastDayClock ? now - lastDayClock : now;
    lastDayClock = now;
    if (++steps % kReportSteps != 0) return;
    int heroes = 0, monsters = 0;
    for (const Unit& u : UnitPool) {
        if (!u.inUse) continue;
        if (u.kind == KindHero) ++heroes;
        else if (u.kind < HitSpark) ++monsters;  // the rest are effects
    }
    std::fprintf(stderr, "autoplayed: step=%d scene=%s fieldsteps=%ld heroes=%d monsters=%d victories=%d defeats=%d\n",
                 steps, SceneName(Scene), fieldSteps, heroes, monsters, AutoplayVictories(), AutoplayDefeats());
    fieldSteps = 0;
}
