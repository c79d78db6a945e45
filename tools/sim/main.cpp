// quorvath-sim: runs the game headless for a number of steps with scripted
// pointer input or the autoplayer, writes screenshots, and prints one line
// of state. Soak mode plays games back to back and checks after every step
// what must always hold.
//
//   quorvath-sim --seed 1 --steps 30 --shot 30:title.png
//   quorvath-sim --seed 1 --autoplay --steps 40000
//   quorvath-sim --seed 1 --soak 2000000
#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "campaign/campaign.h"
#include "platform/data_file.h"
#include "platform/graphics.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"
#include "tools/sim/invariants.h"

namespace {

struct Options {
    uint32_t seed = 1;
    int steps = 0;
    std::string script;
    std::multimap<int, std::string> shots;  // step -> PNG path
    std::string audio;                      // WAV path, or empty
    bool autoplay = false;
    bool passiveKing = false;  // the autoplayer never sends anyone out
    std::string record;        // script path for the pointer input, or empty
    int trace = 0;             // print the state line every this many steps
    long soak = 0;             // field steps to play in soak mode
    bool pixels = true;        // false: the frames are not painted (screenshots come out black)
    bool sound = true;         // false: the mixer is not rendered
};

void Usage() {
    std::fprintf(stderr,
                 "usage: quorvath-sim [--seed N] [--steps N] [--script FILE | --autoplay [--passive-king]]\n"
                 "                    [--shot STEP:FILE.png]... [--audio FILE.wav] [--record FILE] [--trace N]\n"
                 "                    [--no-pixels] [--silent]\n"
                 "       quorvath-sim [--seed N] [--steps N] --soak FIELD_STEPS\n");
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
        if (arg == "--autoplay") {
            o->autoplay = true;
            continue;
        }
        if (arg == "--no-pixels") {
            o->pixels = false;
            continue;
        }
        if (arg == "--silent") {
            o->sound = false;
            continue;
        }
        if (arg == "--passive-king") {
            o->passiveKing = true;
            continue;
        }
        if (arg == "--seed" && hasValue && ParseNumber(argv[i + 1], 0, 0xFFFFFFFFL, &n)) {
            o->seed = static_cast<uint32_t>(n);
        } else if (arg == "--steps" && hasValue && ParseNumber(argv[i + 1], 0, 100000000L, &n)) {
            o->steps = static_cast<int>(n);
        } else if (arg == "--trace" && hasValue && ParseNumber(argv[i + 1], 1, 100000000L, &n)) {
            o->trace = static_cast<int>(n);
        } else if (arg == "--soak" && hasValue && ParseNumber(argv[i + 1], 1, 2000000000L, &n)) {  // the step count stays within an int
            o->soak = n;
        } else if (arg == "--record" && hasValue) {
            o->record = Absolute(argv[i + 1]);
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
    // What the soak would silently leave out is refused.
    if (o->soak > 0 && (!o->script.empty() || !o->shots.empty() || !o->audio.empty() || !o->record.empty() ||
                        o->trace > 0 || o->passiveKing)) {
        std::fprintf(stderr,
                     "quorvath-sim: --soak plays games of its own; --script, --shot, --audio, --record, --trace and "
                     "--passive-king do not go with it\n");
        return false;
    }
    if (o->soak == 0 && !o->shots.empty() && o->shots.rbegin()->first > o->steps) {
        std::fprintf(stderr, "quorvath-sim: --shot %d:%s comes after the last step (--steps %d)\n",
                     o->shots.rbegin()->first, o->shots.rbegin()->second.c_str(), o->steps);
        return false;
    }
    if (o->autoplay && !o->script.empty()) {
        std::fprintf(stderr, "quorvath-sim: --autoplay and --script both give the input; choose one\n");
        return false;
    }
    if (o->passiveKing && !o->autoplay) {
        std::fprintf(stderr, "quorvath-sim: --passive-king is a way of autoplaying; add --autoplay\n");
        return false;
    }
    return true;
}

// The whole file; false with the reason when it cannot be read to its end
// (a folder opens, but does not read).
bool ReadFile(const std::string& path, std::string* text, std::string* why) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *why = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text->append(buffer, got);
    const bool ok = !std::ferror(file);
    if (!ok) *why = std::strerror(errno);
    std::fclose(file);
    return ok;
}

// The data files beside the runner, read by their full path.
void UseExecutableDirectory() {
    char* base = SDL_GetBasePath();
    if (!base) return;
    SetDataFolder(base);
    SDL_free(base);
}

// The state line, with the game's outcome when the autoplayer plays.
std::string Line(const Options& options) {
    std::string line = StateLine();
    if (options.autoplay) line += std::string(" outcome=") + OutcomeName(AutoplayOutcome());
    return line;
}

// One line on standard error for an output that could not be written.
bool Written(bool ok, const std::string& path, const std::string& why) {
    if (!ok) std::fprintf(stderr, "quorvath-sim: cannot write %s: %s\n", path.c_str(), why.c_str());
    return ok;
}

// Field steps run since the last call, read from the day clock, which
// counts them and starts again from 0 with every new game.
long NewFieldSteps(int32_t* lastDayClock) {
    const int32_t now = Campaign.dayClock;
    const long steps = now >= *lastDayClock ? now - *lastDayClock : now;
    *lastDayClock = now;
    return steps;
}

// Games back to back with the autoplayer at fast-forward until the field
// has run the asked number of steps, with every invariant checked after
// every step. A game in which nothing moves for a long time is a fault too.
int Soak(const Options& options) {
    constexpr int kLongestStandstill = 20000;  // steps; an ending and a title take far fewer
    // Only the game's state is checked, and nothing in it depends on what is
    // seen or heard.
    SetFramePainting(false);
    HeadlessRenderAudio(false);
    AutoplayStart();
    long fieldSteps = 0;
    int32_t lastDayClock = 0;
    int standstill = 0;
    for (int step = 1; fieldSteps < options.soak; ++step) {
        if (options.steps > 0 && step > options.steps) {
            std::printf("soak: stopped after %d steps with %ld field steps run\n", options.steps, fieldSteps);
            break;
        }
        AutoplayStep();
        HeadlessStep();
        const long now = NewFieldSteps(&lastDayClock);
        fieldSteps += now;
        standstill = now > 0 ? 0 : standstill + 1;
        char problem[256];
        if (!CheckInvariants(problem, sizeof problem)) {
            std::printf("soak: step %d: %s\n%s\n", step, problem, Line(options).c_str());
            return 1;
        }
        if (standstill > kLongestStandstill) {
            std::printf("soak: step %d: nothing has moved for %d steps (last decision: %s)\n%s\n", step, standstill,
                        AutoplayLastDecision(), Line(options).c_str());
            return 1;
        }
    }
    std::printf("soak: field_steps=%ld victories=%d defeats=%d\n%s\n", fieldSteps, AutoplayVictories(),
                AutoplayDefeats(), Line(options).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, &options)) return 2;

