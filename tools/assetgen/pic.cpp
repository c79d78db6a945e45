// The .pic reader. A file is read line by line; a line is a comment, a
// directive (its first word is at, map, copy, clear or draw, followed by a
// blank, or the bare word `map`), a blank line that ends a grid, or a grid row.
#include "tools/assetgen/pic.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace assetgen {

namespace {

// Files are read in binary, so '\r' has to count as blank: ApplyPic then trims it from CRLF lines
// before it can become part of a grid row.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// The whole word must be a number that fits an int: "12x", "+5" and an empty word fail. "-3"
// passes, so range checks are left to the caller.
bool ParseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// An empty rectangle is refused too. The far edge is exclusive: x 240 with w 16 reaches 256 and
// still fits.
bool RectOnSheet(int x, int y, int w, int h) {
    return x >= 0 && y >= 0 && w > 0 && h > 0 && x + w <= kSheetSize && y + h <= kSheetSize;
}

std::string RectText(int x, int y, int w, int h) {
    return "(" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(w) + "x" +
           std::to_string(h);
}

// A colour swap: grid characters (for `map`) or colours (for `copy ... map`).
// '.' as a target means "leave the pixel as it is".
struct ColourMap {
    // Indexed by character code; an entry that holds its own index means no swap.
    char to[128];
    ColourMap() { Reset(); }
    void Reset() {
        for (int i = 0; i < 128; ++i) to[i] = static_cast<char>(i);
    }
    // Bytes above 127 lie outside the table and pass through unchanged; the cast keeps them from
    // becoming negative indices.
    char Apply(char c) const { return static_cast<unsigned char>(c) < 128 ? to[static_cast<unsigned char>(c)] : c; }
};

// Reads "A=B" pairs into the map; false with a reason on a bad pair.
bool ParseMapPairs(const std::vector<std::string>& words, size_t first, ColourMap& map, std::string& reason) {
    for (size_t i = first; i < words.size(); ++i) {
        const std::string& pair = words[i];
        if (pair.size() != 3 || pair[1] != '=') {
            reason = "'" + pair + "' is not a colour swap A=B";
            return false;
        }
        const char from = pair[0], to = pair[2];
        if (!IsPaletteName(from)) {
            reason = "'" + std::string(1, from) + "' in '" + pair + "' is not a palette colour";
            return false;
        }
        if (to != '.' && !IsPaletteName(to)) {
            reason = "'" + std::string(1, to) + "' in '" + pair + "' is not a palette colour";
            return false;
        }
        // Each pixel is looked up once, so "A=B B=A" exchanges two colours instead of merging
        // them. If a source letter is given twice, the later pair wins.
        map.to[static_cast<unsigned char>(from)] = to;
    }
    return true;
}

// Everything one file's directives change as it is read.
struct PicState {
    // While haveAt is set, gridX and gridY belong to a grid still to come; its first row clears
    // haveAt and sets inGrid.
    bool haveAt = false;  // an `at` waits for the next grid
    bool inGrid = false;
    int gridX = 0, gridY = 0;
    int row = 0;          // next grid row, relative to gridY
    ColourMap map;
};

bool DoAt(const std::vector<std::string>& words, PicState& state, std::string& reason) {
    int x = 0, y = 0;
    if (words.size() != 3 || !ParseInt(words[1], x) || !ParseInt(words[2], y)) {
        reason = "expected: at X Y";
        return false;
    }
    // Only the corner is checked here, as the size of the grid is not known yet; DoGridRow checks
    // each drawn texel. A second `at` before any grid simply replaces the first.
    if (x < 0 || y < 0 || x >= kSheetSize || y >= kSheetSize) {
        reason = "at " + std::to_string(x) + " " + std::to_string(y) + " is off the 256x256 sheet";
        return false;
    }
    state.haveAt = true;
    state.gridX = x;
    state.gridY = y;
    return true;
}

// Starts from a fresh map, so swaps do not add up from one `map` line to the next and a bare `map`
// ends all swapping. The result holds for the later grids of the file, but not for `copy`, which
// has its own map.
bool DoMap(const std::vector<std::string>& words, PicState& state, std::string& reason) {
    ColourMap map;
    if (!ParseMapPairs(words, 1, map, reason)) return false;
    state.map = map;
    return true;
}

bool DoCopy(const std::vector<std::string>& words, Canvas& canvas, std::string& reason) {
    int v[6];
    bool numbersOk = words.size() >= 7;
    for (int i = 0; numbersOk && i < 6; ++i) numbersOk = ParseInt(words[1 + i], v[i]);
    if (!numbersOk) {
        reason = "expected: copy SX SY W H DX DY [flipx] [flipy] [map A=B ...]";
        return false;
    }
    const int sx = v[0], sy = v[1], w = v[2], h = v[3], dx = v[4], dy = v[5];
    bool flipX = false, flipY = false;
    ColourMap map;
    size_t i = 7;
    // Flips must stand before the word map, because whatever follows it is read as colour pairs.
    for (; i < words.size() && words[i] != "map"; ++i) {
        if (words[i] == "flipx") {
            flipX = true;
        } else if (words[i] == "flipy") {
            flipY = true;
        } else {
            reason = "unknown copy option '" + words[i] + "' (flipx, flipy or map A=B ...)";
            return false;
        }
    }
    if (i < words.size() && !ParseMapPairs(words, i + 1, map, reason)) return false;
    if (!RectOnSheet(sx, sy, w, h)) {
        reason = "copy source " + RectText(sx, sy, w, h) + " leaves the sheet";
        return false;
    }
    if (!RectOnSheet(dx, dy, w, h)) {
        reason = "copy target " + RectText(dx, dy, w, h) + " leaves the sheet";
        return false;
    }
    // Read everything before writing, so overlapping rectangles copy cleanly.
    std::vector<Rgb> source(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) source[static_cast<size_t>(y) * w + x] = canvas.Get(sx + x, sy + y);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Flipping changes where a pixel is read from, not where it is written: with w 16 and
            // flipx, target column 0 takes source column 15.
            Rgb c = source[static_cast<size_t>(flipY ? h - 1 - y : y) * w + (flipX ? w - 1 - x : x)];
            // Transparent source pixels leave the target alone, so a copy is laid over what is
            // there instead of replacing the rectangle.
            if (c == kTransparent) continue;
            // The canvas holds colours, not letters, so the swap is found backwards: look for a
            // swapped letter whose palette colour equals this pixel. The break stops a colour that
            // was just swapped from being swapped again by a later letter.
            for (int name = 0; name < 128; ++name) {
                if (map.to[name] == name || !IsPaletteName(static_cast<char>(name))) continue;
                if (PaletteColour(static_cast<char>(name)) != c) continue;
                // As in a grid, '.' keeps the target pixel as it was; it does not erase it.
                if (map.to[name] == '.') c = kTransparent;
                else c = PaletteColour(map.to[name]);
                break;
            }
            if (c == kTransparent) continue;
            canvas.Put(dx + x, dy + y, c);
        }
    }
    return true;
}

