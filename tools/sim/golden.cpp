// quorvath-golden: the recorded games of tests/golden, played back and held
// to the state, the frame and the sound they gave when they were recorded.
//
//   quorvath-golden check FILE.golden...
//   quorvath-golden record FILE.golden --seed N [--passive-king] [--env KEY=VALUE]... [--note TEXT]
//
// record plays the autoplayer from start-up through one game and its
// ending back to the title, keeps its pointer input as a script, then plays
// that script again from a fresh start and writes, at 16 steps spread over
// the game and in the middle of the ending (some 50 steps, which the 16
// would pass over), the state line (shell/state_line.h) with the hash of
// the frame and of all the sound so far. check plays each file's script and says, for
// the first step that differs, which game, which step and what differs.
// An --env setting is put in the environment before the game starts, in
// the recording and in every check (a language, for instance).
//
// A file: '#' lines, "seed N", "steps N", "env KEY=VALUE"..., then one line
// per check, "check STEP frame=HEX sound=HEX STATE-LINE", then "script" and
// the script's lines ("STEP ACTION X Y").
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flow/scene.h"
#include "platform/graphics.h"
#include "tools/sim/autoplay.h"
#include "tools/sim/headless.h"

namespace {

constexpr int kChecks = 16;
constexpr int kLongestGame = 40000;  // steps; a game with its ending takes about 13000

struct Golden {
    uint32_t seed = 1;
    int steps = 0;
    std::vector<std::string> environment;  // KEY=VALUE
    std::map<int, std::string> checks;     // step -> "frame=... sound=... step=... ..."
    std::string script;
};

uint64_t Fnv1a(const void* data, size_t size, uint64_t hash = 0xCBF29CE484222325ull) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// "key=value" words in order.
std::vector<std::pair<std::string, std::string>> Keys(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos) keys.emplace_back(word.substr(0, eq), word.substr(eq + 1));
    }
    return keys;
}

