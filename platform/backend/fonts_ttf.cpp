#include "platform/backend/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/data_file.h"
#include "platform/graphics.h"

namespace {

// Debian's fonts-ipafont-gothic: a Gothic face like the one the game was
// drawn with. A build that ships the font itself names its own (a relative
// path is read from the data folder, as Windows' beside the executable).
#ifdef QUORVATH_SYSTEM_FONT_FILE
constexpr const char* kFontFile = QUORVATH_SYSTEM_FONT_FILE;
#else
constexpr const char* kFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
#endif
const char* fontFile = kFontFile;
constexpr int kFontCount = 3;
constexpr int kCachedTextSize = 1024;

// The last text drawn with each font stays rendered: the game draws the
// same small number every frame, and rendering it anew would allocate.
struct SystemFontRecord {
    TTF_Font* font = nullptr;
    SDL_Surface* rendered = nullptr;  // white text, coverage in alpha
    char renderedText[kCachedTextSize] = {};
};

SystemFontRecord fonts[kFontCount];
bool ttfStarted = false;
// The font file's bytes, read once for all three sizes and kept while a
// font made from them is open.
std::vector<uint8_t> fontBytes;
// A font file of many faces is tens of megabytes; nothing sensible is larger.
constexpr size_t kMaxFontFileBytes = 256u << 20;

// The point size whose line height is closest to the wanted pixels.
TTF_Font* OpenAtPixelHeight(int pixels) {
    SDL_RWops* bytes = SDL_RWFromConstMem(fontBytes.data(), static_cast<int>(fontBytes.size()));
    TTF_Font* font = bytes ? TTF_OpenFontRW(bytes, 1, pixels) : nullptr;
    if (!font) return nullptr;
    for (int size = pixels; size > 1 && TTF_FontHeight(font) > pixels; --size) {
        if (TTF_SetFontSize(font, size - 1) != 0) break;
    }
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_NORMAL);
    return font;
}

SDL_Surface* RenderCached(SystemFontRecord& f, const char* utf8) {
    if (f.rendered && std::strcmp(f.renderedText, utf8) == 0) return f.rendered;
    if (f.rendered) SDL_FreeSurface(f.rendered);
    f.rendered = nullptr;
    f.renderedText[0] = 0;
    if (utf8[0] == 0) return nullptr;
    const SDL_Color white = {255, 255, 255, 255};
    // Wrap length 0: lines break only where the text has a line feed.
    SDL_Surface* text = TTF_RenderUTF8_Blended_Wrapped(f.font, utf8, white, 0);
    if (!text) return nullptr;
    f.rendered = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(text);
    if (f.rendered) std::snprintf(f.renderedText, sizeof f.renderedText, "%s", utf8);
    return f.rendered;
}

inline uint32_t BlendChannel(uint32_t src, uint32_t dst, uint32_t alpha) {
    return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

}  // namespace

void BackendSetFontFile(const char* path) { fontFile = path ? path : kFontFile; }

bool BackendOpenFonts(const int (&pixelHeights)[3]) {
    BackendCloseFonts();
    if (!ttfStarted) {
        if (TTF_Init() != 0) return false;
        ttfStarted = true;
    }
    // Read as the data files are: only a regular file, never waited on.
    std::string reason;
    const std::string path = DataPath(fontFile);
    if (!ReadRegularFile(path.c_str(), kMaxFontFileBytes, &fontBytes, &reason) || fontBytes.empty() ||
        fontBytes.size() > 0x7FFFFFFF) {
        if (reason.empty()) reason = fontBytes.empty() ? "an empty file" : "too large";
        std::fprintf(stderr, "quorvath: the font %s cannot be opened (%s): text in the system font is not drawn\n",
                     path.c_str(), reason.c_str());
        BackendCloseFonts();
        return false;
    }
    for (int i = 0; i < kFontCount; ++i) {
        fonts[i].font = OpenAtPixelHeight(pixelHeights[i]);
        // Without the font the one system-font number is simply not drawn.
        if (!fonts[i].font) {
            std::fprintf(stderr, "quorvath: the font %s cannot be opened (%s): text in the system font is not drawn\n",
                         path.c_str(), TTF_GetError());
            BackendCloseFonts();
            return false;
        }
    }
    return true;
}

void BackendCloseFonts() {
    for (SystemFontRecord& f : fonts) {
        if (f.rendered) SDL_FreeSurface(f.rendered);
        if (f.font) TTF_CloseFont(f.font);
        f = SystemFontRecord{};
    }
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
    fontBytes.clear();
    fontBytes.shrink_to_fit();
}

namespace {

// The rendered text of a font, or nullptr when it draws nothing.
SDL_Surface* Rendered(int font, const char* utf8) {
    if (font < 0 || font >= kFontCount || !fonts[font].font || !utf8) return nullptr;
    return RenderCached(fonts[font], utf8);
}

}  // namespace

FrameRect BackendTextBox(int font, int left, int top, const char* utf8) {
    const SDL_Surface* text = Rendered(font, utf8);
    if (!text) return {};
    return {left, top, text->w, text->h};
}

void BackendDrawText(int font, int left, int top, const char* utf8, uint32_t argb, uint32_t* framebuffer,
                     const FrameRect& clip) {
    SDL_Surface* text = Rendered(font, utf8);
    if (!text || !framebuffer) return;
    const int x0 = std::max(clip.x, 0), x1 = std::min(clip.x + clip.width, kScreenWidth);
    const int y0 = std::max(clip.y, 0), y1 = std::min(clip.y + clip.height, kScreenHeight);
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    SDL_LockSurface(text);
    for (int y = 0; y < text->h; ++y) {
        const int fy = top + y;
        if (fy < y0 || fy >= y1) continue;
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(text->pixels) + y * text->pitch);
        for (int x = 0; x < text->w; ++x) {
            const int fx = left + x;
            if (fx < x0 || fx >= x1) continue;
            const uint32_t alpha = ((row[x] >> 24) * a + 127) / 255;
            if (alpha == 0) continue;
            uint32_t& dst = framebuffer[fy * kScreenWidth + fx];
            dst = 0xFF000000u | BlendChannel(r, (dst >> 16) & 0xFF, alpha) << 16 |
                  BlendChannel(g, (dst >> 8) & 0xFF, alpha) << 8 | BlendChannel(b, dst & 0xFF, alpha);
        }
    }
    SDL_UnlockSurface(text);
}
