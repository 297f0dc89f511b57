// window.cpp - the game's window on SDL2: full screen or a window, the display shown in it,
// the system cursor and the message box.
//
// One window "Vorn App", full-screen on the desktop (Alt+Enter or F11 toggles a window of the
// largest of options.h's WINDOW_SIZES that fits the usable desktop; --window starts in it),
// shows the 640 x 480 display scaled with its aspect ratio kept (present.cpp: a GPU renderer,
// or the window's framebuffer and our own scaler where there is no GPU; --renderer gpu or
// --renderer software forces one). In a window it can be resized and maximised; the page keeps
// its aspect ratio at every size, and the mouse is mapped back through the presenter. The
// window carries the generator's icon (window_icon.inc). The system cursor stays hidden; the
// game draws its own pointer. The error box is shown from a child process, so that SIGTERM and
// SIGINT can end the program while it is up, its text in lines that fit the screen.
// Depends on: SDL2, present.h, caption_band.h (the caption over the picture), options.h (the
// window sizes), box_text.h, core/lines.h, the generated icon.
#include <csignal>
#include <cstdio>
#include <string>

#include <SDL.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backends/desktop/box_text.h"
#include "backends/desktop/options.h"
#include "backends/sdl/caption_band.h"
#include "backends/sdl/present.h"
#include "backends/sdl/sdl_local.h"
#include "core/lines.h"
#include "platform/platform.h"

#include "window_icon.inc"

SDL_Window* window = nullptr;
bool displayOpen = false;
int pageWidth = 640, pageHeight = 480;
PresentPath presentPath = PresentPath::Automatic;
bool fullscreen = true;
bool startWindowed = false;

namespace {

// The smallest window the player can drag it to: half the display page.
constexpr int MIN_WINDOW_WIDTH = 320, MIN_WINDOW_HEIGHT = 240;

// The generator's icon (window_icon.inc), for the window manager and the task bar.
void SetWindowIcon() {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(WINDOW_ICON), WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
        WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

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

volatile sig_atomic_t boxInterrupted = 0;

void StopWaitingForBox(int) {
    boxInterrupted = 1;
}

void ChildEnded(int) {}

// Shows the message box from a child process and waits for it to be closed. SIGTERM or SIGINT
// meanwhile closes it (the child is ended) and the program goes on as after OK, to the same
// exit code: a box nobody answers never holds the process. The signals are blocked but while
// waiting (sigsuspend), so that none is lost between the checks and the wait. Without a child
// the box is shown here, owned by the window.
void ShowBoxAside(const char* caption, const char* text) {
    struct sigaction stop {
    }, ended{}, oldTerm{}, oldInt{}, oldChild{};
    stop.sa_handler = StopWaitingForBox;
    ended.sa_handler = ChildEnded;
    sigemptyset(&stop.sa_mask);
    sigemptyset(&ended.sa_mask);
    sigset_t waited, old;
    sigemptyset(&waited);
    sigaddset(&waited, SIGTERM);
    sigaddset(&waited, SIGINT);
    sigaddset(&waited, SIGCHLD);
    sigprocmask(SIG_BLOCK, &waited, &old);
    boxInterrupted = 0;
    sigaction(SIGTERM, &stop, &oldTerm);
    sigaction(SIGINT, &stop, &oldInt);
    sigaction(SIGCHLD, &ended, &oldChild);
    const pid_t child = fork();
    if (child == 0) {
        // The box's process (and any it starts: SDL may show the box from a child of its own,
        // or through zenity) is a process group of its own, ended with the game's.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        sigprocmask(SIG_SETMASK, &old, nullptr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
        _exit(0);
    }
    if (child > 0) {
        while (waitpid(child, nullptr, WNOHANG) == 0) {
            if (boxInterrupted) {
                kill(-child, SIGKILL);
                kill(child, SIGKILL);
                waitpid(child, nullptr, 0);
                break;
            }
            sigsuspend(&old);
        }
    }
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGCHLD, &oldChild, nullptr);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (child < 0) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window);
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
        window = SDL_CreateWindow(title, rect.x, rect.y, rect.w, rect.h, SDL_WINDOW_RESIZABLE);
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
        window = SDL_CreateWindow(title, x, y, width, height,
                                  SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE);
    }
    if (!window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    SetWindowIcon();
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
    const uint16_t* picture = CaptionedPage(pixels, width, height, depth, &changed, &count);
    PresentPage(picture, width, height, depth, changed, count);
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
    // In lines that fit the screen: a line is broken after 50 characters at the soonest, and
    // the line left out of a long text gives way to a shorter gap line.
    const std::string line(text, static_cast<size_t>(length));
    std::string wrapped(line.size() + line.size() / (BOX_LINE_CHARS / 2) + 8, '\0');
    WrapBoxText(line.c_str(), wrapped.data(), wrapped.size());
    ShowBoxAside(caption, wrapped.c_str());
}
