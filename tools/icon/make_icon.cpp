// Writes the window's icon (the crown of shell/window_icon.cpp) as PNG files
// for the desktop's menus, so that the menu and the window show the same
// picture: one per size, in the folders of the hicolor icon theme.
//
//   quorvath-icon OUT_DIR SIZE...     writes OUT_DIR/<SIZE>x<SIZE>/apps/quorvath.png
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "shell/window_icon.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// Repacks the surface into tight R, G, B, A bytes and hands them to stb. The surface must hold
// 32-bit pixels with alpha in the top byte, since each pixel is read as one Uint32 and taken apart
// by shifts: 0xFF112233 becomes 11 22 33 FF.
bool WritePng(SDL_Surface* icon, const std::string& file) {
    std::vector<unsigned char> rgba(static_cast<size_t>(icon->w) * icon->h * 4);
    SDL_LockSurface(icon);
    for (int y = 0; y < icon->h; ++y) {
        // Rows lie pitch bytes apart, which may exceed four times the width, so each is found from
        // the byte address.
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
    return stbi_write_png(file.c_str(), icon->w, icon->h, 4, rgba.data(), icon->w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quorvath-icon OUT_DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // The whole argument must be a number from 1 to 4096: "48px" stops strtol early, and an
        // empty argument gives 0, so neither reaches CreateCrownIcon.
        SDL_Surface* icon = (*end == 0 && size > 0 && size <= 4096) ? CreateCrownIcon(static_cast<int>(size)) : nullptr;
        if (!icon) {
            std::fprintf(stderr, "quorvath-icon: cannot draw a %s-pixel icon (sizes are multiples of 16)\n", argv[i]);
            return 1;
        }
        const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        // With an error code this call does not throw, and a folder that already exists is no
        // error.
        std::filesystem::create_directories(folder, error);
        const std::string file = (folder / "quorvath.png").string();
        const bool ok = !error && WritePng(icon, file);
        // Freed before the result is looked at, so both outcomes release it. Files of earlier
        // sizes stay on disk after a failure.
        SDL_FreeSurface(icon);
        if (!ok) {
            std::fprintf(stderr, "quorvath-icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
