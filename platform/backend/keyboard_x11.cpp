// The one key the game reacts to, asked of the window system itself.
#include <SDL.h>
// SDL_syswm.h only where X11 is: on Windows it brings windows.h, whose
// macros and functions (FrameRect, CreateWindow) hide names of ours.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/keysym.h>
#endif

#include "platform/backend/display.h"

// X11 repeats a held key to whichever window has the focus, and SDL, which
// never saw the key go down, reports the first repeat as a fresh press. So
// when the focus comes, the keyboard is asked directly.
bool BackendEscapeHeld() {
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* window = static_cast<SDL_Window*>(BackendWindow());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
    char keys[32] = {};
    if (escape == 0 || !XQueryKeymap(display, keys)) return false;
    return (keys[escape / 8] >> (escape % 8)) & 1;
#else
    return false;
#endif
}