    std::vector<ScriptEvent> events;
    if (!options.script.empty()) {
        std::string text, error;
        if (!ReadFile(options.script, &text, &error)) {
            std::fprintf(stderr, "quorvath-sim: cannot read %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
        if (!ParseScript(text, &events, &error)) {
            std::fprintf(stderr, "quorvath-sim: %s: %s\n", options.script.c_str(), error.c_str());
            return 2;
        }
    }

    UseExecutableDirectory();
    if (!HeadlessStart(options.seed)) {
        std::fprintf(stderr, "quorvath-sim: the game's services could not start\n");
        return 1;
    }
    if (options.soak > 0) {
        const int status = Soak(options);
        HeadlessStop();
        return status;
    }
    SetFramePainting(options.pixels);
    HeadlessRenderAudio(options.sound || !options.audio.empty());
    HeadlessQueue(events);
    HeadlessCaptureAudio(!options.audio.empty());
    HeadlessRecordInput(!options.record.empty());
    if (options.autoplay) AutoplayStart({options.passiveKing});
    int status = 0;
    for (int step = 1; step <= options.steps; ++step) {
        if (options.autoplay) AutoplayStep();
        HeadlessStep();
        if (options.trace > 0 && step % options.trace == 0) std::printf("%s\n", Line(options).c_str());
        const auto [first, last] = options.shots.equal_range(step);
        for (auto it = first; it != last; ++it) {
            std::string why;
            if (!Written(WriteFramePng(it->second, &why), it->second, why)) status = 1;
        }
    }
    std::string why;
    if (!options.audio.empty() && !Written(WriteAudioWav(options.audio, &why), options.audio, why)) status = 1;
    if (!options.record.empty()) {
        const std::string script = ScriptText(HeadlessRecordedInput());
        if (!Written(WriteWholeFile(options.record, {{script.data(), script.size()}}, &why), options.record, why))
            status = 1;
    }
    std::printf("%s\n", Line(options).c_str());
    HeadlessStop();
    return status;
}
