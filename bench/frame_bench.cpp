// One kingdom frame of a crowded game, taken apart: the game logic with its
// draw submission, the submission alone, our rasteriser, and SDL2's own
// software renderer on the same list of draw calls.
//
// Set-up plays a game through the pointer (bench/busy_game.h) for
// kScanSteps steps, records every frame's DrawSprite calls and keeps the
// frame with the most pixels to draw, together with the texture slots as
// they were (hero pictures are painted during the game). Then fast-forward
// is held: 20 field steps a frame while heroes come and go at the throne.
//
// Targets on one core: game logic plus submission under 0.5 ms; the busiest
// frame rasterised in under 4 ms; ours at least 3 times as fast as SDL's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "bench/busy_game.h"
#include "flow/scene.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/sprite.h"
#include "shell/step.h"
#include "tools/perf/sdl_replay.h"

namespace {

constexpr int kScanSteps = 3000;
constexpr int kMaxCalls = 4096;

struct DrawList {
    SpriteCall calls[kMaxCalls];
    int count = 0;
    long pixels = 0;  // screen pixels the calls cover, clipped to the screen
    int step = 0;     // the step that drew it
};

DrawList scratch;
DrawList busiest;
DrawList axisAligned;  // the calls of the busiest frame that SDL can draw too
uint32_t busiestTextures[kTextureSlotCount][kTextureSize * kTextureSize];
uint32_t gameTextures[kTextureSlotCount][kTextureSize * kTextureSize];
int skippedCalls = 0;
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

bool Record(const SpriteCall& call) {
    if (scratch.count < kMaxCalls) scratch.calls[scratch.count++] = call;
    scratch.pixels += CoveredPixels(call);
    return true;
}

bool Skip(const SpriteCall&) {
    ++skippedCalls;
    return false;
}

void CopyTextures(uint32_t (*to)[kTextureSize * kTextureSize], bool fromSlots) {
    for (int slot = 0; slot < kTextureSlotCount; ++slot) {
        uint32_t* pixels = LockTexturePixels(slot);
        if (!pixels) continue;
        if (fromSlots) std::memcpy(to[slot], pixels, sizeof to[slot]);
        else std::memcpy(pixels, to[slot], sizeof to[slot]);
    }
}

void KeepTheBusiestFrame() {
    if (scratch.pixels > busiest.pixels) {
        std::memcpy(&busiest, &scratch, sizeof scratch);
        busiest.step = HeadlessStepCount();
        CopyTextures(busiestTextures, true);
    }
    scratch.count = 0;
    scratch.pixels = 0;
}

int HeroesWaiting() {
    int n = 0;
    while (n < kWaitingQueueSize && WaitingQueue[n] != -1) ++n;
    return n;
}

// Between timed frames, untimed: keeps the road crowded and running 20
// field steps a frame. Fast-forward stays held; a news line is clicked
// away; heroes at the throne are sent out with a charge once a few wait.
// True when the next frame is such a frame, false once the game is over.
bool KeepTheRoadBusy() {
    for (int i = 0; i < 5000 && busy::InGame(); ++i) {
        const bool atTheThrone = Campaign.VisitStage == Visit::Audience;
        if (NewsBannerShown() || (atTheThrone && HeroesWaiting() >= 3)) {
            HeadlessMouseUp(busy::kFastForwardX, busy::kFastForwardY);
            if (NewsBannerShown()) {
                busy::Run(25);
                busy::Tap(busy::kNewsX, busy::kNewsY);
            } else {
                busy::Tap(busy::kChargeX, busy::kChargeY);
            }
            HeadlessMouseDown(busy::kFastForwardX, busy::kFastForwardY);
            busy::Run(2);
            continue;
        }
        if (Campaign.stepsPerFrame == 20) return true;
        busy::Step();
    }
    return false;
}

bool Prepare() {
    if (prepared) return preparedOk;
    prepared = true;
    if (!HeadlessStart(1) || !busy::StartGame() || !SdlReplayStart()) return false;
    SetSpriteHook(Record);
    busy::AfterStep = KeepTheBusiestFrame;
    busy::PlayUntil(kScanSteps);
    busy::AfterStep = nullptr;
    SetSpriteHook(nullptr);
    for (int i = 0; i < busiest.count; ++i) {
        if (SdlCanReplay(busiest.calls[i])) axisAligned.calls[axisAligned.count++] = busiest.calls[i];
    }
    std::fprintf(stderr, "busiest frame: step %d, %d draw calls (%d axis-aligned), %ld pixels\n", busiest.step,
                 busiest.count, axisAligned.count, busiest.pixels);
    HeadlessMouseDown(busy::kFastForwardX, busy::kFastForwardY);
    preparedOk = KeepTheRoadBusy();
    return preparedOk;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

int UnitsInUse() { return busy::UnitsOnRoad(); }

// Game logic and draw submission of one frame: the step as the shell runs
// it (shell/step.cpp), with GameStep alone timed and DrawSprite handing
// every call to a hook that skips the pixel work.
void KingdomFrameGameLogicAndSubmission(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("could not reach a crowded audience");
        return;
    }
    long calls = 0, units = 0;
    for (auto _ : state) {
        if (!KeepTheRoadBusy()) {
            state.SkipWithError("the game ended");
            return;
        }
        units += UnitsInUse();
        skippedCalls = 0;
        SetSpriteHook(Skip);
        UpdateInput();
        BeginFrame();
        const auto start = std::chrono::steady_clock::now();
        GameStep();
        const auto end = std::chrono::steady_clock::now();
        LeftButtonMessage = false;
        EndFrame();
        TickSoundCooldowns();
        TickMusicLoop();
        SetSpriteHook(nullptr);
        calls += skippedCalls;
        state.SetIterationTime(Seconds(start, end));
    }
    state.counters["drawCalls"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.counters["units"] = benchmark::Counter(static_cast<double>(units), benchmark::Counter::kAvgIterations);
}
BENCHMARK(KingdomFrameGameLogicAndSubmission)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The whole step with the pixels drawn: input, clearing, game logic,
// submission, rasterisation, the (headless) present and the ticks.
void KingdomFrameWhole(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("could not reach a crowded audience");
        return;
    }
    long units = 0;
    for (auto _ : state) {
        if (!KeepTheRoadBusy()) {
            state.SkipWithError("the game ended");
            return;
        }
        units += UnitsInUse();
        const auto start = std::chrono::steady_clock::now();
        RunGameStep();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(Seconds(start, end));
    }
    state.counters["units"] = benchmark::Counter(static_cast<double>(units), benchmark::Counter::kAvgIterations);
}
BENCHMARK(KingdomFrameWhole)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

// The busiest frame's calls handed over and dropped: what submission alone costs.
void BusiestFrameSubmission(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no busiest frame");
        return;
    }
    SetSpriteHook(Skip);
    for (auto _ : state) {
        for (int i = 0; i < busiest.count; ++i) {
            const SpriteCall& c = busiest.calls[i];
            DrawSprite(c.x, c.y, c.scaleX, c.scaleY, c.angle, c.slot, c.colour, c.srcX, c.srcY, c.srcW, c.srcH,
                       c.blend, c.filter);
        }
        benchmark::ClobberMemory();
    }
    SetSpriteHook(nullptr);
    state.counters["drawCalls"] = busiest.count;
}
BENCHMARK(BusiestFrameSubmission)->Unit(benchmark::kMicrosecond);