bool DoClear(const std::vector<std::string>& words, Canvas& canvas, std::string& reason) {
    int x = 0, y = 0, w = 0, h = 0;
    if (words.size() != 5 || !ParseInt(words[1], x) || !ParseInt(words[2], y) || !ParseInt(words[3], w) ||
        !ParseInt(words[4], h)) {
        reason = "expected: clear X Y W H";
        return false;
    }
    if (!RectOnSheet(x, y, w, h)) {
        reason = "clear " + RectText(x, y, w, h) + " leaves the sheet";
        return false;
    }
    // Grids and copies skip transparent pixels, so they cannot erase; this directive can.
    FillRect(canvas, x, y, w, h, kTransparent);
    return true;
}

bool DoDraw(const std::vector<std::string>& words, Canvas& canvas, std::string& reason) {
    int x = 0, y = 0, w = 0, h = 0;
    if (words.size() < 6 || !ParseInt(words[2], x) || !ParseInt(words[3], y) || !ParseInt(words[4], w) ||
        !ParseInt(words[5], h)) {
        reason = "expected: draw NAME X Y W H [ARGS...]";
        return false;
    }
    const DrawRoutine routine = FindDrawing(words[1]);
    if (!routine) {
        reason = "unknown drawing routine '" + words[1] + "'";
        return false;
    }
    if (!RectOnSheet(x, y, w, h)) {
        reason = "draw " + words[1] + " " + RectText(x, y, w, h) + " leaves the sheet";
        return false;
    }
    // The routine paints a scratch copy; only its own rectangle is kept, so
    // a stray Put cannot spoil a neighbour's cell.
    auto scratch = std::make_unique<Canvas>(canvas);
    const std::vector<std::string> args(words.begin() + 6, words.end());
    // The result is dropped on purpose: only a complaint raised by the routine called next should
    // count below.
    TakeDrawingError();
    routine(*scratch, x, y, w, h, args);
    const std::string complaint = TakeDrawingError();
    if (!complaint.empty()) {
        reason = "draw " + words[1] + ": " + complaint;
        return false;
    }
    // The scratch began as a copy of the canvas, so texels the routine left alone come back
    // unchanged, while those it made transparent are erased. Texels before a bad colour have
    // already been copied when the check fails.
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            const Rgb c = scratch->Get(xx, yy);
            if (c != kTransparent && !IsPaletteColour(c)) {
                reason = "draw " + words[1] + " painted a colour outside the palette at (" + std::to_string(xx) +
                         "," + std::to_string(yy) + ")";
                return false;
            }
            canvas.Put(xx, yy, c);
        }
    }
    return true;
}

