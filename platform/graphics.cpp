#include "platform/graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backend/display.h"
#include "platform/data_file.h"
#include "platform/fill_words.h"
#include "platform/redraw.h"

namespace {

struct TextureSlotRecord {
    bool loaded = false;
    uint32_t version = 0;     // grows with every change of the pixels
    char fileName[256] = {};  // the path it was loaded from
    uint32_t pixels[kTextureSize * kTextureSize] = {};
};

TextureSlotRecord textureSlots[kTextureSlotCount];
uint32_t framebuffer[kScreenWidth * kScreenHeight];
bool graphicsReady = false;
bool surfaceLost = false;
bool painting = true;
bool frameFinished = false;  // a step has ended its frame since InitGraphics
bool frameKept = false;      // the open frame's calls are kept (platform/redraw.h)

struct SlotFile {
    TextureSlot slot;
    const char* path;
};

// Where every picture lives. Slot 10 is never filled; 11 to 15 are blank.
constexpr SlotFile kSlotFiles[] = {
    {SystemSlot, "texture/system.bmp"},        {ButtonSlot, "texture/button.bmp"},
    {BackdropSlot, "texture/bg.bmp"},          {HallSlot, "texture/bg2.bmp"},
    {FirstGlyphSlot, "texture/uuefont00.bmp"}, {SecondGlyphSlot, "texture/uuefont01.bmp"},
    {UnitSheetSlot, "texture/unit00.bmp"},     {LogoSlot, "texture/logo.bmp"},
    {MonsterSlot, "texture/enemy.bmp"},        {EffectSlot, "texture/effect.bmp"},
    {StaffSlot, "texture/staff.bmp"},
};

bool ValidSlot(int slot) { return slot >= 0 && slot < kTextureSlotCount; }

// Before a slot's pixels change: a frame being kept draws what it holds
// with the pixels as they are, and pictures cut from the slot count as
// changed from now on.
void Changing(TextureSlotRecord& s) {
    BeforeTextureChange();
    ++s.version;
}

void ReleaseSlot(TextureSlotRecord& s) {
    Changing(s);
    s.loaded = false;
    std::memset(s.pixels, 0, sizeof s.pixels);
}

void CreateBlankSlots() {
    for (int slot = FirstHeroPictureSlot; slot <= LastHeroPictureSlot; ++slot) MakeBlankTexture(slot);
}

// The pictures of one load that could not be had, gathered so that one
// message names them all: the file, the folder it was looked for in and
// why. The folder is given in full, since the game looks in its data
// folder and not where it was started from.
struct LoadReport {
    std::string lines;
};

void NoteFailure(LoadReport& report, const char* path, const std::string& why) {
    const std::filesystem::path file = Utf8Path(DataPath(path));
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::absolute(file, error).parent_path();
    std::string reason = why;
    if (why == "missing" && !std::filesystem::is_directory(folder, error)) reason += " (there is no such folder)";
    report.lines += "\n" + Utf8String(file.filename()) + " in " + Utf8String(folder) + ": " + reason;
}

void ShowReport(const LoadReport& report) {
    if (report.lines.empty()) return;
    const std::string text = "These pictures could not be loaded; the game goes on without them:" + report.lines;
    BackendShowMessage(text.c_str());
}

void LoadIntoSlot(const char* path, TextureSlotRecord& s, LoadReport& report) {
    std::string reason;
    if (BackendLoadBitmap(DataPath(path).c_str(), s.pixels, &reason)) {
        s.loaded = true;
        return;
    }
    ReleaseSlot(s);
    NoteFailure(report, path, reason);
}

void LoadSlot(const char* path, int slot, LoadReport& report) {
    if (!ValidSlot(slot) || !path) return;
    TextureSlotRecord& s = textureSlots[slot];
    ReleaseSlot(s);
    // The path is remembered even when loading fails, so that a reset
    // tries again; one too long to remember is refused outright.
    const int length = std::snprintf(s.fileName, sizeof s.fileName, "%s", path);
    if (length >= 0 && length < static_cast<int>(sizeof s.fileName)) {
        LoadIntoSlot(path, s, report);
    } else {
        s.fileName[0] = 0;
        NoteFailure(report, path, "the path is too long");
    }
}

// A neighbour counts as figure unless it is transparent or an outline already.
bool IsFigure(uint32_t word) { return word != 0 && word != kOutlineDark && word != kOutlineLight; }

void OutlinePixels(uint32_t* p, int x0, int y0, int width, int height) {
    // Sides first (up, left, right, down), then corners.
    static constexpr int kOffsets[8][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1},
                                           {1, 1},  {-1, -1}, {-1, 1}, {1, -1}};
    // Painted outline never counts as figure, so the order of the scan does
    // not change the result; the rectangle is clipped once, and pixels away
    // from the texture's edge test their neighbours without bounds checks
    // (hero pictures are outlined whenever a hero's gear or level changes).
    const int xBegin = std::max(x0, 0), yBegin = std::max(y0, 0);
    const int xEnd = std::min(x0 + width, kTextureSize), yEnd = std::min(y0 + height, kTextureSize);
    constexpr int kRow = kTextureSize;
    for (int y = yBegin; y < yEnd; ++y) {
        for (int x = xBegin; x < xEnd; ++x) {
            uint32_t& pixel = p[y * kTextureSize + x];
            if (pixel != 0) continue;
            if (x > 0 && y > 0 && x < kTextureSize - 1 && y < kTextureSize - 1) {
                const uint32_t* at = &pixel;
                const uint32_t any = at[-kRow - 1] | at[-kRow] | at[-kRow + 1] | at[-1] | at[1] | at[kRow - 1] |
                                     at[kRow] | at[kRow + 1];
                if (any == 0) continue;  // open space, the most common case by far
                if (IsFigure(at[-kRow]) || IsFigure(at[-1]) || IsFigure(at[1]) || IsFigure(at[kRow])) {
                    pixel = kOutlineDark;
                } else if (IsFigure(at[kRow + 1]) || IsFigure(at[-kRow - 1]) || IsFigure(at[kRow - 1]) ||
                           IsFigure(at[-kRow + 1])) {
                    pixel = kOutlineLight;
                }
                continue;
            }
            for (int n = 0; n < 8; ++n) {
                const int nx = x + kOffsets[n][0], ny = y + kOffsets[n][1];
                if (nx < 0 || ny < 0 || nx >= kTextureSize || ny >= kTextureSize) continue;
                if (IsFigure(p[ny * kTextureSize + nx])) {
                    pixel = n < 4 ? kOutlineDark : kOutlineLight;
                    break;
                }
            }
        }
    }
}

}  // namespace

