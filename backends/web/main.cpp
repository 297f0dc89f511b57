// main.cpp - the game's program on the web backend: start-up, the frame loop on the browser's
// animation frame, activation, quitting, the trace and the message box.
//
// main() runs once the page has put the data tree into the in-memory file system (at /data,
// beside which the program starts). Each animation frame runs every frame that is due by the
// pacing rule (AppFrameWait) on a schedule one frame period apart, so that short hiccups are
// made up as on the desktop; a frame more than LATE_RESTART_MS late starts the schedule again
// from now, so that no more than that is ever made up. While the page is hidden or without
// focus the program is inactive and runs no frames. The trace goes to the page (a list the
// tests read) when the address asks for it with ?trace; the page always hears of a new game
// mode (it shows the on-screen buttons in the snack game only).
// Depends on: emscripten, the engine (platform/engine.h, core/report.h), web_local.h, the page
// (site/page.js: window.webPage).
#include <cstring>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "backends/web/web_local.h"
#include "core/report.h"
#include "platform/engine.h"
#include "platform/platform.h"

double startMs = 0;

namespace {

// A frame this late starts the schedule again from now instead of being made up.
constexpr double LATE_RESTART_MS = 200;
// The longest frame period the schedule takes from the pacing rule.
constexpr uint32_t FRAME_PERIOD_LIMIT_MS = 1000;

double nextFrameMs = 0; // when the next frame is due on the page clock; 0: at once
long framesRun = 0;
double frameMs = 0; // time spent in the engine's frames (AppFrame), for measuring
bool tracing = false;

// clang-format off
EM_JS(int, PageWantsTrace, (), { return webPage.wantsTrace() ? 1 : 0; });
EM_JS(void, PageTrace, (const char* line), { webPage.trace(UTF8ToString(line)); });
EM_JS(void, PageMode, (const char* name, int length), {
    webPage.setMode(UTF8ToString(name, length));
});
EM_JS(void, PageMessage, (const char* caption, const char* text), {
    webPage.message(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, PageEnded, (int code), { webPage.ended(code); });
// clang-format on

// The page after the program ended: the goodbye page, or the message that it stopped.
void EndProgram(int code) {
    PageEnded(AppShutdown(code));
}

// One animation frame: every frame due by now, on the schedule.
EM_BOOL OnAnimationFrame(double, void*) {
    int code = EXIT_NORMAL;
    if (AppQuitPosted(&code)) {
        EndProgram(code);
        return EM_FALSE;
    }
    if (!activeFlag) {
        nextFrameMs = 0;
        return EM_TRUE;
    }
    const double now = emscripten_get_now();
    if (nextFrameMs == 0 || now - nextFrameMs > LATE_RESTART_MS) nextFrameMs = now;
    while (now >= nextFrameMs && activeFlag) {
        const uint32_t tick = PlatTicks();
        const double begun = emscripten_get_now();
        AppFrame(tick);
        frameMs += emscripten_get_now() - begun;
        ++framesRun;
        if (AppQuitPosted(&code)) {
            EndProgram(code);
            return EM_FALSE;
        }
        MixWhileSilent(tick);
        nextFrameMs += AppFrameWait(tick, tick, FRAME_PERIOD_LIMIT_MS);
    }
    return EM_TRUE;
}

} // namespace

uint32_t PlatTicks() {
    return static_cast<uint32_t>(emscripten_get_now() - startMs);
}

void PlatTrace(const char* line) {
    if (tracing) PageTrace(line);
    // "T mode NAME setup": the page learns which game runs.
    const char* mode = std::strstr(line, " mode ");
    const size_t length = std::strlen(line);
    if (mode && length > 6 && std::strcmp(line + length - 6, " setup") == 0) {
        mode += 6;
        PageMode(mode, static_cast<int>(line + length - 6 - mode));
    }
}

void PlatMessageBox(const char* caption, const char* text) {
    PageMessage(caption, text);
}

// The page's activation: shown and with the focus. Keys held when it goes are let go, and the
// schedule starts again when it comes back, so that no burst of frames follows.
WEB_EXPORT void WebActivate(int active) {
    if (!active) ReleaseAllKeys();
    if ((active != 0) != (activeFlag != 0)) {
        nextFrameMs = 0;
        AppActivate(active);
    }
}

// Frames run since start-up (the tests check that a hidden page runs none).
WEB_EXPORT long WebFramesRun() {
    return framesRun;
}

// Milliseconds spent in the engine's frames since start-up (scripts/bench).
WEB_EXPORT double WebFrameMs() {
    return frameMs;
}

int main() {
    startMs = emscripten_get_now();
    tracing = PageWantsTrace() != 0;
    // The page is shown with the focus when the program starts; the page tells otherwise.
    AppActivate(1);
    if (!AppStartup()) {
        int code = EXIT_FATAL;
        AppQuitPosted(&code);
        EndProgram(EXIT_FATAL);
        return 0;
    }
    emscripten_request_animation_frame_loop(OnAnimationFrame, nullptr);
    return 0;
}
