// The game in its real window with the autoplayer (tools/sim/autoplay.h) at
// the mouse instead of a person: a program of its own, quorvath-autoplayed,
// for measuring the window while a game really runs (tools/perf/
// window_cpu.sh). The shipped game never includes this.
#include <cstdio>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "flow/scene.h"
#include "shell/window.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"

namespace {

constexpr int kReportSteps = 600;

bool started = false;
int steps = 0;
long fieldSteps = 0;
int32_t lastDayClock = 0;

// The mouse the game reads: the autoplayer's.
MouseSample AutoplayedMouse() { return HeadlessMouseSample(); }

// Before every step: the autoplayer looks at the game and moves the mouse,
// and plays game after game. Every 600 steps one line on standard error
// tells where the game is and how many field steps ran since the last.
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

}  // namespace

int main(int, char**) {
    WindowHooks hooks;
    hooks.mouse = AutoplayedMouse;
    hooks.beforeStep = AutoplayedStep;
    return RunWindowedGame(hooks);
}
