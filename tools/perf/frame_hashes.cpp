// Every frame of a whole autoplayed game, hashed: the check that a faster
// rasteriser, or a redraw of only what changed, leaves every pixel as it was.
//
//   quorvath-frame-hashes SEED [STEPS] [--passive-king] [--whole-frames] [--script FILE]
//
// Plays the game headless with the autoplayer from start-up through one
// game and its ending back to the title (or STEPS steps), printing one line
// per step, "STEP HASH", the 64-bit FNV-1a hash of the finished frame, and
// a last line with the step count, the outcome and a hash of all frames.
// Run it on two builds and diff the output. Frames are drawn as the window
// draws them, only where they changed; --whole-frames draws every frame
// whole, which must hash the same. --script plays the pointer input of a
// script (as quorvath-sim reads it) instead of the autoplayer, for STEPS
// steps.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/redraw.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"

namespace {

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xCBF29CE484222325ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvath-frame-hashes SEED [STEPS] [--passive-king] [--whole-frames] [--script FILE]\n");
        return 2;
    }
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    int steps = 40000;  // a guard: a game with its ending takes about 13000
    bool untilGameEnds = true;
    bool wholeFrames = false;
    AutoplayOptions options;
    std::vector<ScriptEvent> script;
    bool scripted = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--passive-king") == 0) {
            options.passiveKing = true;
        } else if (std::strcmp(argv[i], "--whole-frames") == 0) {
            wholeFrames = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            std::ifstream in(argv[++i], std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            std::string why;
            if (!in || !ParseScript(text.str(), &script, &why)) {
                std::fprintf(stderr, "quorvath-frame-hashes: cannot read the script %s %s\n", argv[i], why.c_str());
                return 2;
            }
            scripted = true;
            untilGameEnds = false;
        } else {
            steps = std::atoi(argv[i]);
            untilGameEnds = false;
        }
    }
    std::error_code error;
    std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", error).parent_path(), error);
    if (!HeadlessStart(seed)) {
        std::fprintf(stderr, "quorvath-frame-hashes: the game's services could not start\n");
        return 1;
    }
    HeadlessRenderAudio(false);
    if (wholeFrames) SetPartialRedraw(false);
    HeadlessQueue(script);
    AutoplayStart(options);
    Outcome outcome = Outcome::Running;
    uint64_t all = 0xCBF29CE484222325ull;
    int step = 0;
    while (step < steps) {
        // After the game's end the ending plays out until the next game starts.
        if (untilGameEnds && outcome != Outcome::Running && AutoplayOutcome() == Outcome::Running) break;
        if (AutoplayOutcome() != Outcome::Running) outcome = AutoplayOutcome();
        if (!scripted) AutoplayStep();
        HeadlessStep();
        ++step;
        const uint64_t hash = Fnv1a(Framebuffer(), sizeof(uint32_t) * kScreenWidth * kScreenHeight);
        all = Fnv1a(&hash, sizeof hash, all);
        std::printf("%d %016llx\n", step, static_cast<unsigned long long>(hash));
    }
    std::printf("steps=%d outcome=%s frames=%016llx\n", step, OutcomeName(outcome),
                static_cast<unsigned long long>(all));
    // How much was drawn again, on standard error: the hashes stay comparable.
    const RedrawCounts counts = RedrawStatistics();
    if (counts.frames > 0)
        std::fprintf(stderr, "%ld frames drawn where they changed: %ld whole, %ld unchanged, %.1f%% of their pixels drawn\n",
                     counts.frames, counts.wholeFrames, counts.unchanged,
                     100.0 * double(counts.pixels) / (double(counts.frames) * kScreenWidth * kScreenHeight));
    HeadlessStop();
    return 0;
}