// The first row after an `at` opens the grid and uses the `at` up, so a row that follows a blank
// line or a directive needs a new one.
bool DoGridRow(const std::string& line, PicState& state, Canvas& canvas, std::string& reason) {
    if (!state.inGrid) {
        if (!state.haveAt) {
            reason = "a grid needs an `at X Y` line before it";
            return false;
        }
        state.inGrid = true;
        state.haveAt = false;
        state.row = 0;
    }
    const int y = state.gridY + state.row;
    for (size_t column = 0; column < line.size(); ++column) {
        const char c = line[column];
        // Skipped before the checks below, so dots and spaces may run past the edge of the sheet.
        if (c == '.' || c == ' ') continue;
        const int x = state.gridX + static_cast<int>(column);
        // The letter is checked as written, before the map is applied, so the message names what
        // stands in the file.
        if (!IsPaletteName(c)) {
            reason = "'" + std::string(1, c) + "' (column " + std::to_string(column + 1) +
                     ") is not a palette colour";
            return false;
        }
        // DoAt refused negative corners, so only the right and bottom edges need a test. With
        // gridX 250, a colour in the seventh column would land on 256 and is refused.
        if (x >= kSheetSize || y >= kSheetSize) {
            reason = "the grid leaves the sheet at texel (" + std::to_string(x) + "," + std::to_string(y) + ")";
            return false;
        }
        const char drawn = state.map.Apply(c);
        if (drawn != '.') canvas.Put(x, y, PaletteColour(drawn));
    }
    // A row of nothing but dots still counts, which keeps the rows below it in place.
    ++state.row;
    return true;
}

// A grid row that starts with a keyword, a blank and more letters is taken for a directive;
// writing '.' for the blank makes it one word and keeps it a grid row.
bool IsDirective(const std::vector<std::string>& words) {
    if (words.empty()) return false;
    const std::string& w = words[0];
    if (w != "at" && w != "map" && w != "copy" && w != "clear" && w != "draw") return false;
    // A grid row may spell a keyword out of palette colours ("at" is aqua,
    // tan): a directive has words after its keyword, except a bare `map`.
    return words.size() > 1 || w == "map";
}

}  // namespace

bool ApplyPic(const std::string& text, const std::string& fileName, Canvas& canvas, std::string& error) {
    // The state is new for each file, so an `at` or a `map` does not carry over into the next one.
    // The canvas does, so a `copy` can use pixels that earlier files drew.
    PicState state;
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        while (!line.empty() && IsBlank(line.back())) line.pop_back();

        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            // Ends the grid but leaves haveAt alone, so blank lines may stand between an `at` and
            // its first row.
            state.inGrid = false;
            continue;
        }
        // A comment changes no state, so it may stand inside a grid without ending it or using up
        // a row.
        if (line[first] == '#') continue;

        const std::vector<std::string> words = SplitWords(line);
        std::string reason;
        bool ok = true;
        if (IsDirective(words)) {
            // Any directive ends the grid, even `map`: to change colours halfway down a picture, a
            // new `at` must follow.
            state.inGrid = false;
            if (words[0] == "at") ok = DoAt(words, state, reason);
            else if (words[0] == "map") ok = DoMap(words, state, reason);
            else if (words[0] == "copy") ok = DoCopy(words, canvas, reason);
            else if (words[0] == "clear") ok = DoClear(words, canvas, reason);
            else ok = DoDraw(words, canvas, reason);
        } else {
            // A tab is one character but looks like several columns, so the texels after it would
            // land elsewhere than the picture in an editor suggests. Leading spaces are kept,
            // because they count as columns.
            if (line.find('\t') != std::string::npos) {
                reason = "a tab in a grid row (use '.' or ' ' to leave pixels)";
                ok = false;
            } else {
                ok = DoGridRow(line, state, canvas, reason);
            }
        }
        if (!ok) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    if (state.haveAt) {
        error = fileName + ": ends with an `at` that no grid follows";
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on buffer, not on in, so it counts as read and gives an
    // empty text.
    if (in.bad()) return false;
    text = buffer.str();
    return true;
}

bool ComposeSheet(const std::string& folder, Canvas& canvas, std::string& error) {
    namespace fs = std::filesystem;
    for (auto& row : canvas.pixels) std::fill(std::begin(row), std::end(row), kTransparent);
    std::error_code ec;
    if (!fs::exists(folder, ec)) return true;
    if (!fs::is_directory(folder, ec)) {
        error = folder + ": is not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Only files directly in the folder count, and the extension must be in lower case.
        if (entry.is_regular_file() && entry.path().extension() == ".pic") files.push_back(entry.path());
    }
    if (ec) {
        error = folder + ": cannot be listed: " + ec.message();
        return false;
    }
    // Directory order is unspecified, and later files draw over earlier ones, so sorting makes the
    // sheet the same on each build. Names compare as text: "10.pic" comes before "2.pic".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& file : files) {
        std::string text;
        if (!ReadTextFile(file.string(), text)) {
            error = file.string() + ": cannot be read";
            return false;
        }
        if (!ApplyPic(text, file.string(), canvas, error)) return false;
    }
    return true;
}

}  // namespace assetgen
