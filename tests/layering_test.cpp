// The folders stack: each includes only the folders below it, and inside a
// folder no two modules (a header with its source) include each other in a
// circle. The order, bottom to top: platform, items (the catalogue and the
// stock schedule), battlefield, campaign, flow, shell; tools, tests and bench
// stand on top of everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>


namespace {

// Scans the repository's C++ sources for quoted includes and fails when one reaches into a higher
// folder or when modules include each other in a circle. RepositorySources turns the tree into a
// sorted list of these records, and UpwardIncludes and ModuleCircles work on that list alone,
// returning one line of text per finding. Because they never touch the disk, the first test can
// feed them a small made-up list and prove that they do find faults. The other two tests then
// expect no findings in the real tree.
struct SourceFile {
    std::string path;                   // from the repository's root: "battlefield/field.cpp"
    std::vector<std::string> includes;  // quoted includes as written: "campaign/campaign.h"
};

// Shared by the folders that stand on top of everything. It lies far above the game's levels, so a
// game file that includes one of them is reported, while files at this level may include anything.
constexpr int kTop = 100;

// The level of a folder; -1 for a path outside the game's folders.
int LevelOf(const std::string& path) {
    static const std::map<std::string, int> kLevels = {
        {"platform", 0}, {"items", 1}, {"battlefield", 2}, {"campaign", 3}, {"flow", 4},
        {"shell", 5},    {"tools", kTop}, {"tests", kTop}, {"bench", kTop},
    };
    // A path without a slash is looked up whole, since substr then takes the full string. A bare
    // file name therefore gets -1.
    const auto found = kLevels.find(path.substr(0, path.find('/')));
    return found == kLevels.end() ? -1 : found->second;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// A module is a header with its source: "battlefield/unit".
std::string ModuleOf(const std::string& path) { return path.substr(0, path.rfind('.')); }

// Every include that reaches up: "battlefield/field.cpp includes campaign/campaign.h".
std::vector<std::string> UpwardIncludes(const std::vector<SourceFile>& files) {
    std::vector<std::string> found;
    for (const SourceFile& f : files) {
        const int level = LevelOf(f.path);
        for (const std::string& included : f.includes) {
            const int target = LevelOf(included);
            // Equal levels pass, so includes within a folder are left to ModuleCircles. An include
            // outside the known folders has target -1, which is never above the including file's
            // level.
            if (target > level && level < kTop)
                found.push_back(f.path + " includes " + included + " (" + FolderOf(included) + " stands above " +
                                FolderOf(f.path) + ")");
        }
    }
    return found;
}

// Every circle of modules inside the game's folders, as "a -> b -> a".
std::vector<std::string> ModuleCircles(const std::vector<SourceFile>& files) {
    std::map<std::string, std::set<std::string>> edges;
    for (const SourceFile& f : files) {
        if (LevelOf(f.path) < 0 || LevelOf(f.path) == kTop) continue;
        for (const std::string& included : f.includes) {
            const std::string from = ModuleOf(f.path), to = ModuleOf(included);
            // A source including its own header would otherwise count as a circle of one. Header
            // and source share a node, so an include in either file adds an edge for the module.
            if (from != to && LevelOf(included) >= 0) edges[from].insert(to);
        }
    }
    std::vector<std::string> circles;
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::set<std::string> reported;
    // A depth-first walk. The lambda receives itself as a parameter because it cannot name itself
    // inside its own initializer.
    const auto visit = [&](auto&& self, const std::string& m) -> void {
        state[m] = 1;
        path.push_back(m);
        // The lookup adds an empty set for a module that has no entry yet. Inserting into a
        // std::map leaves existing iterators and references valid, so the loops already running
        // over edges are not disturbed.
        for (const std::string& next : edges[m]) {
            if (state[next] == 1) {
                // A neighbour still on the path closes a circle, made up of the path from that
                // neighbour to its end. Modules before it merely led there and are left out.
                const auto start = std::find(path.begin(), path.end(), next);
                std::vector<std::string> loop(start, path.end());
                // Starting from the alphabetically smallest module gives a circle the same text
                // wherever the walk entered it, so b -> a -> b becomes a -> b -> a.
                std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
                std::string text;
                for (const std::string& step : loop) text += step + " -> ";
                text += loop.front();
                if (reported.insert(text).second) circles.push_back(text);
            } else if (state[next] == 0) {
                self(self, next);
            }
        }
        path.pop_back();
        // A finished module is not entered again, which keeps the walk short and still reports at
        // least one circle whenever there is any.
        state[m] = 2;
    };
    for (const auto& [module, targets] : edges)
        if (state[module] == 0) visit(visit, module);
    return circles;
}

// The quoted includes of a file, one per `#include "..."` line.
std::vector<std::string> ReadIncludes(const std::filesystem::path& file) {
    std::vector<std::string> includes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const size_t hash = line.find_first_not_of(" \t");
        // Indented directives count. A line that starts with a comment mark does not, as its first
        // non-blank character is not the hash.
        if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) continue;
        const size_t open = line.find('"', hash);
        // When there is no opening quote, npos is passed on as it is: npos + 1 would wrap to 0 and
        // search from the start of the line. Includes in angle brackets drop out this way.
        const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close != std::string::npos) includes.push_back(line.substr(open + 1, close - open - 1));
    }
    return includes;
}

