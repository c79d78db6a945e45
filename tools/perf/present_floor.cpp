// The floor of showing frames in a window: a program that does only what
// showing a frame 60 times a second costs at the least. On the game's own
// frame clock (shell/frame_clock.h) it clears a 960x640 frame as the game
// clears its own (FillWords, platform/fill_words.h: memset's speed), in a
// grey that changes from frame to frame, and presents it, whole, through
// the game's own present (BackendPresent in platform/backend/display_sdl.cpp,
// the one copy, into the window), into a window made as the game makes its
// own, and sleeps as the game sleeps between steps; its first frame it
// presents at once. Nothing else: no second copy, no picture drawn over the
// clear. Run beside the game on the same display, it meets the same load,
// and the game's idle title is measured against it (tools/perf/window_cpu.sh).
//
//   quorvath-present-floor [SECONDS [WIDTHxHEIGHT]]   (without SECONDS, or 0: until closed)
//
// With a size, the window is made that size, so that each of the frame's
// scales (platform/viewport.h) is measured: whole steps, the filled
// picture's smooth stage, whole frame steps only (QUORVATH_WHOLE_FRAME_STEPS=1).
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend/display.h"
#include "platform/fill_words.h"
#include "platform/graphics.h"
#include "shell/frame_clock.h"

int main(int argc, char** argv) {
    const long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    int width = kScreenWidth, height = kScreenHeight;
    if (argc > 2 && (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 || width > 16384 ||
                     height > 16384)) {
        std::fprintf(stderr, "quorvath-present-floor: the size is WIDTHxHEIGHT, not %s\n", argv[2]);
        return 2;
    }
    // As the game does: the window system's own framebuffer, not a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "quorvath-present-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("quorvath present floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "quorvath-present-floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    BackendAttachWindow(window);
    const char* whole = SDL_getenv("QUORVATH_WHOLE_FRAME_STEPS");
    BackendSetWholeFrameSteps(whole && whole[0] == '1');
    std::vector<uint32_t> frame(size_t(kScreenWidth) * kScreenHeight);
    long frames = 0;
    // The first frame at once: the floor of a start-up too
    // (tools/perf/startup.sh), which the game's first step can only follow.
    const auto present = [&frame, &frames] {
        const uint32_t grey = 0x40 + (frames & 0x3F);
        FillWords(frame.data(), 0xFF000000u | grey << 16 | grey << 8 | grey, frame.size());
        BackendPresent(frame.data());
        ++frames;
    };
    present();

    FrameClock clock;
    clock.previousTime = SDL_GetTicks();
    const Uint32 end = clock.previousTime + static_cast<Uint32>(seconds * 1000);
    for (bool quit = false; !quit && (seconds <= 0 || SDL_TICKS_PASSED(SDL_GetTicks(), end) == SDL_FALSE);) {
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) BackendPresentWholeNext();
            continue;
        }
        const MainLoopPass pass = PassMainLoop(clock, SDL_GetTicks(), true);
        for (int i = 0; i < pass.steps; ++i) present();
        SDL_WaitEventTimeout(nullptr, static_cast<int>(pass.sleepMilliseconds));
    }
    std::fprintf(stderr, "quorvath-present-floor: %ld frames presented\n", frames);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
