// Writes the window's icon (the crown of shell/window_icon.cpp) as PNG files
// for the desktop's menus, so that the menu and the window show the same
// picture: one per size, in the folders of the hicolor icon theme; and for
// Windows, every size in one .ico file, the executable's icon resource.
//
//   quorvath-icon OUT_DIR SIZE...     writes OUT_DIR/<SIZE>x<SIZE>/apps/quorvath.png
//   quorvath-icon --ico FILE SIZE...  writes FILE, an icon of each size (at most 256)
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "shell/window_icon.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// The icon's pixels as straight RGBA, row by row from the top.
std::vector<unsigned char> RgbaOf(SDL_Surface* icon) {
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
    return rgba;
}

bool WritePng(SDL_Surface* icon, const std::string& file) {
    const std::vector<unsigned char> rgba = RgbaOf(icon);
    return stbi_write_png(file.c_str(), icon->w, icon->h, 4, rgba.data(), icon->w * 4) != 0;
}

void AppendPng(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}

void PutLittleEndian(std::vector<unsigned char>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An .ico file: its directory (reserved 0, type 1, the count), one 16-byte
// entry per image (width and height, 0 meaning 256; no palette; one plane;
// 32 bits; the image's length and offset), then the images, each a whole
// PNG file, which Windows reads at every size since Vista.
bool WriteIco(const std::vector<SDL_Surface*>& icons, const std::string& file) {
    std::vector<std::vector<unsigned char>> pngs;
    for (SDL_Surface* icon : icons) {
        const std::vector<unsigned char> rgba = RgbaOf(icon);
        std::vector<unsigned char> png;
        if (stbi_write_png_to_func(AppendPng, &png, icon->w, icon->h, 4, rgba.data(), icon->w * 4) == 0) return false;
        pngs.push_back(std::move(png));
    }
    std::vector<unsigned char> out;
    PutLittleEndian(out, 0, 2);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, static_cast<uint32_t>(icons.size()), 2);
    uint32_t offset = static_cast<uint32_t>(6 + 16 * icons.size());
    for (size_t i = 0; i < icons.size(); ++i) {
        PutLittleEndian(out, icons[i]->w % 256, 1);
        PutLittleEndian(out, icons[i]->h % 256, 1);
        PutLittleEndian(out, 0, 2);
        PutLittleEndian(out, 1, 2);
        PutLittleEndian(out, 32, 2);
        PutLittleEndian(out, static_cast<uint32_t>(pngs[i].size()), 4);
        PutLittleEndian(out, offset, 4);
        offset += static_cast<uint32_t>(pngs[i].size());
    }
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    std::ofstream stream(file, std::ios::binary);
    stream.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(stream.flush());
}

// The crown at a size given on the command line, or nullptr.
SDL_Surface* IconOfSize(const char* text, long largest) {
    char* end = nullptr;
    const long size = std::strtol(text, &end, 10);
    SDL_Surface* icon = (*end == 0 && size > 0 && size <= largest) ? CreateCrownIcon(static_cast<int>(size)) : nullptr;
    if (!icon) std::fprintf(stderr, "quorvath-icon: cannot draw a %s-pixel icon (sizes are multiples of 16)\n", text);
    return icon;
}

int MakeIco(int argc, char** argv) {
    std::vector<SDL_Surface*> icons;
    bool ok = true;
    for (int i = 3; i < argc && ok; ++i) {
        SDL_Surface* icon = IconOfSize(argv[i], 256);
        ok = icon != nullptr;
        if (icon) icons.push_back(icon);
    }
    if (ok && !WriteIco(icons, argv[2])) {
        std::fprintf(stderr, "quorvath-icon: cannot write %s\n", argv[2]);
        ok = false;
    }
    for (SDL_Surface* icon : icons) SDL_FreeSurface(icon);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool ico = argc >= 2 && std::string(argv[1]) == "--ico";
    if (argc < (ico ? 4 : 3)) {
        std::fprintf(stderr, "usage: quorvath-icon OUT_DIR SIZE...\n       quorvath-icon --ico FILE SIZE...\n");
        return 2;
    }
    if (ico) return MakeIco(argc, argv);
    const std::filesystem::path out = argv[1];
    for (int i = 2; i < argc; ++i) {
        SDL_Surface* icon = IconOfSize(argv[i], 4096);
        if (!icon) return 1;
        const long size = icon->w;
        const std::filesystem::path folder = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string file = (folder / "quorvath.png").string();
        const bool ok = !error && WritePng(icon, file);
        SDL_FreeSurface(icon);
        if (!ok) {
            std::fprintf(stderr, "quorvath-icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
