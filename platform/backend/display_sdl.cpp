#include "platform/backend/display.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/data_file.h"
#include "platform/graphics.h"
#include "platform/viewport.h"

namespace {

SDL_Window* attachedWindow = nullptr;

uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads width and height from the file's own header, so that a forged size
// is refused before SDL allocates whatever the header claims.
bool ReadBitmapSize(SDL_RWops* file, long* width, long* height, uint32_t* compression, std::string* reason) {
    unsigned char head[34] = {};
    const size_t got = SDL_RWread(file, head, 1, sizeof head);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    if (got < 18 || head[0] != 'B' || head[1] != 'M') {
        *reason = "no bitmap header";
        return false;
    }
    const uint32_t infoSize = ReadLe32(head + 14);
    if (infoSize == 12) {  // the old OS/2 header: 16-bit sizes
        if (got < 22) { *reason = "truncated header"; return false; }
        *width = head[18] | head[19] << 8;
        *height = head[20] | head[21] << 8;
        *compression = 0;
    } else if (infoSize >= 16 && got >= 26) {
        *width = static_cast<int32_t>(ReadLe32(head + 18));
        *height = static_cast<int32_t>(ReadLe32(head + 22));
        *compression = got >= 34 ? ReadLe32(head + 30) : 0;
    } else {
        *reason = "unknown header";
        return false;
    }
    // A negative height marks a top-down bitmap; the size is its magnitude.
    if (*height < 0) *height = -*height;
    if (*width <= 0 || *height <= 0 || *width > kMaxBitmapSide || *height > kMaxBitmapSide) {
        *reason = "unsupported size";
        return false;
    }
    return true;
}

// What the bars were last painted on: a new, resized or reformatted
// surface is cleared once, and so is any surface after the window changed
// (SDL may make the new one where the old one was).
struct ShownOn {
    const SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    Uint32 format = 0;
    bool operator==(const ShownOn&) const = default;
};
ShownOn shownOn;
bool wholeNext = true;
constexpr int kMaxPresentedRects = 16;

// Our frame seen as an SDL surface, for SDL's scaling blits. Made again
// only when the pixels or the wanted format change, so nothing is
// allocated frame by frame.
SDL_Surface* frameSurface = nullptr;

SDL_Surface* FrameAsSurface(const uint32_t* pixels, Uint32 format) {
    if (frameSurface && frameSurface->pixels == pixels && frameSurface->format->format == format) return frameSurface;
    if (frameSurface) SDL_FreeSurface(frameSurface);
    frameSurface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), kScreenWidth, kScreenHeight, 32,
                                                      kScreenWidth * 4, format);
    if (frameSurface) SDL_SetSurfaceBlendMode(frameSurface, SDL_BLENDMODE_NONE);
    return frameSurface;
}

