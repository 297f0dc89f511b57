// window.cpp - the game's window on SDL2: full screen or a window, the display shown in it,
// the system cursor and the message box.
//
// One window "Vorn App", full-screen on the desktop (Alt+Enter or F11 toggles a window of the
// largest of options.h's WINDOW_SIZES that fits the usable desktop; --window starts in it),
// shows the 640 x 480 display scaled with its aspect ratio kept (present.cpp: a GPU renderer,
// or the window's framebuffer and our own scaler where there is no GPU; --renderer gpu or
// --renderer software forces one). The system cursor stays hidden; the game draws its own
// pointer.
// Depends on: SDL2, present.h, options.h (the window sizes), core/lines.h.
#include <cstdio>

#include <SDL.h>

#include "backends/sdl/options.h"
#include "backends/sdl/present.h"
#include "backends/sdl/sdl_local.h"
#include "core/lines.h"
#include "platform/platform.h"

SDL_Window* window = nullptr;
bool displayOpen = false;
int pageWidth = 640, pageHeight = 480;
PresentPath presentPath = PresentPath::Automatic;
bool fullscreen = true;
bool startWindowed = false;

namespace {

// The window's place when it is not full screen: the largest size that fits the usable part of
// the window's display (less the window's frame, once it has one), centred there.
SDL_Rect WindowedRect() {
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) {
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &usable) != 0)
            usable = SDL_Rect{0, 0, WINDOW_SIZES[0][0], WINDOW_SIZES[0][1]};
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window) SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    SDL_Rect rect;
    ChooseWindowSize(usable.w - left - right, usable.h - top - bottom, &rect.w, &rect.h);
    rect.x = usable.x + left + (usable.w - left - right - rect.w) / 2;
    rect.y = usable.y + top + (usable.h - top - bottom - rect.h) / 2;
    if (rect.x < usable.x) rect.x = usable.x;
    if (rect.y < usable.y) rect.y = usable.y;
    return rect;
}

} // namespace

void ToggleFullscreen() {
    if (!window) return;
    fullscreen = !fullscreen;
    if (fullscreen) {
        // Cover the display first: without a window manager the request alone moves nothing.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0) {
            SDL_SetWindowPosition(window, bounds.x, bounds.y);
            SDL_SetWindowSize(window, bounds.w, bounds.h);
        }
        SDL_SetWindowBordered(window, SDL_FALSE);
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_Rect rect = WindowedRect();
        SDL_SetWindowSize(window, rect.w, rect.h);
        SDL_SetWindowPosition(window, rect.x, rect.y);
    }
    if (displayOpen) PresenterWindowChanged();
}

bool PlatOpenWindow(const char* title) {
    if (window) return true;
    // Made at the desktop's size over the whole desktop, so that it covers the screen also
    // where no window manager carries out the full-screen request.
    // With --window, a window of the size that fits the usable desktop instead.
    if (startWindowed) {
        SDL_Rect rect = WindowedRect();
        window = SDL_CreateWindow(title, rect.x, rect.y, rect.w, rect.h, 0);
    } else {
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
        int width = WINDOW_SIZES[0][0], height = WINDOW_SIZES[0][1];
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            x = y = 0;
            width = desktop.w;
            height = desktop.h;
        }
        // The full-screen request waits up to 100 ms for a window manager to answer; it is
        // made after the first picture (PlatPresent), which this window already shows over the
        // desktop.
        window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_BORDERLESS);
    }
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    fullscreen = !startWindowed;
    SDL_RaiseWindow(window);
    return true;
}

void PlatShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool PlatOpenDisplay(int width, int height, int* depth) {
    if (!window) return false;
    *depth = *depth == 15 ? 15 : 16;
    pageWidth = width;
    pageHeight = height;
    displayOpen = OpenPresenter(window, width, height, *depth, presentPath);
    return displayOpen;
}

void PlatPresent(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                 int count) {
    static bool shown = false;
    PresentPage(pixels, width, height, depth, changed, count);
    if (!shown) {
        shown = true;
        NoteFirstPicture();
        if (fullscreen && window) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            // Without a window manager the request maps the window again, and the keyboard
            // focus may have gone elsewhere meanwhile.
            SDL_RaiseWindow(window);
        }
    }
}

void PlatCloseDisplay() {
    displayOpen = false;
    ClosePresenter();
}

void PlatMessageBox(const char* caption, const char* text) {
    // One line on stderr, whether or not the text ends in a line feed.
    const int length = static_cast<int>(LineLength(text));
    std::fprintf(stderr, "%s: %.*s\n", caption, length, text);
    // Out of full screen and with a cursor, so that the box can be seen and closed.
    if (window && fullscreen) ToggleFullscreen();
    SDL_ShowCursor(SDL_ENABLE);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window);
}
