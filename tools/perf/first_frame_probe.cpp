// Loaded into the real game with LD_PRELOAD to time its start-up from the
// outside, without a line of timing code in the game itself:
//
//   QUORVATH_PROBE_START_US=<wall clock in microseconds when the game was
//   started> LD_PRELOAD=build/libquorvath-first-frame-probe.so build/quorvath
//
// When the window has been created it is given the input focus, as a window
// manager would on a desktop (the game steps only while it has the focus).
// At the first frame shown in the window the probe prints
//   "first frame presented after N ms (window after M ms, C ms of CPU,
//    audio device open, soundfont loaded)"
// to standard error and asks the game to quit, as closing the window would.
// The CPU is the whole process's, every thread's, user and system. The last
// two say whether the game opened an audio device before that frame ("no
// audio device" otherwise) and how far its soundfont had come: "soundfont
// loaded", "soundfont loading" (found, and left to the synthesiser's thread
// to load: the window does not wait for it) or "no soundfont": a start-up
// without music is not the start-up a player has.
#include <SDL.h>
#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double startUs = -1;
double windowMs = -1;
bool presented = false;
bool audioOpen = false;
std::atomic<bool> soundfontLoading{false};  // the synthesiser's thread sets these
std::atomic<bool> soundfontLoaded{false};

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double NowUs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double SinceStartMs() {
    if (startUs < 0) {
        const char* start = std::getenv("QUORVATH_PROBE_START_US");
        startUs = start ? std::strtod(start, nullptr) : NowUs();
    }
    return (NowUs() - startUs) / 1000;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    static auto real = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
    SDL_Window* window = real(title, x, y, w, h, flags);
    if (window) {
        windowMs = SinceStartMs();
        SDL_SetWindowInputFocus(window);
    }
    return window;
}

// The game makes its window hidden and shows it once it is sized for the
// desktop: only a shown window can take the focus.
extern "C" void SDL_ShowWindow(SDL_Window* window) {
    static auto real = Real<void (*)(SDL_Window*)>("SDL_ShowWindow");
    real(window);
    SDL_SetWindowInputFocus(window);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    const int result = real(window);
    if (!presented) {
        presented = true;
        std::fprintf(stderr, "first frame presented after %.1f ms (window after %.1f ms, %.0f ms of CPU, %s, %s)\n",
                     SinceStartMs(), windowMs, CpuMs(), audioOpen ? "audio device open" : "no audio device",
                     soundfontLoaded    ? "soundfont loaded"
                     : soundfontLoading ? "soundfont loading"
                                        : "no soundfont");
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return result;
}

extern "C" SDL_AudioDeviceID SDL_OpenAudioDevice(const char* name, int capture, const SDL_AudioSpec* desired,
                                                 SDL_AudioSpec* obtained, int changes) {
    static auto real = Real<SDL_AudioDeviceID (*)(const char*, int, const SDL_AudioSpec*, SDL_AudioSpec*, int)>(
        "SDL_OpenAudioDevice");
    const SDL_AudioDeviceID device = real(name, capture, desired, obtained, changes);
    audioOpen = audioOpen || device != 0;
    return device;
}

extern "C" int fluid_synth_sfload(fluid_synth_t* synth, const char* file, int reset) {
    static auto real = Real<int (*)(fluid_synth_t*, const char*, int)>("fluid_synth_sfload");
    const int id = real(synth, file, reset);
    if (id != FLUID_FAILED) soundfontLoaded = true;
    return id;
}

// The game looks for its soundfont before it starts the synthesiser's
// thread, which then loads it: found, it is on its way.
extern "C" int fluid_is_soundfont(const char* filename) {
    static auto real = Real<int (*)(const char*)>("fluid_is_soundfont");
    const int is = real(filename);
    if (is) soundfontLoading = true;
    return is;
}
