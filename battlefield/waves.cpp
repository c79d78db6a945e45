#include "battlefield/waves.h"

#include "battlefield/unit.h"
#include "platform/state_hash.h"

WavesRecord Waves;

namespace {

struct WaveEntry {
    int32_t kind;      // a monster kind, or -1 for a pause
    int32_t interval;  // field steps until the next call
    int32_t count;     // calls the row lasts
};

constexpr int32_t kPause = -1;
constexpr int kWaveRows = 30;

// The last row repeats for the rest of the game, so the pressure never stops.
constexpr WaveEntry WaveTable[kWaveRows] = {
    {1, 400, 24},       // 0
    {kPause, 60, 60},   // 1
    {2, 80, 40},        // 2
    {kPause, 60, 60},   // 3
    {3, 540, 24},       // 4
    {kPause, 60, 60},   // 5
    {4, 300, 20},       // 6
    {kPause, 60, 120},  // 7
    {5, 500, 12},       // 8
    {kPause, 60, 120},  // 9
    {6, 380, 60},       // 10
    {kPause, 60, 240},  // 11
    {11, 60, 1},        // 12
    {kPause, 60, 240},  // 13
    {7, 440, 16},       // 14
    {kPause, 60, 180},  // 15
    {9, 400, 8},        // 16
    {kPause, 60, 180},  // 17
    {8, 320, 20},       // 18
    {kPause, 60, 360},  // 19
    {11, 120, 80},      // 20
    {kPause, 60, 60},   // 21
    {kPause, 60, 60},   // 22
    {kPause, 60, 60},   // 23
    {kPause, 60, 60},   // 24
    {kPause, 60, 60},   // 25
    {kPause, 60, 60},   // 26
    {kPause, 60, 60},   // 27
    {kPause, 60, 60},   // 28
    {11, 120, 4},       // 29
};

constexpr float kEntryX = 512;  // the right end of the road

}  // namespace

int32_t WaveStep() {
    WavesRecord& w = Waves;
    if (w.waveRow < 0) w.waveRow = 0;
    if (w.waveRow > kWaveRows - 1) w.waveRow = kWaveRows - 1;
    if (w.waveCount >= WaveTable[w.waveRow].count) {
        w.waveRow += 1;
        w.waveCount = 0;
        if (w.waveRow > kWaveRows - 1) w.waveRow = kWaveRows - 1;
    }
    const WaveEntry& row = WaveTable[w.waveRow];
    if (row.kind >= 0) SpawnUnit(kEntryX, 0, row.kind, 0, 0, 0);
    w.waveCount += 1;
    return row.interval;
}

void ResetWaves(ResetScope) { Waves = WavesRecord{}; }

void HashWaves(StateHash& hash) { hash.Ints({Waves.waveRow, Waves.waveCount}); }
