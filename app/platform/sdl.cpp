// sdl.cpp - the game's platform on SDL2: the window, the paced frame loop, keyboard, mouse,
// clock and the audio device.
//
// One window "Vorn App", full-screen on the desktop (Alt+Enter or F11 toggles a window of the
// largest of options.h's WINDOW_SIZES that fits the usable desktop; --window starts in it),
// shows the 640 x 480 display scaled with its aspect ratio kept, through a renderer and one
// streaming texture in the display's own pixel format. The system cursor stays hidden; the
// game draws its own pointer. Keys and the left mouse button reach the input service as the
// virtual-key codes the games use. The loop sleeps until the next frame is due and blocks on
// the event queue while the program is not the active application.
// Before start-up, main() reads the command line (options.h), refuses to run without a display
// and makes the directory that holds the data tree the current one.
// With --record the player's input goes to an input script as well (record.h), and the clock
// the engine reads stands still during a frame.
// Game controllers feed the same keys and pointer (gamepad.h).
// Depends on: the engine (app/app.h, app/input.h), gamepad.h, options.h, record.h, SDL2.
#include <cstdio>
#include <cstring>

#include <SDL.h>

#include "app/app.h"
#include "app/input.h"
#include "app/platform/gamepad.h"
#include "app/platform/options.h"
#include "app/platform/platform.h"
#include "app/platform/record.h"

namespace {

constexpr int AUDIO_BUFFER_FRAMES = 512;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureDepth = 0;
int logicalWidth = 640, logicalHeight = 480;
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
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
        return 13;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return 17;
    case SDLK_LALT:
    case SDLK_RALT:
        return 18;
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
        return 40;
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
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void AudioCallback(void*, Uint8* stream, int len) {
    int frames = len / (2 * audioChannels);
    if (audioFn) {
        audioFn(reinterpret_cast<int16_t*>(stream), frames, audioChannels);
    } else {
        SDL_memset(stream, 0, static_cast<size_t>(len));
    }
}

// Milliseconds from now until the pacing rule first lets a frame run (0: due now).
uint32_t MillisecondsUntilDue(uint32_t now) {
    uint32_t wait = 0;
    while (!AppFrameDue(previousFrameTime, now + wait) && wait < 1000)
        ++wait;
    return wait;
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
        window = SDL_CreateWindow(title, x, y, width, height,
                                  SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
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
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) {
            std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
            return false;
        }
    }
    if (SDL_RenderSetLogicalSize(renderer, width, height) != 0) return false;
    logicalWidth = width;
    logicalHeight = height;
    if (texture) SDL_DestroyTexture(texture);
    Uint32 format = *depth == 15 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture) {
        std::fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
        return false;
    }
    textureDepth = *depth == 15 ? 15 : 16;
    *depth = textureDepth;
    return true;
}

void PlatPresent(const uint16_t* pixels, int width, int height, int depth) {
    if (!renderer || !pixels) return;
    if (!texture || depth != textureDepth) {
        if (texture) SDL_DestroyTexture(texture);
        Uint32 format = depth == 15 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
        texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        textureDepth = depth;
        if (!texture) return;
    }
    SDL_UpdateTexture(texture, nullptr, pixels, width * 2);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

void PlatCloseDisplay() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

void PlatMessageBox(const char* caption, const char* text) {
    // One line on stderr, whether or not the text ends in a line feed.
    int length = static_cast<int>(std::strlen(text));
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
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
        audioFn = nullptr;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
    if (!renderer) return false;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, wx, wy, &lx, &ly);
    int px = static_cast<int>(lx), py = static_cast<int>(ly);
    *x = px < 0 ? 0 : px >= logicalWidth ? logicalWidth - 1 : px;
    *y = py < 0 ? 0 : py >= logicalHeight ? logicalHeight - 1 : py;
    GamepadPointer(x, y, logicalWidth, logicalHeight, SDL_GetTicks());
    RecordCursor(*x, *y);
    return true;
}

void PlatTrace(const char* line) {
    TraceToFile(line);
}

int main(int argc, char** argv) {
    GameOptions options;
    char optionError[256];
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
            uint32_t now = SDL_GetTicks();
            uint32_t wait = MillisecondsUntilDue(now);
            if (wait > 0) {
                SDL_Delay(wait);
                continue;
            }
            RecordFrameClock(now);
            frameClock = now;
            AppFrame(now);
        }
    }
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
