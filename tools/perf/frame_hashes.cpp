// Every frame of a whole autoplayed game, hashed: the check that a faster
// rasteriser (or a redraw of only what changed) leaves every pixel as it was.
//
//   quorvath-frame-hashes SEED [STEPS] [--passive-king]
//
// Plays the game headless with the autoplayer from start-up through one
// game and its ending back to the title (or STEPS steps), printing one line
// per step, "STEP HASH", the 64-bit FNV-1a hash of the finished frame, and
// a last line with the step count, the outcome and a hash of all frames.
// Run it on two builds and diff the output.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/graphics.h"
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
        std::fprintf(stderr, "usage: quorvath-frame-hashes SEED [STEPS] [--passive-king]\n");
        return 2;
    }
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    int steps = 40000;  // a guard: a game with its ending takes about 13000
    bool untilGameEnds = true;
    AutoplayOptions options;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--passive-king") == 0) {
            options.passiveKing = true;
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
    AutoplayStart(options);
    Outcome outcome = Outcome::Running;
    uint64_t all = 0xCBF29CE484222325ull;
    int step = 0;
    while (step < steps) {
        // After the game's end the ending plays out until the next game starts.
        if (untilGameEnds && outcome != Outcome::Running && AutoplayOutcome() == Outcome::Running) break;
        if (AutoplayOutcome() != Outcome::Running) outcome = AutoplayOutcome();
        AutoplayStep();
        HeadlessStep();
        ++step;
        const uint64_t hash = Fnv1a(Framebuffer(), sizeof(uint32_t) * kScreenWidth * kScreenHeight);
        all = Fnv1a(&hash, sizeof hash, all);
        std::printf("%d %016llx\n", step, static_cast<unsigned long long>(hash));
    }
    std::printf("steps=%d outcome=%s frames=%016llx\n", step, OutcomeName(outcome),
                static_cast<unsigned long long>(all));
    HeadlessStop();
    return 0;
}
