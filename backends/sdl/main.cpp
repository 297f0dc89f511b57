// main.cpp - the game's program on the SDL backend: the command line, start-up and the frame
// loop.
//
// Before start-up, main() reads the command line (options.h), refuses to run without a display
// and makes the directory that holds the data tree the current one. The loop handles waiting
// events first, runs a frame when one is due (pacing.cpp) and blocks on the event queue while
// the program is not the active application or is paused. With --record the player's input goes to
// an input script as well (record.h), and the clock the engine reads stands still during a frame.
// SIGTERM and SIGINT (SDL's) and SIGHUP end the game through SDL's quit event. In the sanitizer
// build no library is unloaded before the leak check at exit.
// Depends on: SDL2, the engine (platform/engine.h, core/report.h), options.h, record.h,
// gamepad.h, memory.h and the backend's other files (sdl_local.h), the C library's loader
// (dl_iterate_phdr, dlopen).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include "app/program/captions.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/memory.h"
#include "backends/desktop/options.h"
#include "backends/desktop/record.h"
#include "backends/sdl/sdl_local.h"
#include "core/report.h"
#include "platform/engine.h"
#include "platform/platform.h"

uint32_t frameClock = 0;

namespace {

// Libraries a leak check at exit can name: as many as a process of the game loads.
constexpr int KEPT_LIBRARIES = 512;
// Room for the command line's error message.
constexpr int OPTION_ERROR_SIZE = 256;
// The desktop entry's id: the window's class and application id.
constexpr const char* APP_ID = "se.spelkalaset.spelkalaset";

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

void PlatTrace(const char* line) {
    TraceToFile(line);
}

// Keeps every library loaded now in memory until the process ends. The sanitizer build checks
// for leaks at exit, after SDL has unloaded the GL and sound drivers it loaded: the blocks a
// driver still points to from its own variables (Mesa's llvmpipe keeps some) would then be
// reported as leaks of an unknown module, which no suppression can name. Kept loaded, a
// driver's variables are still searched and its frames keep their names (scripts/lsan.supp
// names a library's own leaks). Nothing changes in the other builds.
void KeepLibrariesForTheLeakCheck() {
#if defined(__SANITIZE_ADDRESS__)
    struct Names {
        const char* name[KEPT_LIBRARIES];
        int count;
    } names{};
    // Collected first: dlopen must not run inside dl_iterate_phdr, which holds the loader's lock.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* n = static_cast<Names*>(data);
            if (info->dlpi_name && info->dlpi_name[0] && n->count < KEPT_LIBRARIES)
                n->name[n->count++] = info->dlpi_name;
            return 0;
        },
        &names);
    // Each is loaded already (RTLD_NOLOAD): it is only marked never to be unloaded.
    for (int i = 0; i < names.count; ++i)
        dlopen(names.name[i], RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

namespace {

// Reads the command line: EXIT_NORMAL to start the game, anything else to end at once with
// that code (after --help, --version or a usage error).
int ReadCommandLine(int argc, char** argv, GameOptions* options) {
    if (!TakeRendererOption(&argc, argv)) return EXIT_USAGE;
    char optionError[OPTION_ERROR_SIZE];
    if (!ParseGameOptions(argc, argv, options, optionError, sizeof optionError)) {
        std::fprintf(stderr, "vorn: %s\n", optionError);
        PrintGameUsage(stderr);
        return EXIT_USAGE;
    }
    if (options->help)
        PrintGameUsage(stdout);
    else if (options->version)
        std::printf("vorn %s\n", GameVersion());
    return EXIT_NORMAL;
}

// Starts SDL's video and events. false, with the error reported, when there is no display:
// without one SDL falls back to a video driver that shows nothing, which is a start-up failure
// unless the user asked for that driver by name.
bool OpenSdl() {
    // The window's class (X11) and application id (Wayland) are the desktop entry's id, so that
    // docks and task bars show the entry's icon and group the window under it (StartupWMClass).
    // SDL 2.26 reads them from the environment; a value the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", APP_ID, 0);
    SDL_SetHint("SDL_APP_ID", APP_ID);
    SDL_SetHint(SDL_HINT_APP_NAME, "Spelkalaset");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Spelkalaset");
    bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        if (!driverChosen) ReportErrorf("No display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver &&
        (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        SDL_Quit();
        ReportErrorf("No display found (is DISPLAY or WAYLAND_DISPLAY set?)");
        return false;
    }
    return true;
}

// SIGHUP (the terminal that started the game closed) ends the game as SIGTERM does, through
// SDL's quit event, so that the recording and the trace are closed whole. A SIGHUP that was
// ignored when the game started (nohup) stays ignored.
void EndAtHangUpAsAtTerm() {
    struct sigaction before {};
    if (sigaction(SIGHUP, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
    struct sigaction hangUp {};
    hangUp.sa_handler = [](int) { raise(SIGTERM); };
    sigemptyset(&hangUp.sa_mask);
    hangUp.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &hangUp, nullptr);
}

// The frame loop: waiting events first, then a frame when one is due; while the program is
// not the active application it blocks on the event queue. Returns the quit code.
int RunFrames() {
    int code = EXIT_NORMAL;
    while (!AppQuitPosted(&code)) {
        SDL_Event e;
        // Paused, or another program has the focus: no frame runs until an event says so.
        if (!activeFlag || AppPaused()) {
            FlushRecordFiles();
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
        FlushRecordFiles();
    }
    return code;
}

// Everything the backend opened, closed in turn after the engine's shut-down.
int CloseGame(int code) {
    if (std::getenv("VORN_STATS")) PrintStats();
    AppShutdown(code);
    // A recording or trace cut short (a full disk) fails the run, also one that ended normally.
    const bool traceWritten = CloseTraceFile();
    const bool recordingWritten = CloseRecording(windowClosed);
    if (!(traceWritten && recordingWritten) && code == EXIT_NORMAL) code = EXIT_FATAL;
    CloseGamepads();
    KeepLibrariesForTheLeakCheck();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    SDL_Quit();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    KeepFreedMemoryForReuse();
    GameOptions options;
    const int early = ReadCommandLine(argc, argv, &options);
    if (early != EXIT_NORMAL || options.help || options.version) return early;
    startWindowed = options.windowed;
    // Opened before the data search may change the current directory.
    if (options.trace && !OpenTraceFile(options.trace)) return EXIT_USAGE;
    if (options.record && !OpenRecording(options.record)) return EXIT_USAGE;
    if (!OpenSdl()) return EXIT_FATAL;
    EndAtHangUpAsAtTerm();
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
    if (!AppStartup()) return CloseGame(EXIT_FATAL);
    if (options.captions) SetCaptionsWanted(true);
    return CloseGame(RunFrames());
}
