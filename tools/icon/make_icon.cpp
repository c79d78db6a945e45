// Writes the window's icon (the crown of shell/window_icon.cpp) as a PNG for
// the desktop's menu, so that the menu and the window show the same picture.
//
//   quorvath-icon OUT.png
#include <SDL.h>

#include <cstdio>
#include <vector>

#include "shell/window_icon.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvath-icon OUT.png\n");
        return 2;
    }
    SDL_Surface* icon = CreateWindowIcon();
    if (!icon) {
        std::fprintf(stderr, "quorvath-icon: no icon: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<unsigned char> rgba(static_cast<size_t>(icon->w) * icon->h * 4);
    SDL_LockSurface(icon);
    for (int y = 0; y < icon->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < icon->w; ++x) {
            const Uint32 argb = row[x];
            unsigned char* out = &rgba[(static_cast<size_t>(y) * icon->w + x) * 4];
            out[0] = static_cast<unsigned char>(argb >> 16);
            out[1] = static_cast<unsigned char>(argb >> 8);
            out[2] = static_cast<unsigned char>(argb);
            out[3] = static_cast<unsigned char>(argb >> 24);
        }
    }
    SDL_UnlockSurface(icon);
    const int ok = stbi_write_png(argv[1], icon->w, icon->h, 4, rgba.data(), icon->w * 4);
    SDL_FreeSurface(icon);
    if (!ok) {
        std::fprintf(stderr, "quorvath-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
