#include "platform/backend/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/graphics.h"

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
        *reason = "not a bitmap file";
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

}  // namespace

void BackendAttachWindow(void* sdlWindow) { attachedWindow = static_cast<SDL_Window*>(sdlWindow); }
void* BackendWindow() { return attachedWindow; }

bool BackendPresent(const uint32_t* pixels) {
    if (!attachedWindow) return true;
    SDL_Surface* surface = SDL_GetWindowSurface(attachedWindow);
    if (!surface) return false;
    if (surface->w < kScreenWidth || surface->h < kScreenHeight) return false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = kScreenWidth * 4;
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 ||
        surface->format->format == SDL_PIXELFORMAT_RGB888) {
        auto* dst = static_cast<unsigned char*>(surface->pixels);
        for (int y = 0; y < kScreenHeight; ++y)
            std::memcpy(dst + y * surface->pitch, pixels + y * kScreenWidth, pitch);
    } else {
        SDL_ConvertPixels(kScreenWidth, kScreenHeight, SDL_PIXELFORMAT_ARGB8888, pixels, pitch,
                          surface->format->format, surface->pixels, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(attachedWindow) == 0;
}

void BackendShowMessage(const char* text) {
    // A box the window system cannot show is not lost: it goes to standard
    // error as it does when headless.
    if (attachedWindow && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "", text, attachedWindow) == 0) return;
    std::fprintf(stderr, "%s\n", text);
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
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t texel = ArgbOf(RawPixel(loaded, x, y), loaded->format);
            // Colour key: opaque black is transparent black.
            pixels256[y * kTextureSize + x] = ColourKeyed(texel);
        }
    }
    SDL_UnlockSurface(loaded);
    SDL_FreeSurface(loaded);
    return true;
}

}  // namespace

bool BackendLoadBitmap(const char* path, uint32_t* pixels256, std::string* reason) {
    SDL_RWops* file = SDL_RWFromFile(path, "rb");
    if (!file) {
        *reason = "cannot open";
        return false;
    }
    return DecodeBitmap(file, pixels256, reason);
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
