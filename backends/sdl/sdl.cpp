// sdl.cpp - the game's platform on SDL2: the window, the paced frame loop, keyboard, mouse,
// clock and the audio device.
//
// One window "Vorn App", full-screen on the desktop (Alt+Enter or F11 toggles a window of the
// largest of options.h's WINDOW_SIZES that fits the usable desktop; --window starts in it),
// shows the 640 x 480 display scaled with its aspect ratio kept (present.cpp: a GPU renderer,
// or the window's framebuffer and our own scaler where there is no GPU; --renderer gpu or
// --renderer software forces one). The system cursor stays hidden; the game draws its own
// pointer. Keys and the left mouse button reach the input service as the virtual-key codes the
// games use. The first frame runs as soon as start-up is done; each later one at an absolute
// deadline on the high-resolution clock (WaitForFrame). The loop blocks on the event queue
// while the program is not the active application.
// Before start-up, main() reads the command line (options.h), refuses to run without a display
// and makes the directory that holds the data tree the current one.
// With --record the player's input goes to an input script as well (record.h), and the clock
// the engine reads stands still during a frame.
// Game controllers feed the same keys and pointer (gamepad.h).
// Depends on: the engine (platform/engine.h, core/report.h, app/services/input.h), gamepad.h,
// options.h, record.h, present.h, memory.h, SDL2.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <SDL.h>
#include <sched.h>
#include <sys/prctl.h>

#include "app/services/input.h"
#include "platform/engine.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/memory.h"
#include "backends/sdl/options.h"
#include "platform/platform.h"
#include "backends/sdl/present.h"
#include "backends/sdl/record.h"
#include "core/lines.h"
#include "core/report.h"

namespace {

constexpr int AUDIO_BUFFER_FRAMES = 512;
// Room for the command line's error message.
constexpr int OPTION_ERROR_SIZE = 256;
// Virtual-key codes of keys no game asks for by name (input.h names those the games use).
constexpr int BACKSPACE_KEY = 8;
constexpr int TAB_KEY = 9;
constexpr int RETURN_KEY = 13;
constexpr int CONTROL_KEY = 17;
constexpr int ALT_KEY = 18;
constexpr int DOWN_KEY = 40;
// The frame wait sleeps until this long before the deadline and yields the rest (sleeps end
// within tens of microseconds once the timer slack is small; every microsecond spent yielding
// is processor time).
constexpr int64_t WAKE_BEFORE_NS = 100'000;
constexpr unsigned long TIMER_SLACK_NS = 1'000;
// A frame this late (a long stall, a clock jump, a window that was inactive) starts the
// schedule again from now; a frame less late is made up by running the next ones without
// waiting, so that a busy machine's short hiccups do not slow the game down.
constexpr int64_t LATE_RESTART_NS = 200'000'000;
// The longest frame period the schedule takes from the pacing rule.
constexpr uint32_t FRAME_PERIOD_LIMIT_MS = 1000;

SDL_Window* window = nullptr;
bool displayOpen = false;
int pageWidth = 640, pageHeight = 480; // the display page, for the gamepad's pointer
PresentPath presentPath = PresentPath::Automatic;
bool fullscreen = true;
bool startWindowed = false; // --window
bool leftShift = false, rightShift = false;
bool windowClosed = false; // the program ends because the window was closed
uint32_t frameClock = 0;   // the clock of the running frame, while recording

SDL_AudioDeviceID audioDevice = 0;
PlatAudioFn audioFn = nullptr;
int audioChannels = 1;

// The virtual-key code for an SDL key, or 0 for keys the game does not know.
int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<int>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<int>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<int>(key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE:
        return BACKSPACE_KEY;
    case SDLK_TAB:
        return TAB_KEY;
    case SDLK_RETURN:
        return RETURN_KEY;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return CONTROL_KEY;
    case SDLK_LALT:
    case SDLK_RALT:
        return ALT_KEY;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return DOWN_KEY;
    default:
        return 0;
    }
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

void HandleKey(const SDL_KeyboardEvent& e, bool down) {
    if (e.repeat) return;
    SDL_Keycode sym = e.keysym.sym;
    if (down && ((sym == SDLK_RETURN && (e.keysym.mod & KMOD_ALT)) || sym == SDLK_F11)) {
        ToggleFullscreen();
        return;
    }
    // Both Shift keys are one virtual key, down while either is held.
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) {
        (sym == SDLK_LSHIFT ? leftShift : rightShift) = down;
        RecordKeyEvent(VK_SHIFT, leftShift || rightShift);
        return;
    }
    int vk = VirtualKey(sym);
    if (vk) RecordKeyEvent(vk, down);
}

