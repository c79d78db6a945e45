// The frames of a crowded game taken apart: game logic with its draw
// submission, our rasteriser, and SDL2's own software renderer on the same
// list of draw calls.
//
// Set-up plays a game through the pointer (bench/busy_game.h) for up to
// kPlaySteps steps. Every step runs as the shell runs it, except that
// DrawSprite hands its calls to a hook that records them instead of
// drawing; GameStep is timed alone (logic and submission), then the
// recorded calls are drawn into the cleared frame and timed (rasterisation).
// The game reads nothing back from the frame, so it plays exactly as it
// would. The frame with the most pixels to draw is kept, with the texture
// slots as they were (hero pictures are painted during the game), for the
// benchmarks that draw it again and again.
//
// Targets on one core: game logic plus submission under 0.5 ms; the
// busiest frame rasterised in under 4 ms; ours at least 3 times as fast as
// SDL's software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/busy_game.h"
#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprite.h"
#include "tools/perf/sdl_replay.h"

namespace {

constexpr int kPlaySteps = 4000;
constexpr int kMaxCalls = 4096;

struct DrawList {
    SpriteCall calls[kMaxCalls];
    int count = 0;
    long pixels = 0;  // screen pixels the calls cover, clipped to the screen
    int step = 0;     // the step that drew it
};

DrawList frame;        // the calls of the step being run
DrawList busiest;      // the step with the most pixels
DrawList axisAligned;  // the calls of the busiest frame that SDL can draw too
uint32_t busiestTextures[kTextureSlotCount][kTextureSize * kTextureSize];
uint32_t gameTextures[kTextureSlotCount][kTextureSize * kTextureSize];
bool callsLost = false;  // a frame had more calls than a list holds

// Per step of the played game, in microseconds.
std::vector<double> logicTimes;
std::vector<double> rasterTimes;
int mostCalls = 0;
int mostUnits = 0;

bool prepared = false;
bool preparedOk = false;

// Screen pixels one call covers: its bounding box clipped to the screen.
long CoveredPixels(const SpriteCall& c) {
    const float w = 2 * c.srcW * std::fabs(c.scaleX), h = 2 * c.srcH * std::fabs(c.scaleY);
    const float cx = 2 * c.x + c.srcW * c.scaleX, cy = 2 * c.y + c.srcH * c.scaleY;
    // A rotated quad fits in a square of its diagonal.
    const float r = c.angle == 0 ? 0 : std::sqrt(w * w + h * h) / 2;
    const float hw = c.angle == 0 ? w / 2 : r, hh = c.angle == 0 ? h / 2 : r;
    const float left = std::max(0.0f, cx - hw), right = std::min<float>(kScreenWidth, cx + hw);
    const float top = std::max(0.0f, cy - hh), bottom = std::min<float>(kScreenHeight, cy + hh);
    if (right <= left || bottom <= top) return 0;
    return static_cast<long>((right - left) * (bottom - top));
}

// Keeps the call for later and draws nothing now.
bool Record(const SpriteCall& call) {
    if (frame.count < kMaxCalls) frame.calls[frame.count++] = call;
    else callsLost = true;
    frame.pixels += CoveredPixels(call);
    return false;
}

// Hands the call over and drops it: submission without the pixel work.
bool Drop(const SpriteCall&) { return false; }

void Submit(const DrawList& list) {
    for (int i = 0; i < list.count; ++i) {
        const SpriteCall& c = list.calls[i];
        DrawSprite(c.x, c.y, c.scaleX, c.scaleY, c.angle, c.slot, c.colour, c.srcX, c.srcY, c.srcW, c.srcH, c.blend,
                   c.filter);
    }
}

// Our rasteriser: the frame cleared and every call of the list drawn.
void DrawWithOurs(const DrawList& list) {
    BeginFrame();
    Submit(list);
}

void CopyTextures(uint32_t (*to)[kTextureSize * kTextureSize], bool fromSlots) {
    for (int slot = 0; slot < kTextureSlotCount; ++slot) {
        uint32_t* pixels = LockTexturePixels(slot);
        if (!pixels) continue;
        if (fromSlots) std::memcpy(to[slot], pixels, sizeof to[slot]);
        else std::memcpy(pixels, to[slot], sizeof to[slot]);
        UnlockTexturePixels(slot);
    }
}

double Microseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// One step in the shell's order (shell/step.cpp), timed in two parts. The
// mixer is not run: in the window it runs on SDL's audio thread.
void TimedStep() {
    UpdateInput();
    frame.count = 0;
    frame.pixels = 0;
    SetSpriteHook(Record);
    const auto a = std::chrono::steady_clock::now();
    GameStep();
    const auto b = std::chrono::steady_clock::now();
    SetSpriteHook(nullptr);
    LeftButtonMessage = false;
    DrawWithOurs(frame);
    const auto c = std::chrono::steady_clock::now();
    EndFrame();
    TickSoundCooldowns();
    TickMusicLoop();

    logicTimes.push_back(Microseconds(a, b));
    rasterTimes.push_back(Microseconds(b, c));
    mostCalls = std::max(mostCalls, frame.count);
    mostUnits = std::max(mostUnits, busy::UnitsOnRoad());
    if (frame.pixels > busiest.pixels) {
        std::memcpy(&busiest, &frame, sizeof frame);
        busiest.step = busy::stepsRun + 1;
        CopyTextures(busiestTextures, true);
    }
}

bool Prepare() {
    if (prepared) return preparedOk;
    prepared = true;
    if (!HeadlessStart(1) || !SdlReplayStart()) return false;
    busy::StepFunction = TimedStep;
    const bool started = busy::StartGame();
    busy::PlayUntil(kPlaySteps);
    busy::StepFunction = HeadlessStep;
    for (int i = 0; i < busiest.count; ++i) {
        if (SdlCanReplay(busiest.calls[i])) axisAligned.calls[axisAligned.count++] = busiest.calls[i];
    }
    std::fprintf(stderr, "played %d steps; busiest frame: step %d, %d draw calls (%d axis-aligned), %ld pixels\n",
                 busy::stepsRun, busiest.step, busiest.count, axisAligned.count, busiest.pixels);
    preparedOk = started && !callsLost && busy::stepsRun > 1000;
    return preparedOk;
}

// Mean, 99th percentile and maximum of per-step times.
void ReportSpread(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    state.counters["p99Us"] = times[times.size() * 99 / 100];
    state.counters["maxUs"] = times.back();
    state.counters["steps"] = static_cast<double>(times.size());
    state.SetIterationTime(sum / static_cast<double>(times.size()) / 1e6);  // the mean
}

// GameStep of every step of the played game, DrawSprite calls included.
void PlayedGameLogicAndSubmission(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    for (auto _ : state) ReportSpread(state, logicTimes);
    state.counters["mostDrawCalls"] = mostCalls;
    state.counters["mostUnits"] = mostUnits;
}
BENCHMARK(PlayedGameLogicAndSubmission)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// Clearing and drawing every step's calls with our rasteriser.
void PlayedGameRasterisation(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    for (auto _ : state) ReportSpread(state, rasterTimes);
}
BENCHMARK(PlayedGameRasterisation)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// The busiest frame's calls handed to DrawSprite and dropped by the hook.
void BusiestFrameSubmission(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    SetSpriteHook(Drop);
    for (auto _ : state) {
        Submit(busiest);
        benchmark::ClobberMemory();
    }
    SetSpriteHook(nullptr);
    state.counters["drawCalls"] = busiest.count;
}
BENCHMARK(BusiestFrameSubmission)->Unit(benchmark::kMicrosecond);

// The slots as they were in the busiest frame, for as long as a benchmark
// draws it; the game's own go back afterwards.
struct BusiestTextures {
    BusiestTextures() {
        CopyTextures(gameTextures, true);
        CopyTextures(busiestTextures, false);
    }
    ~BusiestTextures() { CopyTextures(gameTextures, false); }
};

void BusiestFrameRasterisedByOurs(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    BusiestTextures textures;
    for (auto _ : state) {
        DrawWithOurs(busiest);
        benchmark::DoNotOptimize(Framebuffer()[0]);
    }
    state.counters["drawCalls"] = busiest.count;
    state.counters["pixels"] = static_cast<double>(busiest.pixels);
}
BENCHMARK(BusiestFrameRasterisedByOurs)->Unit(benchmark::kMicrosecond);

// Ours and SDL's software renderer on the same axis-aligned calls, in
// turns, each into a 960x640 ARGB picture; sdlOverOurs is how many times
// longer SDL takes.
void AxisAlignedCallsOursAgainstSdl(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    BusiestTextures textures;
    if (!SdlReplayTakeTextures()) {
        state.SkipWithError("SDL could not take the textures");
        return;
    }
    double ours = 0, sdl = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        DrawWithOurs(axisAligned);
        const auto b = std::chrono::steady_clock::now();
        SdlReplayFrame(axisAligned.calls, axisAligned.count);
        const auto c = std::chrono::steady_clock::now();
        ours += Microseconds(a, b);
        sdl += Microseconds(b, c);
        benchmark::DoNotOptimize(Framebuffer()[0]);
    }
    // How far the two pictures differ, to show that both drew the frame.
    long differing = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) differing += Framebuffer()[i] != SdlReplayPixels()[i];
    const double n = static_cast<double>(state.iterations());
    state.counters["oursUs"] = ours / n;
    state.counters["sdlUs"] = sdl / n;
    state.counters["sdlOverOurs"] = sdl / ours;
    state.counters["drawCalls"] = axisAligned.count;
    state.counters["pixelsDiffering"] = static_cast<double>(differing);
}
BENCHMARK(AxisAlignedCallsOursAgainstSdl)->Unit(benchmark::kMillisecond);

}  // namespace
