// The frames of a crowded game taken apart: game logic with its draw
// submission, our rasteriser, and SDL2's own software renderer on the same
// list of draw calls.
//
// Set-up lets the autoplayer (tools/sim/autoplay.h) play one whole game
// with its ending (seed 1: about 13000 steps), three times over. Every step
// runs as the shell runs it, except that DrawSprite hands its calls to a
// hook that records them instead of drawing; GameStep is timed alone (logic
// and submission), then the recorded calls are drawn into the cleared frame
// and timed (rasterisation). The game reads nothing back from the frame, so
// it plays exactly as it would. Text in the system font (the equip bar's
// descriptions) is blended into the frame by the text service itself, not
// through DrawSprite: it counts with the logic, and the replayed frame lacks
// it. The kingdom frame with the most pixels to draw is kept, with the
// texture slots as they were (hero pictures are painted during the game),
// for the benchmarks that draw it again and again.
//
// Targets on one core: game logic plus submission under 0.5 ms; every
// step rasterised in under 2 ms; the busiest frame within 4 times a memset
// of the bytes it writes; ours at least 3 times as fast as SDL's software
// renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "flow/scene.h"
#include "battlefield/unit.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/redraw.h"
#include "platform/sound.h"
#include "platform/sprite.h"
#include "tools/perf/sdl_replay.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"

namespace {

constexpr int kPlays = 3;           // the same game played this many times
constexpr int kMaxSteps = 40000;    // seed 1 takes about 13000 steps
constexpr int kMaxCalls = 4096;

struct DrawList {
    SpriteCall calls[kMaxCalls];
    int count = 0;
    long pixels = 0;  // screen pixels the calls cover, clipped to the screen
    int step = 0;     // the step that drew it
};

DrawList frame;        // the calls of the step being run
DrawList busiest;      // the kingdom step with the most pixels
DrawList axisAligned;  // the calls of the busiest frame that SDL can draw too
uint32_t busiestTextures[kTextureSlotCount][kTextureSize * kTextureSize];
uint32_t gameTextures[kTextureSlotCount][kTextureSize * kTextureSize];
bool callsLost = false;  // a frame had more calls than a list holds

// What every play measured, per step, in microseconds; in memory shared
// with the processes that play the game again.
struct PlayTimes {
    int steps;
    float logic[kMaxSteps];
    float raster[kMaxSteps];
};
PlayTimes* plays = nullptr;  // kPlays of them

// Per step of the game: the least time of all plays, and what the step was.
std::vector<double> logicTimes;
std::vector<double> rasterTimes;
std::vector<SceneId> stepScenes;
std::vector<int> stepCalls;
int mostUnits = 0;
int stepsPlayed = 0;
Outcome outcome = Outcome::Running;
float audio[kMixerFramesPerStep * kMixerChannels];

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

int UnitsInUse() {
    int n = 0;
    for (const Unit& u : UnitPool) n += u.inUse;
    return n;
}

// One step in the shell's order (shell/step.cpp), timed in two parts, then
// the step's sound as the headless runner renders it, untimed: in the
// window the mixer runs on SDL's audio thread.
void TimedStep(PlayTimes& times) {
    UpdateInput();
    const SceneId scene = Scene;  // the screen this step runs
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
    MixerRender(audio, kMixerFramesPerStep);

    times.logic[stepsPlayed] = static_cast<float>(Microseconds(a, b));
    times.raster[stepsPlayed] = static_cast<float>(Microseconds(b, c));
    ++stepsPlayed;
    stepScenes.push_back(scene);
    stepCalls.push_back(frame.count);
    mostUnits = std::max(mostUnits, UnitsInUse());
    // The busiest kingdom frame: the game itself, not the title or the ending.
    if (scene == SceneId::Kingdom && frame.pixels > busiest.pixels) {
        std::memcpy(&busiest, &frame, sizeof frame);
        busiest.step = stepsPlayed;
        CopyTextures(busiestTextures, true);
    }
}

// From start-up through one game, its end sequence and what follows, to the
// first step of the next game.
void PlayOneGame(PlayTimes& times) {
    AutoplayStart();
    while (stepsPlayed < kMaxSteps && !(outcome != Outcome::Running && AutoplayOutcome() == Outcome::Running)) {
        if (AutoplayOutcome() != Outcome::Running) outcome = AutoplayOutcome();
        AutoplayStep();
        TimedStep(times);
    }
    times.steps = stepsPlayed;
}

void PrintSlowest(const char* what, const std::vector<double>& times) {
    const size_t i = std::max_element(times.begin(), times.end()) - times.begin();
    std::fprintf(stderr, "slowest %s: %.0f us at step %zu (%s, %d draw calls)\n", what, times[i], i + 1,
                 SceneName(stepScenes[i]), stepCalls[i]);
}

// Starts the game's services for one play, every frame drawn whole, as it
// comes: what is timed is the rasteriser.
bool StartPlay() {
    if (!HeadlessStart(1)) return false;
    SetPartialRedraw(false);
    // Timing a frame of holes would flatter the rasteriser.
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16}) {
        if (!TextureLoaded(slot)) {
            std::fprintf(stderr, "a picture is missing (slot %d): build the whole tree first\n", slot);
            return false;
        }
    }
    return true;
}

