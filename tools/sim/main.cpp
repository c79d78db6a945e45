// quorvath-sim: runs the game headless for a number of steps with scripted
// pointer input, writes screenshots, and prints one line of state.
//
//   quorvath-sim --seed 1 --steps 30 --shot 30:title.png
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tools/sim/headless.h"

namespace {

struct Options {
    uint32_t seed = 1;
    int steps = 0;
    std::string script;
    std::multimap<int, std::string> shots;  // step -> PNG path
    std::string audio;                      // WAV path, or empty
};

void Usage() {
    std::fprintf(stderr,
                 "usage: quorvath-sim [--seed N] [--steps N] [--script FILE] [--shot STEP:FILE.png]... "
                 "[--audio FILE.wav]\n");
}

bool ParseNumber(const char* text, long lo, long hi, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end && end != text && *end == 0 && *value >= lo && *value <= hi;
}

// Paths are taken relative to where the runner was started, before it
// moves into its own directory to find the game's data.
std::string Absolute(const std::string& path) { return std::filesystem::absolute(path).string(); }

bool ParseArguments(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        long n = 0;
        if (arg == "--seed" && hasValue && ParseNumber(argv[i + 1], 0, 0xFFFFFFFFL, &n)) {
            o->seed = static_cast<uint32_t>(n);
        } else if (arg == "--steps" && hasValue && ParseNumber(argv[i + 1], 0, 100000000L, &n)) {
            o->steps = static_cast<int>(n);
        } else if (arg == "--audio" && hasValue) {
            o->audio = Absolute(argv[i + 1]);
        } else if (arg == "--script" && hasValue) {
            o->script = Absolute(argv[i + 1]);
        } else if (arg == "--shot" && hasValue) {
            const std::string value = argv[i + 1];
            const size_t colon = value.find(':');
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !ParseNumber(value.substr(0, colon).c_str(), 1, 100000000L, &n)) {
                std::fprintf(stderr, "quorvath-sim: --shot wants STEP:FILE.png, got %s\n", value.c_str());
                return false;
            }
            o->shots.emplace(static_cast<int>(n), Absolute(value.substr(colon + 1)));
        } else {
            Usage();
            return false;
        }
        ++i;
    }
    return true;
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

void EnterExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return;
    if (chdir(base) != 0) std::fprintf(stderr, "quorvath-sim: cannot enter %s\n", base);
    SDL_free(base);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) return 2;

    std::vector<ScriptEvent> events;
    if (!options.script.empty()) {
        std::string text, error;
        if (!ReadFile(options.script, &text)) {
            std::fprintf(stderr, "quorvath-sim: cannot read %s\n", options.script.c_str());
            return 2;
        }
        if (!ParseScript(text, &events, &error)) {
            std::fprintf(stderr, "quorvath-sim: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }

    EnterExecutableDirectory();
    if (!HeadlessStart(options.seed)) {
        std::fprintf(stderr, "quorvath-sim: the game's services could not start\n");
        return 1;
    }
    HeadlessQueue(events);
    HeadlessCaptureAudio(!options.audio.empty());
    int status = 0;
    for (int step = 1; step <= options.steps; ++step) {
        HeadlessStep();
        const auto [first, last] = options.shots.equal_range(step);
        for (auto it = first; it != last; ++it) {
            if (!WriteFramePng(it->second)) {
                std::fprintf(stderr, "quorvath-sim: cannot write %s\n", it->second.c_str());
                status = 1;
            }
        }
    }
    if (!options.audio.empty() && !WriteAudioWav(options.audio)) {
        std::fprintf(stderr, "quorvath-sim: cannot write %s\n", options.audio.c_str());
        status = 1;
    }
    std::printf("%s\n", StateLine().c_str());
    HeadlessStop();
    return status;
}
