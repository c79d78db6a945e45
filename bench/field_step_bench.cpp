// The road at its busiest: every one of the 256 slots in use, 128 heroes
// pressing into 128 monsters. Fast-forward runs 20 field steps in one frame,
// and those must cost a small part of the frame's 16.7 ms: under 1% is
// under 167 us per iteration here.
#include <benchmark/benchmark.h>

#include <cstring>

#include "battlefield/field.h"
#include "battlefield/hero_figure.h"
#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "platform/graphics.h"
#include "platform/random.h"

namespace {

Unit snapshot[kUnitPoolSize];

void FillTheRoad() {
    InitGraphics();
    MakeBlankTexture(6);  // hero pictures are painted whenever a kill is made
    SeedRandom(1);
    Campaign = CampaignRecord{};
    Campaign.phase = CampaignPhase::Running;
    Campaign.storyStage = 2;
    ClearUnits();
    QueueClear();
    ResetLocations();
    for (int i = 0; i < kUnitPoolSize / 2; ++i) {
        const int slot = SpawnUnit(200 + 0.1f * static_cast<float>(i), 0, KindHero, 0, 0, 0);
        SetUpHero(UnitPool[slot]);
        UnitPool[slot].state = Advancing;
        UnitPool[slot].personality = 0;  // nobody turns back
        UnitPool[slot].weapon = i % 3 == 0 ? 9 : -1;  // some fire bolts, if there were room
        ComputeHeroStats(slot);
    }
    QueueClear();
    for (int i = 0; i < kUnitPoolSize / 2; ++i) {
        const int slot = SpawnUnit(210 + 0.1f * static_cast<float>(i), 0, 1 + i % 8, 0, 0, 0);
        SetUpMonster(UnitPool[slot]);
    }
    Field.frontHeroX = 200;
    Field.frontMonsterX = 210;
    std::memcpy(snapshot, UnitPool, sizeof UnitPool);
}

void TwentyFieldStepsOnAFullRoad(benchmark::State& state) {
    FillTheRoad();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(UnitPool, snapshot, sizeof UnitPool);
        Field.frontHeroX = 200;
        Field.frontMonsterX = 210;
        state.ResumeTiming();
        for (int step = 0; step < 20; ++step) FieldStep();
        benchmark::DoNotOptimize(UnitPool);
    }
    int inUse = 0;
    for (const Unit& u : UnitPool) inUse += u.inUse;
    // Still a full road at the end: nothing got cheaper by emptying.
    state.counters["unitsInUseAfter"] = inUse;
}
BENCHMARK(TwentyFieldStepsOnAFullRoad)->Unit(benchmark::kMicrosecond);

}  // namespace
