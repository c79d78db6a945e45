// The game in its window: the one window, the message pump and the frame
// clock that runs the game 60 steps per second while the window is active.
#include "shell/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/backend/display.h"
#include "platform/data_file.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/viewport.h"
#include "shell/data_folder.h"
#include "shell/finger_pointer.h"
#include "shell/frame_clock.h"
#include "shell/state_channel.h"
#include "shell/step.h"
#include "shell/window_icon.h"

namespace {

constexpr const char* kWindowTitle = "Quorvath - T o r b a n - ";

struct ShellState {
    SDL_Window* window = nullptr;
    bool active = false;             // steps run only while the window has the focus
    bool escapeHeldAtFocus = false;  // down when the focus came: not a press made to us
    bool buttonsFromSystem = false;  // SDL's buttons may be stale since the focus went
    bool quit = false;
    int exitCode = 0;
    long stepsRun = 0;      // for the state channel
    FingerPointer fingers;  // a touch screen's first finger is the left button
    WindowHooks hooks;
    // Until the window manager has told the window's frame (it may do so
    // only after the window is shown), the window is placed again once it has.
    bool placedInFrame = false;
    Uint32 shownAt = 0;
    int placedWidth = 0, placedHeight = 0;
};

ShellState shell;

// The buttons come from SDL's mouse state; the cursor is relative to the
// client area and, while the left button is held, the mouse is captured so
// that positions outside the window still arrive. The cursor goes through
// the frame's scale and bars, so that a point in a bar lies outside the
// frame, where UpdateInput clamps it.
//
// A button let go over another window never reaches us, and SDL, which
// still takes it for down, would even swallow its next press. So once the
// focus has gone, the buttons are read from the window system itself until
// SDL agrees with it again.
//
// While a finger is down, or its tap has not yet been seen by a step, the
// finger is the pointer instead.
MouseSample ReadSdlMouse() {
    if (shell.fingers.InUse()) return shell.fingers.Read();
    MouseSample sample;
    int x = 0, y = 0;
    Uint32 buttons = SDL_GetMouseState(&x, &y);
    if (shell.buttonsFromSystem) {
        int screenX = 0, screenY = 0;
        const Uint32 real = SDL_GetGlobalMouseState(&screenX, &screenY);
        shell.buttonsFromSystem = real != buttons;
        buttons = real;
    }
    sample.ok = true;
    sample.left = (buttons & SDL_BUTTON_LMASK) != 0;
    sample.right = (buttons & SDL_BUTTON_RMASK) != 0;
    BackendWindowToFrame(x, y, &sample.cursorX, &sample.cursorY);
    return sample;
}

// Data files are read from the data folder (the executable's own, or a
// system install's) by their full path, wherever the game is started
// from; the working folder stays the one the player started it in.
void UseDataFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return;
    SetDataFolder(FindDataFolder(base));
    SDL_free(base);
}

