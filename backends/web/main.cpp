// main.cpp - the game's program on the web backend: start-up, the frame loop, activation,
// quitting, the trace and the message box.
//
// main() runs once the page has put the menu's data into the in-memory file system (at /data,
// beside which the program starts). Each pass of the loop runs every frame that is due by the
// pacing rule (AppFrameWait) on a schedule one frame period apart, so that short hiccups are
// made up as on the desktop; a frame more than LATE_RESTART_MS late starts the schedule again
// from now, so that no more than that is ever made up; each frame first takes what the page's
// gamepads changed (PollGamepads, input.cpp). The passes run on the browser's
// animation frame while the picture moves; once STILL_FRAMES frames in a row have put nothing
// new on the canvas (the title page at rest, a paused game) they run on a timer instead,
// STILL_PASS_FRAMES frames a pass, because an animation-frame loop keeps the browser composing
// pages even when nothing changes; the first frame that changes the picture goes back to the
// animation frame. While the page is hidden or without focus the program is inactive and no
// pass runs (WebActivate starts the loop again). The trace goes to the page (a list the tests read)
// when the address asks for it with ?trace; the page always hears of a new game mode (it shows the
// on-screen buttons in the snack game only). With ?bench the loop does not run: the page times
// the engine's frames in virtual time with WebBenchFrames, as vorn-headless runs them. The
// caption of a spoken line goes to the page as text; ?captions starts with captions on.
// Depends on: emscripten, the engine (platform/engine.h, core/report.h, the captions),
// web_local.h, the page (site/start.js: window.webPage).
#include <algorithm>
#include <cstring>

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include "app/program/captions.h"
#include "backends/web/web_local.h"
#include "core/report.h"
#include "platform/engine.h"
#include "platform/platform.h"

double startMs = 0;
bool benchMode = false;