// Whether the surface takes our words as they are: the window's own
// 32-bit layouts (those of X11, Wayland and Windows) do.
bool TakesOurWords(const SDL_Surface* surface) {
    const Uint32 format = surface->format->format;
    return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

// A rectangle of the frame drawn at whole steps into a picture whose
// top-left pixel is at `origin`, rows `pitch` bytes apart: surface pixel i
// shows frame pixel (2i + 1) / steps (SurfaceRectOf), so at an even number
// of steps every frame pixel is a square and at an odd one every game
// pixel (a 2x2 block of the frame) is. Each row is made once and copied
// down where the next row shows the same frame row.
void DrawStepsRect(const uint32_t* pixels, uint8_t* origin, size_t pitch, int steps, const FrameRect& r) {
    const FrameViewport at = {0, 0, 0, 0, steps};
    const FrameRect to = SurfaceRectOf(at, r);
    const size_t rowBytes = size_t(to.width) * 4;
    if (steps % 2 == 0) {  // the frame's own pixels k x k: rows widened
        const int k = steps / 2;
        uint8_t* target = origin + size_t(to.y) * pitch + size_t(to.x) * 4;
        for (int y = r.y; y < r.y + r.height; ++y, target += size_t(k) * pitch) {
            const uint32_t* from = pixels + y * kScreenWidth + r.x;
            if (k == 1) {
                std::memcpy(target, from, rowBytes);
                continue;
            }
            auto* out = reinterpret_cast<uint32_t*>(target);
            for (int x = 0; x < r.width; ++x, out += k)
                for (int i = 0; i < k; ++i) out[i] = from[x];
            for (int i = 1; i < k; ++i) std::memcpy(target + size_t(i) * pitch, target, rowBytes);
        }
        return;
    }
    static std::vector<int> columns;  // the frame column of each surface column
    if (columns.size() < size_t(to.width)) columns.resize(size_t(to.width));
    const int width = to.width;
    for (int i = 0; i < width; ++i) columns[i] = FramePixelUnder(to.x + i, steps * kStepWidth, kScreenWidth);
    const uint8_t* previous = nullptr;
    int previousRow = -1;
    for (int i = to.y; i < to.y + to.height; ++i) {
        uint8_t* target = origin + size_t(i) * pitch + size_t(to.x) * 4;
        const int row = FramePixelUnder(i, steps * kStepHeight, kScreenHeight);
        if (row == previousRow) {
            std::memcpy(target, previous, rowBytes);
            continue;
        }
        const uint32_t* from = pixels + row * kScreenWidth;
        auto* out = reinterpret_cast<uint32_t*>(target);
        for (int x = 0; x < width; ++x) out[x] = from[columns[x]];
        previous = target;
        previousRow = row;
    }
}

// The rectangles clipped to the frame, those left empty dropped; at most
// kMaxPresentedRects. Returns how many are left.
int ClipToFrame(const FrameRect* rects, int count, FrameRect* clipped) {
    int n = 0;
    for (int i = 0; i < count && n < kMaxPresentedRects; ++i) {
        const int x0 = std::max(rects[i].x, 0), y0 = std::max(rects[i].y, 0);
        const int x1 = std::min(rects[i].x + rects[i].width, kScreenWidth);
        const int y1 = std::min(rects[i].y + rects[i].height, kScreenHeight);
        if (x1 > x0 && y1 > y0) clipped[n++] = {x0, y0, x1 - x0, y1 - y0};
    }
    return n;
}

// A rectangle of the frame onto the surface where the viewport puts it,
// at whole steps.
bool DrawRectScaled(const uint32_t* pixels, SDL_Surface* surface, const FrameViewport& v, const FrameRect& r) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    DrawStepsRect(pixels, static_cast<uint8_t*>(surface->pixels) + size_t(v.y) * surface->pitch + size_t(v.x) * 4,
                  static_cast<size_t>(surface->pitch), v.steps, r);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

// The frame at whole steps, held between presents, for the fill's smooth
// stage: made again when the steps or the window's format change; until
// then only the rectangles that changed are drawn into it again.
SDL_Surface* steppedSurface = nullptr;
bool steppedWholeNext = true;

SDL_Surface* SteppedSurface(int steps, Uint32 format) {
    const int w = steps * kStepWidth, h = steps * kStepHeight;
    if (steppedSurface && steppedSurface->w == w && steppedSurface->h == h && steppedSurface->format->format == format)
        return steppedSurface;
    if (steppedSurface) SDL_FreeSurface(steppedSurface);
    steppedSurface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    if (steppedSurface) SDL_SetSurfaceBlendMode(steppedSurface, SDL_BLENDMODE_NONE);
    steppedWholeNext = true;
    return steppedSurface;
}

// Sharp-bilinear: the frame by whole steps into the held picture (only the
// rectangles that changed, once it holds the last frame), then that
// picture smoothed once to the viewport's size.
bool DrawFilled(const uint32_t* pixels, SDL_Surface* surface, const FrameViewport& v, const FrameRect* rects,
                int count) {
    SDL_Surface* stepped = SteppedSurface(v.steps, surface->format->format);
    if (!stepped) return false;
    const bool whole = steppedWholeNext || !rects || count > kMaxPresentedRects;
    steppedWholeNext = true;  // until this drawing has succeeded
    const size_t pitch = static_cast<size_t>(stepped->pitch);
    auto* origin = static_cast<uint8_t*>(stepped->pixels);
    if (whole) {
        DrawStepsRect(pixels, origin, pitch, v.steps, kWholeFrame);
    } else {
        FrameRect clipped[kMaxPresentedRects];
        const int n = ClipToFrame(rects, count, clipped);
        for (int i = 0; i < n; ++i) DrawStepsRect(pixels, origin, pitch, v.steps, clipped[i]);
    }
    SDL_Rect to = {v.x, v.y, v.width, v.height};
    const bool ok = SDL_SoftStretchLinear(stepped, nullptr, surface, &to) == 0;
    steppedWholeNext = !ok;
    return ok;
}

// The whole frame into the surface's viewport rectangle: copied or widened
// where the surface takes our words at whole steps, smoothed by SDL when
// shrunk; any other layout is converted by SDL's scaling blit.
bool DrawFrame(const uint32_t* pixels, SDL_Surface* surface, const FrameViewport& v) {
    SDL_Rect to = {v.x, v.y, v.width, v.height};
    if (!TakesOurWords(surface)) {
        SDL_Surface* frame = FrameAsSurface(pixels, SDL_PIXELFORMAT_ARGB8888);
        return frame && SDL_BlitScaled(frame, nullptr, surface, &to) == 0;
    }
    if (v.steps == 0) {
        SDL_Surface* frame = FrameAsSurface(pixels, surface->format->format);
        return frame && SDL_SoftStretchLinear(frame, nullptr, surface, &to) == 0;
    }
    return DrawRectScaled(pixels, surface, v, kWholeFrame);
}

// Only the rectangles that changed, where the surface takes our words at
// whole steps (a shrunk frame is smoothed across their edges, and is shown
// whole).
bool PresentRects(const uint32_t* pixels, SDL_Surface* surface, const FrameViewport& v, const FrameRect* rects,
                  int count) {
    FrameRect clipped[kMaxPresentedRects];
    SDL_Rect shown[kMaxPresentedRects];
    const int n = ClipToFrame(rects, count, clipped);
    for (int i = 0; i < n; ++i) {
        if (!DrawRectScaled(pixels, surface, v, clipped[i])) return false;
        const FrameRect to = SurfaceRectOf(v, clipped[i]);
        shown[i] = {to.x, to.y, to.width, to.height};
    }
    return n == 0 || SDL_UpdateWindowSurfaceRects(attachedWindow, shown, n) == 0;
}

#ifdef __EMSCRIPTEN__
// In a browser the window is a canvas of the frame's whole steps, which the
// page places and scales. The frame goes onto it without SDL's framebuffer
// and its conversions: the rectangles that changed are drawn by whole
// steps, in the canvas's byte order (red, green, blue, opaque alpha), into
// a picture of the canvas's size kept here, and put onto the canvas from
// one ImageData over that picture in the program's own memory.
std::vector<uint32_t> canvasPicture;

// The words of a rectangle of the picture (0xAARRGGBB: bytes blue, green,
// red, alpha) turned into the canvas's order, from `from` (the frame
// itself, or the picture), `pitch` words a row.
void ToCanvasOrder(const uint32_t* from, size_t pitch, uint32_t* to, size_t toPitch, int width, int height) {
    for (int y = 0; y < height; ++y, from += pitch, to += toPitch) {
        int x = 0;
#ifdef __wasm_simd128__
        // Four pixels at a time.
        const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
        for (; x + 4 <= width; x += 4) {
            const v128_t p = wasm_v128_load(from + x);
            const v128_t swapped = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
            wasm_v128_store(to + x, wasm_v128_or(swapped, opaque));
        }
#endif
        for (; x < width; ++x) {
            const uint32_t p = from[x];
            to[x] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
}

// The frame onto a canvas of steps x (480x320) pixels; false when the
// canvas gives no 2D context.
bool PresentOnCanvas(const uint32_t* pixels, int steps, const FrameRect* rects, int count) {
    const int width = steps * kStepWidth, height = steps * kStepHeight;
    if (canvasPicture.size() != size_t(width) * height) canvasPicture.assign(size_t(width) * height, 0xFF000000u);
    uint32_t* picture = canvasPicture.data();
    FrameRect changed[kMaxPresentedRects];
    const int n = rects ? ClipToFrame(rects, count, changed) : 1;
    if (!rects) changed[0] = kWholeFrame;
    const FrameViewport at = {0, 0, width, height, steps};
    for (int i = 0; i < n; ++i) {
        const FrameRect to = SurfaceRectOf(at, changed[i]);
        uint32_t* corner = picture + size_t(to.y) * width + to.x;
        if (steps == 2) {  // the frame's own pixels: turned straight from it
            ToCanvasOrder(pixels + changed[i].y * kScreenWidth + changed[i].x, kScreenWidth, corner, width, to.width,
                          to.height);
        } else {
            DrawStepsRect(pixels, reinterpret_cast<uint8_t*>(picture), size_t(width) * 4, steps, changed[i]);
            ToCanvasOrder(corner, width, corner, width, to.width, to.height);
        }
        // The ImageData is made again when the picture moved or the memory under it grew.
        // JavaScript, left as it is: the formatter would split its !==.
        // clang-format off
        const int ok = EM_ASM_INT(
            {
                const shown = Module['quorvathCanvas'] || (Module['quorvathCanvas'] = {});
                if (!shown.image || shown.image.data.buffer !== HEAPU8.buffer || shown.at !== $0 ||
                    shown.image.width !== $1 || shown.image.height !== $2) {
                    shown.context = Module['canvas'].getContext('2d', {alpha : false});
                    if (!shown.context) return 0;
                    shown.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, $0, $1 * $2 * 4), $1, $2);
                    shown.at = $0;
                }
                shown.context.putImageData(shown.image, 0, 0, $3, $4, $5, $6);
                if (!Module['quorvathFirstFrameAt']) Module['quorvathFirstFrameAt'] = performance.now();
                return 1;
            },
            picture, width, height, to.x, to.y, to.width, to.height);
        // clang-format on
        if (!ok) return false;
    }
    return true;
}
#endif

FrameScaling scaling = FrameScaling::Fill;

}  // namespace