// Our rasteriser: the frame cleared and every call of the list drawn.
void DrawWithOurs(const DrawList& list) {
    BeginFrame();
    for (int i = 0; i < list.count; ++i) {
        const SpriteCall& c = list.calls[i];
        DrawSprite(c.x, c.y, c.scaleX, c.scaleY, c.angle, c.slot, c.colour, c.srcX, c.srcY, c.srcW, c.srcH, c.blend,
                   c.filter);
    }
}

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
        state.SkipWithError("no busiest frame");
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
        state.SkipWithError("no busiest frame");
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
        ours += Seconds(a, b);
        sdl += Seconds(b, c);
        benchmark::DoNotOptimize(Framebuffer()[0]);
    }
    // How far the two pictures differ, to show that both drew the frame.
    long differing = 0;
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) differing += Framebuffer()[i] != SdlReplayPixels()[i];
    const double n = static_cast<double>(state.iterations());
    state.counters["oursMs"] = 1000 * ours / n;
    state.counters["sdlMs"] = 1000 * sdl / n;
    state.counters["sdlOverOurs"] = sdl / ours;
    state.counters["drawCalls"] = axisAligned.count;
    state.counters["pixelsDiffering"] = static_cast<double>(differing);
}
BENCHMARK(AxisAlignedCallsOursAgainstSdl)->Unit(benchmark::kMillisecond);

}  // namespace