bool Read(const std::string& path, Golden* golden, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    bool inScript = false;
    while (std::getline(in, line)) {
        ++number;
        if (inScript) {
            golden->script += line + "\n";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        std::string rest;
        std::getline(words >> std::ws, rest);
        long value = 0;
        char* end = nullptr;
        if (first == "script") {
            inScript = true;
            continue;
        }
        if (first == "env" && rest.find('=') != std::string::npos && rest.find('=') > 0) {
            golden->environment.push_back(rest);
            continue;
        }
        value = std::strtol(rest.c_str(), &end, 10);
        const bool number_ok = !rest.empty() && end && value >= 0 && value <= 0xFFFFFFFFL;
        if (first == "seed" && number_ok && *end == 0) {
            golden->seed = static_cast<uint32_t>(value);
        } else if (first == "steps" && number_ok && *end == 0 && value >= 1 && value <= kLongestGame) {
            golden->steps = static_cast<int>(value);
        } else if (first == "check" && number_ok && *end == ' ' && value >= 1) {
            golden->checks[static_cast<int>(value)] = std::string(end + 1);
        } else {
            *why = "line " + std::to_string(number) + ": expected seed, steps, env, check or script";
            return false;
        }
    }
    if (golden->steps == 0 || golden->checks.empty() || golden->checks.rbegin()->first > golden->steps) {
        *why = "no steps, no checks, or a check after the last step";
        return false;
    }
    return true;
}

// Plays the script from a fresh start and keeps, at each step of AT (in
// order), the frame's hash, the hash of all sound so far and the state line.
bool Play(const Golden& golden, const std::vector<int>& at, std::map<int, std::string>* got, std::string* why) {
    std::vector<ScriptEvent> events;
    if (!ParseScript(golden.script, &events, why)) return false;
    // The game's settings for this play only: a file checked after it gets
    // the environment as it was.
    struct Setting {
        std::string key;
        bool was = false;
        std::string before;
    };
    std::vector<Setting> settings;
    for (const std::string& setting : golden.environment) {
        const size_t eq = setting.find('=');
        Setting s{setting.substr(0, eq), false, {}};
        if (const char* before = std::getenv(s.key.c_str())) s = {s.key, true, before};
        settings.push_back(s);
        setenv(s.key.c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    struct Restore {
        const std::vector<Setting>& settings;
        ~Restore() {
            for (auto s = settings.rbegin(); s != settings.rend(); ++s) {
                if (s->was) setenv(s->key.c_str(), s->before.c_str(), 1);
                else unsetenv(s->key.c_str());
            }
        }
    } restore{settings};
    if (!HeadlessStart(golden.seed)) {
        *why = "the game's services could not start";
        return false;
    }
    HeadlessQueue(events);
    HeadlessCaptureAudio(true);
    uint64_t sound = 0xCBF29CE484222325ull;
    size_t heard = 0;
    size_t next = 0;
    for (int step = 1; step <= golden.steps && next < at.size(); ++step) {
        HeadlessStep();
        const std::vector<int16_t>& audio = HeadlessAudio();
        sound = Fnv1a(audio.data() + heard, (audio.size() - heard) * sizeof(int16_t), sound);
        heard = audio.size();
        if (step != at[next]) continue;
        ++next;
        const uint64_t frame = Fnv1a(Framebuffer(), sizeof(uint32_t) * kScreenWidth * kScreenHeight);
        (*got)[step] = "frame=" + Hex(frame) + " sound=" + Hex(sound) + " " + StateLine();
    }
    HeadlessStop();
    return true;
}

// What differs between the recorded check and the one played: every key
// the recording has, by name.
std::string Differences(const std::string& want, const std::string& got) {
    std::map<std::string, std::string> now;
    for (const auto& [key, value] : Keys(got)) now[key] = value;
    std::string out;
    for (const auto& [key, value] : Keys(want)) {
        const auto it = now.find(key);
        const std::string played = it == now.end() ? "(missing)" : it->second;
        if (played != value) out += " " + key + "=" + played + " (recorded " + value + ")";
    }
    return out;
}

int Check(const std::vector<std::string>& paths) {
    int failed = 0;
    for (const std::string& path : paths) {
        const std::string name = std::filesystem::path(path).stem().string();
        Golden golden;
        std::string why;
        if (!Read(path, &golden, &why)) {
            std::printf("%s: %s: %s\n", name.c_str(), path.c_str(), why.c_str());
            ++failed;
            continue;
        }
        std::vector<int> at;
        for (const auto& [step, line] : golden.checks) at.push_back(step);
        std::map<int, std::string> got;
        if (!Play(golden, at, &got, &why)) {
            std::printf("%s: %s\n", name.c_str(), why.c_str());
            ++failed;
            continue;
        }
        int differing = 0;
        for (const auto& [step, want] : golden.checks) {
            const std::string diff = Differences(want, got[step]);
            if (diff.empty()) continue;
            if (differing++ == 0) std::printf("%s: step %d differs:%s\n", name.c_str(), step, diff.c_str());
        }
        if (differing > 0) {
            std::printf(
                "%s: %d of %zu checks differ (seed %u, %d steps); if the change of behaviour is meant, "
                "re-record with tools/golden/record.sh and say why in the commit\n",
                name.c_str(), differing, golden.checks.size(), golden.seed, golden.steps);
            ++failed;
        } else {
            std::printf("%s: %zu checks over %d steps as recorded\n", name.c_str(), golden.checks.size(), golden.steps);
        }
    }
    return failed == 0 ? 0 : 1;
}

int Record(const std::string& path, int argc, char** argv) {
    Golden golden;
    AutoplayOptions options;
    std::string note;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seed" && i + 1 < argc) {
            golden.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--passive-king") {
            options.passiveKing = true;
        } else if (arg == "--env" && i + 1 < argc && std::strchr(argv[i + 1], '=') > argv[i + 1]) {
            golden.environment.push_back(argv[++i]);
        } else if (arg == "--note" && i + 1 < argc) {
            note = argv[++i];
        } else {
            std::fprintf(stderr, "quorvath-golden: record: unknown %s\n", arg.c_str());
            return 2;
        }
    }
    for (const std::string& setting : golden.environment) {
        const size_t eq = setting.find('=');
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    // The autoplayer's game, to its end and through the ending back to the title.
    if (!HeadlessStart(golden.seed)) {
        std::fprintf(stderr, "quorvath-golden: the game's services could not start\n");
        return 1;
    }
    HeadlessRenderAudio(false);
    HeadlessRecordInput(true);
    AutoplayStart(options);
    Outcome outcome = Outcome::Running;
    int step = 0;
    std::vector<int> endings;  // the middle step of each stay in the ending
    int endingFrom = 0;
    while (step < kLongestGame) {
        if (outcome != Outcome::Running && AutoplayOutcome() == Outcome::Running) break;
        if (AutoplayOutcome() != Outcome::Running) outcome = AutoplayOutcome();
        AutoplayStep();
        HeadlessStep();
        ++step;
        if (Scene == SceneId::Ending && endingFrom == 0) endingFrom = step;
        if (Scene != SceneId::Ending && endingFrom != 0) {
            endings.push_back((endingFrom + step - 1) / 2);
            endingFrom = 0;
        }
    }
    golden.steps = step;
    golden.script = ScriptText(HeadlessRecordedInput());
    HeadlessStop();
    if (outcome == Outcome::Running) {
        std::fprintf(stderr, "quorvath-golden: the game of seed %u did not end within %d steps\n", golden.seed,
                     kLongestGame);
        return 1;
    }
    // The checks, from the script played back as a check plays it.
    std::vector<int> at = endings;
    for (int k = 1; k <= kChecks; ++k) at.push_back(golden.steps * k / kChecks);
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::string why;
    if (!Play(golden, at, &golden.checks, &why)) {
        std::fprintf(stderr, "quorvath-golden: %s\n", why.c_str());
        return 1;
    }
    std::ostringstream text;
    text << "# " << (note.empty() ? "A recorded game" : note) << ": " << OutcomeName(outcome) << " after "
         << golden.steps << " steps.\n"
         << "# Made by tools/golden/record.sh; checked by quorvath-golden check.\n"
         << "seed " << golden.seed << "\nsteps " << golden.steps << "\n";
    for (const std::string& setting : golden.environment) text << "env " << setting << "\n";
    for (const auto& [s, line] : golden.checks) text << "check " << s << " " << line << "\n";
    text << "script\n" << golden.script;
    const std::string out = text.str();
    if (!WriteWholeFile(path, {{out.data(), out.size()}}, &why)) {
        std::fprintf(stderr, "quorvath-golden: cannot write %s: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %s after %d steps, %zu checks\n", path.c_str(), OutcomeName(outcome), golden.steps,
                golden.checks.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "check") == 0) {
        std::vector<std::string> paths;
        for (int i = 2; i < argc; ++i) paths.push_back(std::filesystem::absolute(argv[i]).string());
        std::error_code error;
        std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", error).parent_path(), error);
        return Check(paths);
    }
    if (argc >= 3 && std::strcmp(argv[1], "record") == 0) {
        const std::string path = std::filesystem::absolute(argv[2]).string();
        std::error_code error;
        std::filesystem::current_path(std::filesystem::read_symlink("/proc/self/exe", error).parent_path(), error);
        return Record(path, argc - 3, argv + 3);
    }
    std::fprintf(stderr,
                 "usage: quorvath-golden check FILE.golden...\n"
                 "       quorvath-golden record FILE.golden --seed N [--passive-king] [--env KEY=VALUE]... "
                 "[--note TEXT]\n");
    return 2;
}