void BackendAttachWindow(void* sdlWindow) {
    attachedWindow = static_cast<SDL_Window*>(sdlWindow);
    wholeNext = true;
}

void* BackendWindow() { return attachedWindow; }

void BackendPresentWholeNext() { wholeNext = true; }

void BackendSetWholeFrameSteps(bool whole) {
    const FrameScaling s = whole ? FrameScaling::WholeFrameSteps : FrameScaling::Fill;
    if (s != scaling) wholeNext = true;
    scaling = s;
}

bool BackendWholeFrameSteps() { return scaling == FrameScaling::WholeFrameSteps; }

// The one place that puts the frame into the window: the surface is
// SDL's framebuffer of the window at its real pixel size, the frame goes
// where FitFrame puts it, and the bars around it are painted black when
// the surface or the window changed (nothing else ever draws there). The
// surface keeps what was put into it, so a frame that changed in a few
// rectangles needs only those put in and shown; after any change of the
// surface, or a present that failed, the whole frame is. A filled frame
// is smoothed across any rectangle's edge, and is shown whole, unless
// nothing changed.
bool BackendPresent(const uint32_t* pixels, const FrameRect* rects, int count) {
    if (!attachedWindow) return true;
#ifdef __EMSCRIPTEN__
    // The page keeps the canvas at the frame's whole steps.
    int canvasWidth = 0, canvasHeight = 0;
    SDL_GetWindowSize(attachedWindow, &canvasWidth, &canvasHeight);
    const FrameViewport canvas = FitFrame(canvasWidth, canvasHeight, scaling);
    if (canvas.Whole() && canvas.x == 0 && canvas.y == 0 && canvas.height == canvasHeight) {
        const bool canvasWhole = wholeNext || !rects || count > kMaxPresentedRects;
        wholeNext = !PresentOnCanvas(pixels, canvas.steps, canvasWhole ? nullptr : rects, count);
        return !wholeNext;
    }
#endif
    SDL_Surface* surface = SDL_GetWindowSurface(attachedWindow);
    if (!surface) {
        wholeNext = true;
        return false;
    }
    const FrameViewport v = FitFrame(surface->w, surface->h, scaling);
    if (v.width == 0) return true;  // a window of no size shows nothing
    const ShownOn now = {surface, surface->w, surface->h, surface->format->format};
    bool whole = !rects || count > kMaxPresentedRects || !v.Whole() || !TakesOurWords(surface);
    const bool repaint = wholeNext || !(now == shownOn);
    if (repaint) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        shownOn = now;
        whole = true;
        steppedWholeNext = true;
    }
    wholeNext = true;  // until this present has succeeded
    bool ok = false;
    const bool unchanged = rects && count == 0 && !repaint;
    if (v.steps > 0 && !v.Whole() && TakesOurWords(surface))
        ok =
            unchanged || (DrawFilled(pixels, surface, v, rects, count) && SDL_UpdateWindowSurface(attachedWindow) == 0);
    else {
        steppedWholeNext = true;  // the held picture misses this frame
        ok = whole ? DrawFrame(pixels, surface, v) && SDL_UpdateWindowSurface(attachedWindow) == 0
                   : PresentRects(pixels, surface, v, rects, count);
    }
    wholeNext = !ok;
    return ok;
}