bool InitGraphics() {
    std::memset(framebuffer, 0, sizeof framebuffer);
    SetPartialRedraw(false);
    RedrawWholeNext();
    frameKept = false;
    painting = true;
    CreateBlankSlots();
    graphicsReady = true;
    surfaceLost = false;
    frameFinished = false;
    return true;
}

void LoadTexture(const char* path, int slot) {
    LoadReport report;
    LoadSlot(path, slot, report);
    ShowReport(report);
}

void LoadAllTextures() {
    LoadReport report;
    for (const SlotFile& f : kSlotFiles) LoadSlot(f.path, f.slot, report);
    ShowReport(report);
}

void MakeBlankTexture(int slot) {
    if (!ValidSlot(slot)) return;
    ReleaseSlot(textureSlots[slot]);
    textureSlots[slot].loaded = true;
}

uint32_t* LockTexturePixels(int slot) {
    if (!ValidSlot(slot) || !textureSlots[slot].loaded) return nullptr;
    Changing(textureSlots[slot]);
    return textureSlots[slot].pixels;
}

const uint32_t* TexturePixels(int slot) {
    if (!ValidSlot(slot) || !textureSlots[slot].loaded) return nullptr;
    return textureSlots[slot].pixels;
}

uint32_t TextureVersion(int slot) { return ValidSlot(slot) ? textureSlots[slot].version : 0; }

void UnlockTexturePixels(int) {}

void OutlineTexture(int slot) { OutlineRect(slot, 0, 0, kTextureSize, kTextureSize); }

void OutlineRect(int slot, int x, int y, int width, int height) {
    uint32_t* p = LockTexturePixels(slot);
    if (!p) return;
    OutlinePixels(p, x, y, width, height);
    UnlockTexturePixels(slot);
}

bool BeginFrame() {
    if (!graphicsReady) return false;
    frameKept = painting && PartialRedraw();
    if (frameKept) {
        StartKeptFrame(framebuffer);  // the clear too waits for the end of the frame
    } else if (painting) {
        FillWords(framebuffer, 0xFF000000u, std::size(framebuffer));
    }
    return true;
}

void EndFrame() {
    frameFinished = true;
    bool shown = true;
    if (frameKept) {
        const FrameChanges changes = FinishKeptFrame();
        shown = BackendPresent(framebuffer, changes.whole ? nullptr : changes.rects, changes.count);
    } else {
        shown = BackendPresent(framebuffer);
    }
    frameKept = false;
    if (!shown) surfaceLost = true;
}

// Between steps the framebuffer holds the frame the last step finished;
// before the first step there is none to show.
void ShowLastFrame() {
    BackendPresentWholeNext();
    if (graphicsReady && frameFinished && !BackendPresent(framebuffer)) surfaceLost = true;
}

void NoteSurfaceLost() { surfaceLost = true; }

bool DeviceNeedsReset() { return surfaceLost; }

void ResetDevice() {
    for (TextureSlotRecord& s : textureSlots) ReleaseSlot(s);
    // Every slot that came from a file is read again; the blank ones are
    // made blank again. Pictures painted at run time are not repainted.
    LoadReport report;
    for (TextureSlotRecord& s : textureSlots) {
        if (s.fileName[0] != 0) LoadIntoSlot(s.fileName, s, report);
    }
    ShowReport(report);
    CreateBlankSlots();
    surfaceLost = false;
    RedrawWholeNext();
    BackendPresentWholeNext();
}

void ReleaseGraphics() {
    for (TextureSlotRecord& s : textureSlots) {
        ReleaseSlot(s);
        s.fileName[0] = 0;
    }
    graphicsReady = false;
}

void SetFramePainting(bool on) {
    if (on != painting) RedrawWholeNext();
    painting = on;
}

bool FramePainting() { return painting; }

uint32_t* Framebuffer() { return framebuffer; }

bool TextureLoaded(int slot) { return ValidSlot(slot) && textureSlots[slot].loaded; }

const char* TextureFileName(int slot) { return ValidSlot(slot) ? textureSlots[slot].fileName : ""; }