// The frame times the largest whole factor that the usable desktop holds
// (with the window's frame, where the window system tells it), or shrunk
// to fit a desktop smaller than the frame, centred on the usable desktop.
// A fullscreen window keeps the whole screen.
void PlaceWindow() {
    if (SDL_GetWindowFlags(shell.window) & SDL_WINDOW_FULLSCREEN) return;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(shell.window));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) {
        SDL_SetWindowSize(shell.window, kScreenWidth, kScreenHeight);
        SDL_SetWindowPosition(shell.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        SDL_ShowWindow(shell.window);
        return;
    }
    // Shown first: the window manager gives the window its frame only then.
    SDL_ShowWindow(shell.window);
    shell.shownAt = SDL_GetTicks();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(shell.window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int scale = InitialWindowScale(usable.w, usable.h, left + right, top + bottom);
    shell.placedInFrame = top + left + bottom + right > 0;
    // A desktop smaller than the frame itself gets the window shrunk to
    // what it holds, with the frame's shape, as a resize would shrink it.
    const int roomWidth = usable.w - left - right, roomHeight = usable.h - top - bottom;
    int width = kScreenWidth * scale, height = kScreenHeight * scale;
    if (width > roomWidth || height > roomHeight) {
        const FrameViewport fit =
            FitFrame(std::max(roomWidth, kScreenWidth / 4), std::max(roomHeight, kScreenHeight / 4));
        width = fit.width;
        height = fit.height;
    }
    SDL_SetWindowSize(shell.window, width, height);
    shell.placedWidth = width;
    shell.placedHeight = height;
    // Centred on the usable desktop, its frame too within it.
    SDL_SetWindowPosition(shell.window, usable.x + left + std::max(0, (roomWidth - width) / 2),
                          usable.y + top + std::max(0, (roomHeight - height) / 2));
}

// Once the window's frame is known, in its first seconds, the window is
// placed again with it, so that the frame too lies on the desktop.
void PlaceAgainInFrame() {
    constexpr Uint32 kFrameWaitMilliseconds = 3000;
    if (shell.placedInFrame || SDL_GetTicks() - shell.shownAt > kFrameWaitMilliseconds) return;
    // A window resized meanwhile (by the player) keeps the size it was given.
    int width = 0, height = 0;
    SDL_GetWindowSize(shell.window, &width, &height);
    const bool fullscreen = (SDL_GetWindowFlags(shell.window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (width != shell.placedWidth || height != shell.placedHeight || fullscreen) {
        shell.placedInFrame = true;
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(shell.window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0)
        PlaceWindow();
}

// The desktop's own resolution, with the same scaling and bars; and back
// to the window as it was.
void ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(shell.window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(shell.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// F11, or Alt with either Enter key; a key held down toggles once.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return false;
    const SDL_Keycode k = key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

// F9: the frame at whole multiples of its own size only, and back to
// filling the window (platform/viewport.h); shown at once.
bool IsScalingKey(const SDL_KeyboardEvent& key) { return !key.repeat && key.keysym.sym == SDLK_F9; }

void ToggleScaling() {
    BackendSetWholeFrameSteps(!BackendWholeFrameSteps());
    ShowLastFrame();
}

// A finger on a touch screen, at its place in the window, through the
// frame's scale and bars as the mouse's cursor goes.
void OnFinger(const SDL_TouchFingerEvent& f) {
    int width = 0, height = 0;
    SDL_GetWindowSize(shell.window, &width, &height);
    int x = 0, y = 0;
    BackendWindowToFrame(static_cast<int>(f.x * static_cast<float>(width)),
                         static_cast<int>(f.y * static_cast<float>(height)), &x, &y);
    const FingerEvent event = f.type == SDL_FINGERDOWN ? FingerEvent::Down
                              : f.type == SDL_FINGERUP ? FingerEvent::Up
                                                       : FingerEvent::Move;
    if (shell.fingers.Touch(event, f.fingerId, x, y)) LeftButtonMessage = true;
}

void OnActivated() {
    shell.active = true;
    if (DeviceNeedsReset()) {
        RestoreDrawingSurface();
        PlaceWindow();
    }
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: shell.quit = true; break;
        case SDL_KEYDOWN:
            // At once, no confirmation; but only for a press made while the
            // window has the focus. A key held down since before the focus
            // came arrives as if it had just been pressed.
            if (e.key.keysym.sym == SDLK_ESCAPE && shell.active && !shell.escapeHeldAtFocus) shell.quit = true;
            if (IsFullscreenKey(e.key)) ToggleFullscreen();
            if (IsScalingKey(e.key)) ToggleScaling();
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_ESCAPE) shell.escapeHeldAtFocus = false;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: OnFinger(e.tfinger); break;
        case SDL_MOUSEBUTTONDOWN:
            // A touch reaches us as a finger only, never as a second press.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                LeftButtonMessage = true;
                SDL_CaptureMouse(SDL_TRUE);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                LeftButtonMessage = true;
                SDL_CaptureMouse(SDL_FALSE);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    shell.escapeHeldAtFocus = SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] || BackendEscapeHeld();
                    OnActivated();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    shell.active = false;
                    shell.buttonsFromSystem = true;
                    SDL_CaptureMouse(SDL_FALSE);
                    shell.fingers.Reset();
                    InputFocusLost();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // Uncovered, resized or moved to another screen: while
                    // inactive no step will draw, so the last frame is shown
                    // again at once, scaled to the window as it now is.
                    ShowLastFrame();
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Opens SDL's video on a display a player can see. Left to itself, SDL
// falls back to its offscreen driver when there is no display at all, and
// the game would run unseen with no way to end it. So unless the driver
// is named in SDL_VIDEODRIVER, only the drivers that show a window are
// tried: X11 and Wayland where their variables name a display, then the
// console's own display. False with one line of reason in `why`.
bool OpenDisplay(char* why, int size) {
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
#ifdef _WIN32
    // Windows always has its own display (Wine passes DISPLAY through, but
    // a real Windows machine has no X11 to force).
    if (!chosen || chosen[0] == 0) chosen = "windows";
#endif
    if (chosen && chosen[0] != 0) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return true;
        std::snprintf(why, static_cast<size_t>(size), "cannot open a window with the %s driver: %s", chosen,
                      SDL_GetError());
        return false;
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::snprintf(why, static_cast<size_t>(size), "cannot start SDL: %s", SDL_GetError());
        return false;
    }
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && x11[0] != 0, hasWayland = wayland && wayland[0] != 0;
    std::snprintf(why, static_cast<size_t>(size), "cannot open a window: no display (DISPLAY is not set)");
    const struct {
        const char* driver;
        bool tried;
        const char* display;
    } kDrivers[] = {
        {"x11", hasX11, x11}, {"wayland", hasWayland, wayland}, {"KMSDRM", !hasX11 && !hasWayland, "console"}};
    bool firstFailure = true;
    for (const auto& d : kDrivers) {
        if (!d.tried) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        // The first display named is the one the player meant.
        if (firstFailure && (hasX11 || hasWayland))
            std::snprintf(why, static_cast<size_t>(size), "cannot open a window on display %s: %s", d.display,
                          SDL_GetError());
        firstFailure = false;
    }
    SDL_Quit();
    return false;
}

bool CreateWindow() {
    // Made hidden at the frame's own size, then sized for the desktop and shown.
    shell.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                    kScreenHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!shell.window) return false;
    SDL_SetWindowMinimumSize(shell.window, kScreenWidth / 4, kScreenHeight / 4);
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    if (SDL_Surface* icon = CreateWindowIcon()) {
        SDL_SetWindowIcon(shell.window, icon);
        SDL_FreeSurface(icon);
    }
    BackendAttachWindow(shell.window);
    PlaceWindow();
    return true;
}

// The clock starts when the services started to load, up to just short of
// a step earlier than now: the first step is due no sooner than it would
// be, at most a step after the loading began rather than a step after it
// ended, and never with a step of credit waiting.
void MainLoop(uint32_t servicesStarted) {
    FrameClock clock;
    const uint32_t now = SDL_GetTicks();
    clock.previousTime = now - std::min<uint32_t>(now - servicesStarted, kStepCost / kClockSpeed - 1);
    while (!shell.quit) {
        // Pending messages are always handled before any step runs.
        SDL_Event event;
        if (SDL_PollEvent(&event)) {
            HandleEvent(event);
            continue;
        }
        // Time passing while inactive (or paused by the state channel) is
        // drained without steps, never caught up.
        PlaceAgainInFrame();
        ServeStateChannel(shell.stepsRun, shell.active);
        const MainLoopPass pass = PassMainLoop(clock, SDL_GetTicks(), shell.active && !StateChannelPaused());
        for (int i = 0; i < pass.steps; ++i) {
            if (shell.hooks.beforeStep) shell.hooks.beforeStep();
            RunGameStep();
            ServeStateChannel(++shell.stepsRun, shell.active);
        }
        // Nothing is due: sleep until the next step or the next event instead
        // of spinning. The clock rule itself is unchanged.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(pass.sleepMilliseconds));
    }
}

}  // namespace

int RunWindowedGame(const WindowHooks& hooks) {
    shell.hooks = hooks;
    // Our frames are finished pictures in memory: show them with the window
    // system's own framebuffer (shared memory on X11) rather than through a
    // GL texture, which on machines with only software GL costs a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Fingers are read as fingers (SDL_FINGERDOWN and the rest); SDL's
    // mouse made of them would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    char why[512];
    if (!OpenDisplay(why, sizeof why)) {
        std::fprintf(stderr, "quorvath: %s\n", why);
        return 1;
    }
    UseDataFolder();
    if (!CreateWindow()) {
        std::fprintf(stderr, "quorvath: cannot create the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // Without graphics or input there is no game; that is a failure, not
    // an ordinary end.
    const uint32_t servicesStarted = SDL_GetTicks();
    if (!StartGameServices(hooks.mouse ? hooks.mouse : ReadSdlMouse)) {
        std::fprintf(stderr, "quorvath: the graphics or the input could not start\n");
        SDL_Quit();
        return 1;
    }
    // Tests of the window read the game's state here (shell/state_channel.h).
    OpenStateChannelFromEnvironment();
    MainLoop(servicesStarted);
    StopGameServices();
    SDL_DestroyWindow(shell.window);
    SDL_Quit();
    return shell.exitCode;
}