namespace {

// A frame this late starts the schedule again from now instead of being made up.
constexpr double LATE_RESTART_MS = 200;
// The longest frame period the schedule takes from the pacing rule.
constexpr uint32_t FRAME_PERIOD_LIMIT_MS = 1000;
// Frames in a row that put nothing new on the canvas before the loop leaves the animation frame.
constexpr int STILL_FRAMES = 30;
// Frames each timer pass runs while the picture stands still: the browser's wake-up, not the
// frame, is most of a pass's cost, and nothing is to be seen until the picture moves again
// (which it does at most two frames later than on the schedule).
constexpr int STILL_PASS_FRAMES = 3;
// The virtual clock at start-up with ?bench, as vorn-headless's.
constexpr uint32_t BENCH_START_TICKS = 1000;

enum class Pass { None, AnimationFrame, Timer }; // what the next pass of the loop waits for

double nextFrameMs = 0; // when the next frame is due on the page clock; 0: at once
Pass pending = Pass::None;
int stillFrames = 0; // frames in a row that showed nothing new
long framesRun = 0;
double frameMs = 0; // time spent in the engine's frames (AppFrame), for measuring
bool tracing = false;
bool looping = false; // the loop runs: started, not ended, not measuring
uint32_t benchTicks = BENCH_START_TICKS;

// clang-format off
EM_JS(int, PageWantsTrace, (), { return webPage.wantsTrace() ? 1 : 0; });
EM_JS(int, PageWantsBench, (), { return webPage.wantsBench() ? 1 : 0; });
EM_JS(void, PageTrace, (const char* line), { webPage.trace(UTF8ToString(line)); });
EM_JS(void, PageMode, (const char* name, int length), {
    webPage.setMode(UTF8ToString(name, length));
});
EM_JS(void, PageMessage, (const char* caption, const char* text), {
    webPage.message(UTF8ToString(caption), UTF8ToString(text));
});
EM_JS(void, PageEnded, (int code), { webPage.ended(code); });
EM_JS(int, PageWantsCaptions, (), { return webPage.wantsCaptions() ? 1 : 0; });
EM_JS(void, PageCaption, (const char* text, int on), {
    webPage.caption(UTF8ToString(text), on !== 0);
});
// clang-format on

// The page after the program ended: the goodbye page, or the message that it stopped.
void EndProgram(int code) {
    looping = false;
    PageEnded(AppShutdown(code));
}

// Runs every frame due by now, on the schedule. false once the program has ended.
bool RunDueFrames() {
    int code = EXIT_NORMAL;
    if (AppQuitPosted(&code)) {
        EndProgram(code);
        return false;
    }
    const double now = emscripten_get_now();
    if (nextFrameMs == 0 || now - nextFrameMs > LATE_RESTART_MS) nextFrameMs = now;
    while (now >= nextFrameMs && activeFlag) {
        PollGamepads();
        const uint32_t tick = PlatTicks();
        const double begun = emscripten_get_now();
        const long shownBefore = picturesShown;
        AppFrame(tick);
        frameMs += emscripten_get_now() - begun;
        ++framesRun;
        stillFrames = picturesShown == shownBefore ? stillFrames + 1 : 0;
        if (AppQuitPosted(&code)) {
            EndProgram(code);
            return false;
        }
        MixWhileSilent(tick);
        nextFrameMs += AppFrameWait(tick, tick, FRAME_PERIOD_LIMIT_MS);
    }
    return true;
}

void OnTimer(void*);

// Asks for the next pass: on the animation frame while the picture moves, else on a timer
// when the next frame is due; none while the program is inactive.
void SchedulePass() {
    pending = Pass::None;
    if (!activeFlag || !looping) return;
    if (stillFrames < STILL_FRAMES) {
        pending = Pass::AnimationFrame;
        emscripten_request_animation_frame(
            [](double, void*) -> EM_BOOL {
                pending = Pass::None;
                if (RunDueFrames()) SchedulePass();
                return EM_FALSE;
            },
            nullptr);
    } else {
        pending = Pass::Timer;
        const double period = AppFrameWait(0, 0, FRAME_PERIOD_LIMIT_MS);
        const double due = nextFrameMs + (STILL_PASS_FRAMES - 1) * period;
        emscripten_set_timeout(OnTimer, std::max(0.0, due - emscripten_get_now()), nullptr);
    }
}

void OnTimer(void*) {
    pending = Pass::None;
    if (RunDueFrames()) SchedulePass();
}

} // namespace

uint32_t PlatTicks() {
    if (benchMode) return benchTicks;
    return static_cast<uint32_t>(emscripten_get_now() - startMs);
}

// The caption as a line of the page's text over the canvas (read out by screen readers), and
// whether captions are on, for the page's captions button.
void PlatShowCaption(int caption, bool on) {
    PageCaption(CaptionTextOf(caption), on ? 1 : 0);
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
    if (activeFlag && looping && pending == Pass::None) {
        stillFrames = 0;
        SchedulePass();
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

// ?bench: runs `count` frames at once in virtual time, each when the pacing rule lets it, with
// the sound of the time between them mixed, as vorn-headless runs them; the canvas is left
// alone. The milliseconds they took.
WEB_EXPORT double WebBenchFrames(int count) {
    const double begun = emscripten_get_now();
    for (int i = 0; i < count && benchMode; ++i) {
        const uint32_t before = benchTicks;
        benchTicks += AppFrameWait(previousFrameTime, benchTicks);
        AppFrame(benchTicks);
        MixTime(benchTicks - before);
    }
    return emscripten_get_now() - begun;
}

int main() {
    startMs = emscripten_get_now();
    tracing = PageWantsTrace() != 0;
    benchMode = PageWantsBench() != 0;
    // The page is shown with the focus when the program starts; the page tells otherwise.
    AppActivate(1);
    if (!AppStartup()) {
        int code = EXIT_FATAL;
        AppQuitPosted(&code);
        EndProgram(EXIT_FATAL);
        return 0;
    }
    if (PageWantsCaptions()) SetCaptionsWanted(true);
    looping = !benchMode;
    SchedulePass();
    return 0;
}
