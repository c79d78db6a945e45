// The process entry in a browser: the page is the window. The browser calls
// the main loop once per display frame (emscripten_set_main_loop); each
// call handles what arrived since the last one and then runs the frame
// clock exactly as the desktop's loop does. The frame is shown on a canvas
// placed and scaled as the desktop's window shows it (platform/viewport.h),
// and the pointer, the mouse's or a finger's, is mapped back through the
// same rule from anywhere on the page.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "campaign/equip_bar.h"
#include "flow/scene.h"
#include "platform/backend/display.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/music.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/viewport.h"
#include "shell/finger_pointer.h"
#include "shell/frame_clock.h"
#include "shell/state_line.h"
#include "shell/step.h"

namespace {

constexpr const char* kWindowTitle = "Quorvath - T o r b a n - ";

struct PageShellState {
    SDL_Window* window = nullptr;
    bool focused = true;   // the page has the focus, as a new window has
    bool visible = true;   // the page's tab is shown
    bool quit = false;
    FrameClock clock;
    // The page in CSS pixels and in device pixels, and where the frame
    // stands on it in device pixels.
    int pageWidth = 0, pageHeight = 0;
    double pageLeft = 0, pageTop = 0;  // where the game's part of the page begins, in CSS pixels
    int pixelWidth = 0, pixelHeight = 0;
    FrameViewport view;
    MouseSample mouse;      // the cursor and the right button as the page's mouse events left them
    HeldPress mouseLeft;    // the left button, each press held until a step has seen it
    FingerPointer fingers;  // the first finger on a touch screen is the left button
    long stepsRun = 0;
};

PageShellState shell;

// Steps run only while the page is shown and has the focus, as the
// desktop's run only while its window is active.
bool Active() { return shell.focused && shell.visible; }

FrameScaling PageScaling() { return BackendWholeFrameSteps() ? FrameScaling::WholeFrameSteps : FrameScaling::Fill; }

// Places the canvas on the page as the desktop's window shows the frame
// (FitFrame): by whole steps, centred, the rest of the page black; filling
// the page's limiting side where whole steps leave too much of it empty;
// shrunk on a page smaller than the frame. The canvas is shown at the
// viewport's size in CSS pixels. At whole steps it holds the frame itself,
// enlarged by the browser without smoothing; where the frame fills the
// page it holds the frame at its whole steps, drawn by the game's own
// present, smoothed once by the browser (sharp-bilinear, as the window
// does it); shrunk, the frame itself, smoothed.
void PlaceCanvas() {
    double ratio = emscripten_get_device_pixel_ratio();
    if (ratio <= 0) ratio = 1;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#page", &cssWidth, &cssHeight);
    shell.pageLeft = EM_ASM_DOUBLE({ return document.getElementById('page').getBoundingClientRect().left; });
    shell.pageTop = EM_ASM_DOUBLE({ return document.getElementById('page').getBoundingClientRect().top; });
    shell.pageWidth = static_cast<int>(cssWidth);
    shell.pageHeight = static_cast<int>(cssHeight);
    shell.pixelWidth = static_cast<int>(cssWidth * ratio);
    shell.pixelHeight = static_cast<int>(cssHeight * ratio);
    shell.view = FitFrame(shell.pixelWidth, shell.pixelHeight, PageScaling());
    // A picture shown at its whole steps is the frame's own pixels each a
    // square of steps/2 (the browser's pixelated scaling picks the pixel
    // under each screen pixel's middle, as the steps do): the canvas then
    // holds the frame itself, and the browser enlarges it, which costs the
    // page no more than any canvas of the frame's size.
    const int steps = shell.view.steps > 0 && !shell.view.Whole() ? shell.view.steps : 2;
    int width = 0, height = 0;
    SDL_GetWindowSize(shell.window, &width, &height);
    if (width != steps * kStepWidth || height != steps * kStepHeight) {
        SDL_SetWindowSize(shell.window, steps * kStepWidth, steps * kStepHeight);
        ShowLastFrame();
    }
    EM_ASM(
        {
            const style = Module['canvas'].style;
            style.left = $0 + 'px';
            style.top = $1 + 'px';
            style.width = $2 + 'px';
            style.height = $3 + 'px';
            style.imageRendering = $4 ? 'pixelated' : 'auto';
        },
        shell.view.x / ratio, shell.view.y / ratio, shell.view.width / ratio, shell.view.height / ratio,
        shell.view.Whole());
}

// F9 or the page's button: whole frame steps only, and back to filling.
void ToggleScaling() {
    BackendSetWholeFrameSteps(!BackendWholeFrameSteps());
    PlaceCanvas();
    ShowLastFrame();
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void*) {
    PlaceCanvas();
    return EM_FALSE;
}

// The page's mouse events, wherever on the page they happen, mapped back
// into the frame as the desktop's window maps its pointer (WindowToFrame).
FramePoint PageToFrame(double clientX, double clientY) {
    return WindowToFrame(static_cast<int>(clientX - shell.pageLeft), static_cast<int>(clientY - shell.pageTop),
                         shell.pageWidth, shell.pageHeight, shell.pixelWidth, shell.pixelHeight, PageScaling());
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    const FramePoint p = PageToFrame(e->clientX, e->clientY);
    shell.mouse.cursorX = p.x;
    shell.mouse.cursorY = p.y;
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
        if (e->button == 0) {
            if (down) shell.mouseLeft.Press();
            else shell.mouseLeft.Release();
            LeftButtonMessage = true;
        }
        if (e->button == 2) shell.mouse.right = down;
    }
    // The page's own reaction to a press (selecting, dragging) is not wanted.
    return type == EMSCRIPTEN_EVENT_MOUSEMOVE ? EM_FALSE : EM_TRUE;
}