// Plays the game kPlays times, all but the last in a process of its own,
// and keeps per step the least time of all plays: the game is the same
// every time (same seed, same player), so the least time leaves out what
// other processes took from this one. Each process is forked before any
// service starts and starts its own: a fork keeps only the thread that
// forked, and the synthesiser's thread would be missing from the child.
bool Prepare() {
    if (prepared) return preparedOk;
    prepared = true;
    // The game's pictures lie beside the executable, wherever it is started from.
    std::error_code error;
    std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", error).parent_path(), error);
    void* shared = mmap(nullptr, sizeof(PlayTimes) * kPlays, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return false;
    plays = static_cast<PlayTimes*>(shared);
    for (int play = 0; play + 1 < kPlays; ++play) {
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            if (!StartPlay()) _exit(1);
            PlayOneGame(plays[play]);
            HeadlessStop();
            _exit(0);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || status != 0) return false;
    }
    if (!StartPlay() || !SdlReplayStart()) return false;
    PlayOneGame(plays[kPlays - 1]);
    for (int play = 0; play < kPlays; ++play) {
        if (plays[play].steps != stepsPlayed) return false;  // not the same game
    }
    for (int step = 0; step < stepsPlayed; ++step) {
        float logic = plays[0].logic[step], raster = plays[0].raster[step];
        for (int play = 1; play < kPlays; ++play) {
            logic = std::min(logic, plays[play].logic[step]);
            raster = std::min(raster, plays[play].raster[step]);
        }
        logicTimes.push_back(logic);
        rasterTimes.push_back(raster);
    }
    for (int i = 0; i < busiest.count; ++i) {
        if (SdlCanReplay(busiest.calls[i])) axisAligned.calls[axisAligned.count++] = busiest.calls[i];
    }
    std::fprintf(stderr,
                 "played %d steps to %s, %d times; busiest kingdom frame: step %d, %d draw calls (%d axis-aligned), "
                 "%ld pixels\n",
                 stepsPlayed, OutcomeName(outcome), kPlays, busiest.step, busiest.count, axisAligned.count,
                 busiest.pixels);
    PrintSlowest("logic and submission", logicTimes);
    PrintSlowest("rasterisation", rasterTimes);
    preparedOk = outcome != Outcome::Running && !callsLost;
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
    state.counters["mostDrawCalls"] = *std::max_element(stepCalls.begin(), stepCalls.end());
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

// The floor of any rasteriser: storing the bytes the frame writes (the
// clear, then every call's covered pixels) with memset, into the same
// framebuffer, in turns with drawing the frame in one run, so that both
// meet the same load. oursOverMemset is how many times longer ours takes.
void BusiestFrameOursAgainstMemset(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("the game could not be played");
        return;
    }
    BusiestTextures textures;
    const size_t screenBytes = sizeof(uint32_t) * kScreenWidth * kScreenHeight;
    const size_t bytes = screenBytes + sizeof(uint32_t) * static_cast<size_t>(busiest.pixels);
    double ours = 0, floor = 0;
    int value = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        DrawWithOurs(busiest);
        benchmark::DoNotOptimize(Framebuffer()[0]);
        const auto b = std::chrono::steady_clock::now();
        for (size_t done = 0; done < bytes; done += screenBytes) {
            std::memset(Framebuffer(), ++value & 0xFF, std::min(screenBytes, bytes - done));
            benchmark::ClobberMemory();
        }
        const auto c = std::chrono::steady_clock::now();
        ours += Microseconds(a, b);
        floor += Microseconds(b, c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["oursUs"] = ours / n;
    state.counters["memsetUs"] = floor / n;
    state.counters["oursOverMemset"] = ours / floor;
    state.counters["bytesWritten"] = static_cast<double>(bytes);
}
BENCHMARK(BusiestFrameOursAgainstMemset)->Unit(benchmark::kMicrosecond);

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