void BackendWindowToFrame(int x, int y, int* frameX, int* frameY) {
    if (!attachedWindow) {
        *frameX = x;
        *frameY = y;
        return;
    }
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(attachedWindow, &windowWidth, &windowHeight);
    int pixelWidth = windowWidth, pixelHeight = windowHeight;
    if (const SDL_Surface* surface = SDL_GetWindowSurface(attachedWindow)) {
        pixelWidth = surface->w;
        pixelHeight = surface->h;
    }
    const FramePoint p = WindowToFrame(x, y, windowWidth, windowHeight, pixelWidth, pixelHeight, scaling);
    *frameX = p.x;
    *frameY = p.y;
}

void BackendShowMessage(const char* text) {
    // Standard error always hears it too: a box is gone once closed, and a
    // player who started the game from a terminal or a launcher's log
    // finds it there.
    for (const char* line = text; *line != 0;) {
        const char* end = std::strchr(line, '\n');
        const int length = static_cast<int>(end ? end - line : std::strlen(line));
        std::fprintf(stderr, "quorvath: %.*s\n", length, line);
        line += length + (end ? 1 : 0);
    }
    if (attachedWindow) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", text, attachedWindow);
}

namespace {

// Pixel (x, y) of a surface of one to four bytes per pixel, as the number
// its format describes (three-byte pixels are little-endian, as SDL keeps
// them on the machines we build for).
uint32_t RawPixel(const SDL_Surface* surface, int x, int y) {
    const int bytes = surface->format->BytesPerPixel;
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * bytes;
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    switch (bytes) {
        case 1: return p[0];
        case 2: std::memcpy(&v16, p, 2); return v16;
        case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        default: std::memcpy(&v32, p, 4); return v32;
    }
}

// One channel of a packed pixel widened to 0..255 by repeating its bits
// (five bits 00011 become 00011000, 00100 become 00100001), as graphics
// hardware and other readers of bitmaps do; SDL_GetRGBA and SDL's blitter
// differ from that by one now and then. A channel without a mask is 0, or
// opaque for alpha; one wider than 8 bits keeps its top 8.
uint8_t Channel(uint32_t raw, uint32_t mask, uint8_t shift, uint8_t none) {
    if (mask == 0) return none;
    const uint32_t value = (raw & mask) >> shift;
    int bits = 0;
    while (bits < 32 && (mask >> shift) >> bits) ++bits;
    uint64_t repeated = 0;
    int filled = 0;
    while (filled < 8) {
        repeated = repeated << bits | value;
        filled += bits;
    }
    return static_cast<uint8_t>(repeated >> (filled - 8));
}

// The ARGB word of a raw pixel: through the palette for indexed surfaces
// (an index past its end is black), through the masks for packed ones.
uint32_t ArgbOf(uint32_t raw, const SDL_PixelFormat* f) {
    if (f->palette) {
        if (raw >= static_cast<uint32_t>(f->palette->ncolors)) return 0xFF000000u;
        const SDL_Color c = f->palette->colors[raw];
        return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    return uint32_t(Channel(raw, f->Amask, f->Ashift, 255)) << 24 | uint32_t(Channel(raw, f->Rmask, f->Rshift, 0)) << 16 |
           uint32_t(Channel(raw, f->Gmask, f->Gshift, 0)) << 8 | Channel(raw, f->Bmask, f->Bshift, 0);
}

uint32_t ColourKeyed(uint32_t texel) { return texel == 0xFF000000u ? 0u : texel; }

// SDL 2.26 reads bitfield bitmaps only when their masks match a pixel
// format it has; other well-formed masks (red in the top byte, say) are
// read here: rows of 16- or 32-bit pixels, uncompressed, each channel
// through its mask. The masks follow a 40-byte header or lie inside a
// longer one, at the same place; alpha only where the header has room for
// it or the compression says so.
bool DecodeBitfields(SDL_RWops* file, long width, long height, uint32_t* pixels256, std::string* reason) {
    unsigned char head[70] = {};
    SDL_RWseek(file, 0, RW_SEEK_SET);
    const size_t got = SDL_RWread(file, head, 1, sizeof head);
    const uint32_t infoSize = ReadLe32(head + 14), compression = ReadLe32(head + 30);
    const int bits = head[28] | head[29] << 8;
    const bool hasAlpha = compression == 6 || infoSize >= 56;
    if (got < (hasAlpha ? 70u : 66u) || infoSize < 40 || (compression != 3 && compression != 6) ||
        (bits != 16 && bits != 32)) {
        *reason = "unsupported pixel layout";
        return false;
    }
    SDL_PixelFormat f{};
    f.Rmask = ReadLe32(head + 54);
    f.Gmask = ReadLe32(head + 58);
    f.Bmask = ReadLe32(head + 62);
    f.Amask = hasAlpha ? ReadLe32(head + 66) : 0;
    for (auto [mask, shift] : {std::pair{f.Rmask, &f.Rshift}, {f.Gmask, &f.Gshift}, {f.Bmask, &f.Bshift}, {f.Amask, &f.Ashift}})
        *shift = static_cast<Uint8>(mask ? __builtin_ctz(mask) : 0);
    const bool topDown = static_cast<int32_t>(ReadLe32(head + 22)) < 0;
    const long rowBytes = (width * bits + 31) / 32 * 4;
    const Sint64 pixelsAt = ReadLe32(head + 10);
    if (SDL_RWsize(file) < pixelsAt + rowBytes * height) {
        *reason = "the pixels run past the end of the file";
        return false;
    }
    std::memset(pixels256, 0, sizeof(uint32_t) * kTextureSize * kTextureSize);
    const int bytes = bits / 8;
    const int w = width < kTextureSize ? static_cast<int>(width) : kTextureSize;
    const int h = height < kTextureSize ? static_cast<int>(height) : kTextureSize;
    unsigned char row[kTextureSize * 4];
    for (int y = 0; y < h; ++y) {
        const long fileRow = topDown ? y : height - 1 - y;
        if (SDL_RWseek(file, pixelsAt + fileRow * rowBytes, RW_SEEK_SET) < 0 ||
            SDL_RWread(file, row, static_cast<size_t>(bytes), static_cast<size_t>(w)) != static_cast<size_t>(w)) {
            *reason = "the pixels cannot be read";
            return false;
        }
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = row + x * bytes;
            const uint32_t raw = bytes == 4 ? ReadLe32(p) : uint32_t(p[0] | p[1] << 8);
            pixels256[y * kTextureSize + x] = ColourKeyed(ArgbOf(raw, &f));
        }
    }
    return true;
}

// Bitmaps of 24 or 32 bits a pixel whose channels are whole bytes (nearly
// every bitmap, ours among them) give their channels as they stand, which
// is what widening an 8-bit channel comes to: read a row at a time instead
// of a pixel at a time through the general conversion. False, converting
// nothing, for any other layout.
bool ConvertWholeBytePixels(const SDL_Surface* surface, uint32_t* pixels256, int w, int h) {
    const SDL_PixelFormat* f = surface->format;
    const int bytes = f->BytesPerPixel;
    auto wholeByte = [](uint32_t mask, uint8_t shift) { return mask == 0 || (shift % 8 == 0 && mask >> shift == 0xFF); };
    if (f->palette || (bytes != 3 && bytes != 4) || !wholeByte(f->Rmask, f->Rshift) || !wholeByte(f->Gmask, f->Gshift) ||
        !wholeByte(f->Bmask, f->Bshift) || !wholeByte(f->Amask, f->Ashift))
        return false;
    // A channel without a mask reads as 0 (opaque for alpha).
    auto channel = [](uint32_t raw, uint32_t mask, uint8_t shift, uint32_t none) {
        return mask ? (raw >> shift) & 0xFF : none;
    };
    for (int y = 0; y < h; ++y) {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        uint32_t* out = pixels256 + y * kTextureSize;
        for (int x = 0; x < w; ++x, p += bytes) {
            const uint32_t raw = bytes == 3 ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                            : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
            const uint32_t texel = channel(raw, f->Amask, f->Ashift, 255) << 24 | channel(raw, f->Rmask, f->Rshift, 0) << 16 |
                                   channel(raw, f->Gmask, f->Gshift, 0) << 8 | channel(raw, f->Bmask, f->Bshift, 0);
            out[x] = texel == 0xFF000000u ? 0u : texel;  // the colour key, as below
        }
    }
    return true;
}

// Decodes the bitmap SDL reads from `file` (closed here in every case) and
// converts it to the slot's 256x256 ARGB words.
bool DecodeBitmap(SDL_RWops* file, uint32_t* pixels256, std::string* reason) {
    long width = 0, height = 0;
    uint32_t compression = 0;
    if (!ReadBitmapSize(file, &width, &height, &compression, reason)) {
        SDL_RWclose(file);
        return false;
    }
    // SDL 2.26 takes the masks of an alpha-bitfields file for the usual ones.
    constexpr uint32_t kAlphaBitfields = 6;
    SDL_Surface* loaded = compression == kAlphaBitfields ? nullptr : SDL_LoadBMP_RW(file, 0);
    if (!loaded) {
        *reason = compression == kAlphaBitfields ? "" : SDL_GetError();
        std::string bitfields;
        const bool decoded = DecodeBitfields(file, width, height, pixels256, &bitfields);
        if (!decoded && reason->empty()) *reason = bitfields;
        SDL_RWclose(file);
        return decoded;
    }
    SDL_RWclose(file);
    const int bytes = loaded->format->BytesPerPixel;
    if (bytes < 1 || bytes > 4 || SDL_LockSurface(loaded) != 0) {
        *reason = "unsupported pixel layout";
        SDL_FreeSurface(loaded);
        return false;
    }
    std::memset(pixels256, 0, sizeof(uint32_t) * kTextureSize * kTextureSize);
    const int w = loaded->w < kTextureSize ? loaded->w : kTextureSize;
    const int h = loaded->h < kTextureSize ? loaded->h : kTextureSize;
    if (!ConvertWholeBytePixels(loaded, pixels256, w, h)) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t texel = ArgbOf(RawPixel(loaded, x, y), loaded->format);
                // Colour key: opaque black is transparent black.
                pixels256[y * kTextureSize + x] = ColourKeyed(texel);
            }
        }
    }
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return true;
}

}  // namespace

bool BackendLoadBitmap(const char* path, uint32_t* pixels256, std::string* reason) {
    // The largest picture a header may claim, with room for its palette,
    // masks and whatever lies before its pixels.
    constexpr size_t kMaxBitmapFileBytes = size_t(kMaxBitmapSide) * kMaxBitmapSide * 4 + (1u << 20);
    std::vector<uint8_t> bytes;
    if (!ReadRegularFile(path, kMaxBitmapFileBytes, &bytes, reason)) return false;
    std::string why = "no bitmap header";  // an empty file has none
    if (!bytes.empty() && BackendDecodeBitmap(bytes.data(), bytes.size(), pixels256, &why)) return true;
    *reason = "not a bitmap (" + why + ")";
    return false;
}

bool BackendDecodeBitmap(const uint8_t* bytes, size_t size, uint32_t* pixels256, std::string* reason) {
    if (!bytes || size > 0x7FFFFFFF) {
        *reason = "no bytes";
        return false;
    }
    SDL_RWops* file = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!file) {
        *reason = SDL_GetError();
        return false;
    }
    return DecodeBitmap(file, pixels256, reason);
}