// The page's fingers, wherever on the page they touch, as the left button
// at their place. Their default (the mouse events a browser makes of a tap,
// which would press twice) is prevented; the page's own gestures are
// turned off by its style (touch-action).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    const FingerEvent event = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? FingerEvent::Down
                              : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? FingerEvent::Move
                                                                   : FingerEvent::Up;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const FramePoint p = PageToFrame(t.clientX, t.clientY);
        if (shell.fingers.Touch(event, t.identifier, p.x, p.y)) LeftButtonMessage = true;
    }
    return EM_TRUE;
}

// Once a step: a finger while one is down or its tap unseen, else the mouse.
MouseSample ReadPageMouse() {
    if (shell.fingers.InUse()) return shell.fingers.Read();
    MouseSample sample = shell.mouse;
    sample.ok = true;
    sample.left = shell.mouseLeft.Read();
    return sample;
}

void SetActivity(bool focused, bool visible) {
    const bool wasActive = Active();
    shell.focused = focused;
    shell.visible = visible;
    // A hidden page is not called at all, so its time was not drained
    // pass by pass as an inactive window's is: drain it now, without steps.
    if (!wasActive && Active()) DrainFrameClock(shell.clock, SDL_GetTicks());
    // A button let go while the page was not looking is never reported.
    if (!focused) {
        shell.mouse.right = false;
        shell.mouseLeft = HeldPress{};
        shell.fingers.Reset();
    }
}

// The page's own focus and visibility, as they change: SDL's window events
// would miss a page that was loaded hidden, as its window starts shown.
EM_BOOL OnFocusChange(int type, const EmscriptenFocusEvent*, void*) {
    SetActivity(type == EMSCRIPTEN_EVENT_FOCUS, shell.visible);
    return EM_FALSE;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    SetActivity(shell.focused, !e->hidden);
    return EM_FALSE;
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: shell.quit = true; break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE) shell.quit = true;  // at once, no confirmation
            if (e.key.keysym.sym == SDLK_F9 && !e.key.repeat) ToggleScaling();
            break;
        default: break;
    }
}

// The game has ended (Escape): the services are released as on the
// desktop, the canvas goes black and the page says how to play again.
void EndGame() {
    emscripten_cancel_main_loop();
    StopGameServices();
    SDL_DestroyWindow(shell.window);
    SDL_Quit();
    EM_ASM({
        const canvas = Module['canvas'];
        canvas.getContext('2d').clearRect(0, 0, canvas.width, canvas.height);
        if (Module['onGameEnded']) Module['onGameEnded']();
    });
}