void HandleEvent(const SDL_Event& e) {
    if (GamepadEvent(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        windowClosed = true;
        AppWindowDestroyed();
        break;
    case SDL_KEYDOWN:
        HandleKey(e.key, true);
        break;
    case SDL_KEYUP:
        HandleKey(e.key, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            RecordKeyEvent(VK_LBUTTON, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            AppActivate(1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys let go while another program has the keyboard would stay down forever.
            RecordReleaseAllKeys();
            leftShift = rightShift = false;
            AppActivate(0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            windowClosed = true;
            AppWindowDestroyed();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            // Frames show only what changed; a window that lost its picture needs all of it.
            if (displayOpen) PresenterWindowChanged();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void AudioCallback(void*, Uint8* stream, int len) {
    int frames = len / (static_cast<int>(sizeof(int16_t)) * audioChannels);
    if (audioFn) {
        audioFn(reinterpret_cast<int16_t*>(stream), frames, audioChannels);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(len));
    }
}

int64_t MonotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The frame period the pacing rule gives after a frame that started at tick `start`: the
// first whole millisecond it lets the next frame run (13 ms, longer at very large ticks), at
// most FRAME_PERIOD_LIMIT_MS (where the millisecond clock wraps).
int64_t FramePeriodNs(uint32_t start) {
    return int64_t(AppFrameWait(static_cast<float>(start), start, FRAME_PERIOD_LIMIT_MS)) *
           1'000'000;
}

// The frame schedule: when the next frame is due, on the monotonic clock. 0: at once.
int64_t nextFrameNs = 0;

// The heap reserve (memory.h) is readied RESERVE_STEP_PAGES pages at a time in frames that
// have at least RESERVE_STEP_MIN_NS to spare before their deadline.
HeapReserve heapReserve;
constexpr int RESERVE_STEP_PAGES = 32;
constexpr int64_t RESERVE_STEP_MIN_NS = 4'000'000;

// Figures for measuring (printed at exit when VORN_STATS is set): the frames run from
// STATS_SETTLE_NS after the first frame on (start-up and the first mode switch left out), when
// the first and the last of them began (monotonic ns), and when the first picture was shown
// (wall clock ns, to compare with the time the program was started).
constexpr int64_t STATS_SETTLE_NS = 6'000'000'000;
long framesRun = 0, framesCounted = 0, scheduleRestarts = 0;
int64_t startNs = 0, firstCountedNs = 0, lastFrameNs = 0, firstPictureNs = 0;
int64_t firstPictureCpuNs = 0; // processor time the process had used by then

void CountFrame(int64_t now) {
    if (framesRun++ == 0) startNs = now;
    if (now - startNs < STATS_SETTLE_NS) return;
    if (framesCounted++ == 0) firstCountedNs = now;
    lastFrameNs = now;
}

void PrintStats() {
    const double seconds = double(lastFrameNs - firstCountedNs) / 1e9;
    std::fprintf(stderr,
                 "vorn stats: presenter %s; frames %ld in %.3f s = %.3f per second; "
                 "first picture at %lld ns since the epoch after %.1f ms of processor time; "
                 "schedule restarted %ld times\n",
                 PresenterName(), framesCounted, seconds,
                 seconds > 0 ? double(framesCounted - 1) / seconds : 0.0,
                 static_cast<long long>(firstPictureNs), double(firstPictureCpuNs) / 1e6,
                 scheduleRestarts);
}

// Waits for the next frame's deadline: sleeps until just before it and yields the rest, so
// that frames start one period apart on average however long each sleep really takes. Events
// that arrive meanwhile wait for the next pass of the loop. Returns the frame's tick.
uint32_t WaitForFrame() {
    if (nextFrameNs == 0) {
        prctl(PR_SET_TIMERSLACK, TIMER_SLACK_NS, 0, 0, 0);
        OpenHeapReserve(&heapReserve);
    }
    int64_t now = MonotonicNs();
    if (nextFrameNs != 0) {
        // Spare time before the deadline readies the heap reserve, a few pages a frame.
        if (nextFrameNs - now > RESERVE_STEP_MIN_NS)
            HeapReserveStep(&heapReserve, RESERVE_STEP_PAGES);
        now = MonotonicNs();
        const int64_t wake = nextFrameNs - WAKE_BEFORE_NS;
        if (now < wake) {
            timespec t{time_t(wake / 1'000'000'000), long(wake % 1'000'000'000)};
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
            }
        }
        while ((now = MonotonicNs()) < nextFrameNs)
            sched_yield();
    }
    const uint32_t tick = SDL_GetTicks();
    CountFrame(now);
    // Deadlines follow one another a period apart; a frame far behind (a stall, a window
    // that was inactive) is not made up: the schedule starts again from now.
    if (nextFrameNs == 0 || now - nextFrameNs > LATE_RESTART_NS) {
        scheduleRestarts += nextFrameNs != 0;
        nextFrameNs = now;
    }
    nextFrameNs += FramePeriodNs(tick);
    return tick;
}

// Takes "--renderer gpu|software" out of the command line. false on a bad value.
bool TakeRendererOption(int* argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const char* value = i + 1 < *argc ? argv[++i] : "";
        if (std::strcmp(value, "gpu") == 0) {
            presentPath = PresentPath::Gpu;
        } else if (std::strcmp(value, "software") == 0) {
            presentPath = PresentPath::Software;
        } else {
            std::fprintf(stderr, "vorn: --renderer takes gpu or software, not '%s'\n", value);
            return false;
        }
    }
    *argc = kept;
    argv[kept] = nullptr;
    return true;
}

} // namespace

uint32_t PlatTicks() {
    return Recording() ? frameClock : SDL_GetTicks();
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
    PresentPage(pixels, width, height, depth, changed, count);
    if (firstPictureNs == 0) {
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        firstPictureNs = int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        firstPictureCpuNs = int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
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

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    if (audioDevice) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = *rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(*channels);
    want.samples = AUDIO_BUFFER_FRAMES;
    want.callback = AudioCallback;
    audioFn = fn;
    audioDevice =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!audioDevice) {
        // The audio subsystem stays up until SDL_Quit: shutting it down here would join
        // SDL's device-watching thread, which sleeps in 100 ms steps and so would hold up
        // the first picture by as much on a machine without a sound card.
        audioFn = nullptr;
        return false;
    }
    audioChannels = have.channels > 0 ? have.channels : 1;
    *rate = have.freq;
    *channels = audioChannels;
    SDL_PauseAudioDevice(audioDevice, 0);
    return true;
}

void PlatLockAudio() {
    if (audioDevice) SDL_LockAudioDevice(audioDevice);
}

void PlatUnlockAudio() {
    if (audioDevice) SDL_UnlockAudioDevice(audioDevice);
}

void PlatCloseAudio() {
    if (!audioDevice) return;
    SDL_CloseAudioDevice(audioDevice);
    audioDevice = 0;
    audioFn = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool PlatCursorPos(int* x, int* y) {
    if (!displayOpen) return false;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    if (!PresenterWindowToPage(wx, wy, x, y)) return false;
    GamepadPointer(x, y, pageWidth, pageHeight, SDL_GetTicks());
    RecordCursor(*x, *y);
    return true;
}

void PlatTrace(const char* line) {
    TraceToFile(line);
}

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    if (!TakeRendererOption(&argc, argv)) return EXIT_USAGE;
    GameOptions options;
    char optionError[OPTION_ERROR_SIZE];
    if (!ParseGameOptions(argc, argv, &options, optionError, sizeof optionError)) {
        std::fprintf(stderr, "vorn: %s\n", optionError);
        PrintGameUsage(stderr);
        return EXIT_USAGE;
    }
    if (options.help) {
        PrintGameUsage(stdout);
        return EXIT_NORMAL;
    }
    if (options.version) {
        std::printf("vorn %s\n", GameVersion());
        return EXIT_NORMAL;
    }
    startWindowed = options.windowed;
    // Opened before the data search may change the current directory.
    if (options.trace && !OpenTraceFile(options.trace)) return EXIT_USAGE;
    if (options.record && !OpenRecording(options.record)) return EXIT_USAGE;
    SDL_SetHint(SDL_HINT_APP_NAME, "Spelkalaset");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Spelkalaset");
    // Without a display SDL falls back to a video driver that shows nothing; unless the user
    // asked for one by name, that is a start-up failure.
    bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        if (!driverChosen) ReportErrorf("No display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return EXIT_FATAL;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver &&
        (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_Quit();
        ReportErrorf("No display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return EXIT_FATAL;
    }
    if (!EnterDataTree()) {
        SDL_Quit();
        return EXIT_FATAL;
    }
    // Without controller support the game runs with keyboard and mouse only.
    OpenGamepads();
    // The new window is shown with the keyboard focus.
    AppActivate(1);
    frameClock = SDL_GetTicks();
    RecordStartClock(frameClock);
    int code = EXIT_NORMAL;
    if (!AppStartup()) {
        code = EXIT_FATAL;
    } else {
        for (;;) {
            if (AppQuitPosted(&code)) break;
            SDL_Event e;
            if (!activeFlag) {
                if (SDL_WaitEvent(&e)) HandleEvent(e);
                continue;
            }
            bool handled = false;
            while (SDL_PollEvent(&e)) {
                HandleEvent(e);
                handled = true;
            }
            if (handled) continue;
            uint32_t now = WaitForFrame();
            RecordFrameClock(now);
            frameClock = now;
            AppFrame(now);
        }
    }
    if (std::getenv("VORN_STATS")) PrintStats();
    ShutdownServices();
    Trace("quit %d", code);
    CloseTraceFile();
    CloseRecording(windowClosed);
    CloseGamepads();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
    return code;
}