std::vector<SourceFile> RepositorySources() {
    const std::filesystem::path root = QUORVATH_SOURCE_DIR;
    std::vector<SourceFile> files;
    for (const char* folder : {"platform", "items", "battlefield", "campaign", "flow", "shell", "tools", "tests",
                               "bench"}) {
        // The directory iterator throws on a folder that does not exist.
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            // The generic form uses forward slashes on every platform, which LevelOf and FolderOf
            // rely on to cut off the folder.
            files.push_back({std::filesystem::relative(entry.path(), root).generic_string(), ReadIncludes(entry.path())});
        }
    }
    // Directory iteration has no specified order, so sorting keeps the failure messages the same
    // from run to run.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n  " + l;
    return text;
}

// The made-up list also holds includes that must stay unreported: a module's own header, lower
// folders, and a test reaching into shell and tools.
TEST(Layering, TheCheckSeesAnUpwardIncludeAndACircle) {
    const std::vector<SourceFile> files = {
        {"platform/sound.cpp", {"platform/sound.h", "flow/scene.h"}},
        {"battlefield/unit.cpp", {"battlefield/unit.h", "battlefield/hero_figure.h", "items/catalogue.h"}},
        {"battlefield/hero_figure.cpp", {"battlefield/hero_figure.h", "battlefield/unit.h"}},
        {"campaign/kingdom.cpp", {"battlefield/field.h", "platform/sprite.h"}},
        {"tests/field_test.cpp", {"shell/step.h", "tools/sim/headless.h"}},
    };
    EXPECT_EQ(UpwardIncludes(files),
              std::vector<std::string>{"platform/sound.cpp includes flow/scene.h (flow stands above platform)"});
    EXPECT_EQ(ModuleCircles(files), std::vector<std::string>{"battlefield/hero_figure -> battlefield/unit -> "
                                                             "battlefield/hero_figure"});
}

TEST(Layering, EachFolderIncludesOnlyTheFoldersBelowIt) {
    const std::vector<SourceFile> files = RepositorySources();
    // An empty list would pass the check below without testing anything, so a wrong root has to
    // fail here first.
    ASSERT_GT(files.size(), 50u) << "the sources were not found under " << QUORVATH_SOURCE_DIR;
    EXPECT_TRUE(UpwardIncludes(files).empty()) << Lines(UpwardIncludes(files));
}

TEST(Layering, NoTwoModulesIncludeEachOtherInACircle) {
    const std::vector<SourceFile> files = RepositorySources();
    ASSERT_GT(files.size(), 50u);
    EXPECT_TRUE(ModuleCircles(files).empty()) << Lines(ModuleCircles(files));
}

}  // namespace