// Start-up failed: said on the console, as the desktop says it on standard
// error, and on the page in place of how to play.
int FailToStart(const char* why) {
    std::fprintf(stderr, "quorvath: %s\n", why);
    EM_ASM({ if (Module['onGameFailed']) Module['onGameFailed'](UTF8ToString($0)); }, why);
    return 1;
}

// One call per display frame.
void OnDisplayFrame() {
    // Pending messages are always handled before any step runs.
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (shell.quit) {
        EndGame();
        return;
    }
    const MainLoopPass pass = PassMainLoop(shell.clock, SDL_GetTicks(), Active());
    for (int i = 0; i < pass.steps; ++i) {
        RunGameStep();
        ++shell.stepsRun;
    }
}

}  // namespace

// For the page's test and for curious players: the state line
// (shell/state_line.h) of the steps run, active=1 while steps run; then,
// the page's own, the pointer as the last step saw it and how fast the
// equip bar's row glides (a drag sets it).
extern "C" EMSCRIPTEN_KEEPALIVE const char* QuorvathState() {
    static std::string line;
    char page[96];
    std::snprintf(page, sizeof page, " pointer=%.0f,%.0f barspeed=%.1f", static_cast<double>(GetPointerState().x),
                  static_cast<double>(GetPointerState().y), static_cast<double>(EquipBar.scrollSpeed));
    line = StateLine(shell.stepsRun, Active()) + page;
    return line.c_str();
}

// The page's button for the scaling, as F9.
extern "C" EMSCRIPTEN_KEEPALIVE void QuorvathToggleScaling() { ToggleScaling(); }

// Whether the frame fills the page (1) or stands at whole frame steps (0).
extern "C" EMSCRIPTEN_KEEPALIVE int QuorvathFills() { return !BackendWholeFrameSteps(); }

int main(int, char**) {
    // The frame is copied to the canvas as it stands; no GL in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return FailToStart("SDL could not start");
    shell.window = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                                    kScreenHeight, SDL_WINDOW_SHOWN);
    if (!shell.window) return FailToStart("the canvas could not be opened");
    SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    BackendAttachWindow(shell.window);
    PlaceCanvas();
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResize);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusChange);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusChange);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) shell.visible = !visibility.hidden;
    for (auto set : {emscripten_set_mousedown_callback_on_thread, emscripten_set_mouseup_callback_on_thread,
                     emscripten_set_mousemove_callback_on_thread})
        set(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnMouse, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
    for (auto set : {emscripten_set_touchstart_callback_on_thread, emscripten_set_touchmove_callback_on_thread,
                     emscripten_set_touchend_callback_on_thread, emscripten_set_touchcancel_callback_on_thread})
        set(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, OnTouch, EM_CALLBACK_THREAD_CONTEXT_CALLING_THREAD);
    if (!StartGameServices(ReadPageMouse)) return FailToStart("the graphics or the input could not start");
    // The page speaks the reader's language: ?lang=ja or ?lang=en first,
    // then the first of navigator.languages; Japanese, the game's own, for
    // a Japanese reader or a browser that names no language.
    // JavaScript, left as it is: the formatter would split its ===.
    // clang-format off
    const int pageLanguage = EM_ASM_INT({
        const asked = new URLSearchParams(location.search).get('lang');
        if (asked === 'ja') return 0;
        if (asked === 'en') return 1;
        const first = String((navigator.languages && navigator.languages[0]) || navigator.language || String());
        return first.length === 0 || first.toLowerCase().startsWith('ja') ? 0 : 1;
    });
    // clang-format on
    SetLanguage(pageLanguage == 0 ? Language::Japanese : Language::English);
    shell.clock.previousTime = SDL_GetTicks();
    // The browser calls the loop at its display's rate; the clock decides
    // how many steps each call runs.
    emscripten_set_main_loop(OnDisplayFrame, 0, true);
    return 0;
}
