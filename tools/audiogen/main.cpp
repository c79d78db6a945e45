// quorvath-audiogen ASSETS OUT: makes OUT/NAME.wav from every
// ASSETS/sounds/NAME.sfx and OUT/NAME.mid from every ASSETS/music/NAME.mml.
//
// Every source is read and checked before anything is written, so a mistake
// in one file fails the build with its file and line and leaves the files of
// the last good build as they were.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/audiogen/effect.h"
#include "tools/audiogen/tune.h"

namespace fs = std::filesystem;

namespace {

struct Output {
    fs::path path;
    std::vector<uint8_t> bytes;
    std::string summary;
};

std::vector<fs::path> SourcesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (e.is_regular_file() && e.path().extension() == extension) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadFile(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

// Written beside the old file and renamed over it, so a reader never sees
// half a file.
bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

std::string Format(const char* format, double a, double b = 0) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Reads and compiles one source into the bytes of its made file.
bool Make(const fs::path& src, const fs::path& outDir, Output* o, std::string* error) {
    std::string text;
    if (!ReadFile(src, &text)) {
        *error = src.string() + ": cannot be read";
        return false;
    }
    if (src.extension() == ".sfx") {
        audiogen::EffectRecipe recipe;
        if (!audiogen::ParseEffect(text, src.string(), &recipe, error)) return false;
        std::vector<int16_t> samples = audiogen::RenderEffect(recipe);
        o->path = outDir / src.stem().replace_extension(".wav");
        o->bytes = audiogen::WriteWavFile(samples, recipe.rate);
        o->summary = Format("%.3f s", double(samples.size()) / recipe.rate);
        return true;
    }
    audiogen::Tune tune;
    if (!audiogen::CompileTune(text, src.string(), &tune, error)) return false;
    o->path = outDir / src.stem().replace_extension(".mid");
    o->bytes = audiogen::WriteMidiFile(tune);
    o->summary = Format("%.0f bars, %.1f s", double(tune.endTick / tune.barTicks), audiogen::TuneSeconds(tune));
    if (tune.loop) o->summary += ", loops";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvath-audiogen ASSETS_DIR OUT_DIR\n");
        return 2;
    }
    fs::path assets = argv[1];
    fs::path outDir = argv[2];
    std::vector<Output> outputs;
    int errors = 0;

    std::vector<fs::path> sources = SourcesIn(assets / "sounds", ".sfx");
    for (const fs::path& src : SourcesIn(assets / "music", ".mml")) sources.push_back(src);
    for (const fs::path& src : sources) {
        Output o;
        std::string error;
        if (Make(src, outDir, &o, &error)) {
            outputs.push_back(o);
        } else {
            std::fprintf(stderr, "%s\n", error.c_str());
            errors++;
        }
    }
    if (errors > 0) {
        std::fprintf(stderr, "quorvath-audiogen: %d source%s with errors; nothing written\n", errors,
                     errors == 1 ? "" : "s");
        return 1;
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (const Output& o : outputs) {
        if (!WriteFile(o.path, o.bytes)) {
            std::fprintf(stderr, "%s: cannot be written\n", o.path.string().c_str());
            return 1;
        }
        std::printf("%s: %s\n", o.path.filename().string().c_str(), o.summary.c_str());
    }
    return 0;
}
