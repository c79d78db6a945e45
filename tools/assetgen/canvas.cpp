// The shared palette and the table of drawing routines.
#include "tools/assetgen/canvas.h"

#include <cstdio>
#include <cstring>

namespace assetgen {

namespace {

struct PaletteEntry {
    bool known = false;
    Rgb colour;
};

// Indexed by the character itself; palette names are printable ASCII.
PaletteEntry gPalette[128];

struct DrawingEntry {
    const char* name = nullptr;
    DrawRoutine routine = nullptr;
};

// Routines register during static initialisation, before main, so this table
// must not depend on the order in which files are initialised: it is a plain
// zero-initialised array.
constexpr int kMaxDrawings = 256;
DrawingEntry gDrawings[kMaxDrawings];
int gDrawingCount = 0;
const char* gRegistryProblem = nullptr;
char gRegistryProblemText[160];

// Empty means that no complaint is pending, so a complaint with an empty text would not register.
std::string gDrawingError;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

// Fills gPalette line by line and stops at the first bad line with its file name and number.
// Entries accepted before that line stay in the table, so after a failure the palette is only
// partly filled.
bool LoadPalette(const std::string& text, const std::string& fileName, std::string& error) {
    for (auto& entry : gPalette) entry = PaletteEntry{};
    int lineNumber = 0;
    size_t start = 0;
    // The comparison includes the end of the text so that a last line without a newline is still
    // handled; start then becomes size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        while (!line.empty() && IsSpace(line.back())) line.pop_back();
        size_t first = 0;
        while (first < line.size() && IsSpace(line[first])) ++first;
        if (first == line.size() || line[first] == '#') continue;

        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // "c RRGGBB name": one character, a blank, exactly six hex digits.
        const char name = line[first];
        size_t digits = first + 1;
        while (digits < line.size() && IsSpace(line[digits])) ++digits;
        uint32_t rgb = 0;
        // At least one blank must follow the name, and the six digits must end the line or be
        // followed by a blank, so seven digits in a row are refused. Text after that is not
        // checked.
        bool ok = digits > first + 1 && digits + 6 <= line.size() &&
                  (digits + 6 == line.size() || IsSpace(line[digits + 6]));
        // The test of ok comes first, so no digit is read from a line that is too short. For
        // "ff8c00" the loop builds 0xFF8C00, which is split below into 255, 140 and 0.
        for (size_t i = digits; ok && i < digits + 6; ++i) {
            const char c = line[i];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            ok = d >= 0;
            rgb = rgb * 16 + static_cast<uint32_t>(d);
        }
        if (!ok) {
            error = where + "expected a character, a blank and six hex digits (RRGGBB)";
            return false;
        }
        // Names that pass lie between 33 and 126, which keeps the index into the 128 entries below
        // in range.
        if (name < 33 || name > 126 || name == '.' || name == '#') {
            error = where + "'" + std::string(1, name) + "' cannot name a colour";
            return false;
        }
        if (gPalette[static_cast<int>(name)].known) {
            error = where + "'" + std::string(1, name) + "' is named twice";
            return false;
        }
        const Rgb colour{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
        if (colour == kTransparent) {
            error = where + "pure black means transparent and cannot be a palette colour";
            return false;
        }
        gPalette[static_cast<int>(name)] = PaletteEntry{true, colour};
    }
    return true;
}

bool IsPaletteName(char name) {
    // A plain char may be negative; as an unsigned char such a value becomes 128 or more and fails
    // the range test.
    const auto index = static_cast<unsigned char>(name);
    return index < 128 && gPalette[index].known;
}

bool IsPaletteColour(Rgb colour) {
    for (const auto& entry : gPalette)
        if (entry.known && entry.colour == colour) return true;
    return false;
}

// An unknown name does not stop the routine: the complaint is recorded, transparent is returned,
// and drawing goes on until someone collects the message with TakeDrawingError.
Rgb PaletteColour(char name) {
    if (IsPaletteName(name)) return gPalette[static_cast<unsigned char>(name)].colour;
    DrawingError("'" + std::string(1, name) + "' is not a palette colour");
    return kTransparent;
}

void DrawingError(const std::string& message) {
    // The first complaint is the one worth reading.
    if (gDrawingError.empty()) gDrawingError = message;
}

std::string TakeDrawingError() {
    std::string message;
    // The swap also empties the stored message, so the next complaint counts as a first one again.
    message.swap(gDrawingError);
    return message;
}

// Runs before main, where no caller could receive an error, so problems are kept for
// DrawingRegistryProblem. On a duplicate name the first routine stays registered. The table keeps
// the name pointer itself, so the text must live as long as the program; ASSET_DRAWING passes a
// string literal.
RegisterDrawing::RegisterDrawing(const char* name, DrawRoutine routine) {
    for (int i = 0; i < gDrawingCount; ++i) {
        if (std::strcmp(gDrawings[i].name, name) == 0) {
            std::snprintf(gRegistryProblemText, sizeof gRegistryProblemText,
                          "drawing routine '%s' is defined twice", name);
            gRegistryProblem = gRegistryProblemText;
            return;
        }
    }
    if (gDrawingCount == kMaxDrawings) {
        gRegistryProblem = "too many drawing routines: raise kMaxDrawings in tools/assetgen/canvas.cpp";
        return;
    }
    gDrawings[gDrawingCount++] = DrawingEntry{name, routine};
}

DrawRoutine FindDrawing(const std::string& name) {
    for (int i = 0; i < gDrawingCount; ++i)
        if (name == gDrawings[i].name) return gDrawings[i].routine;
    return nullptr;
}

const char* DrawingRegistryProblem() { return gRegistryProblem; }

// A missing argument quietly gives the fallback, while a malformed one gives the fallback and
// records a complaint. Messages count arguments from 1.
int ArgInt(const std::vector<std::string>& args, size_t index, int fallback) {
    if (index >= args.size()) return fallback;
    const std::string& text = args[index];
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A leftover character, as in "12x", is refused. Numbers too large for long are clamped by
    // strtol and then fail the range test.
    if (text.empty() || *end != 0 || value < -100000 || value > 100000) {
        DrawingError("argument " + std::to_string(index + 1) + " '" + text + "' is not a number");
        return fallback;
    }
    return static_cast<int>(value);
}

Rgb ArgColour(const std::vector<std::string>& args, size_t index, char fallback) {
    if (index >= args.size()) return PaletteColour(fallback);
    if (args[index].size() != 1) {
        DrawingError("argument " + std::to_string(index + 1) + " '" + args[index] +
                     "' is not a one-character palette colour");
        return kTransparent;
    }
    return PaletteColour(args[index][0]);
}

// Put drops texels off the sheet, so the rectangle may overhang the edges; a zero or negative size
// paints nothing.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Rgb colour) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) canvas.Put(xx, yy, colour);
}

}  // namespace assetgen
