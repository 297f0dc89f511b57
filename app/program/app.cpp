// app.cpp - start-up, the paced frame, the system tick and shut-down.
//
// Owns the activation flag, the previous frame time and whether the services were shut down.
// The halt, the quit request and the error report live in core/report; once the program is
// halted no frame runs.
// Depends on: the platform, the report, display, sound, input, banks, files, screens, the
// restore buffer, transitions, envs, the game shell, the program's mode table, its controls
// (pause: no frame runs) and the captions.
#include "app/program/app.h"

#include "app/program/captions.h"
#include "app/services/display.h"
#include "app/services/input.h"
#include "app/program/controls.h"
#include "app/program/modes.h"
#include "platform/platform.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "gfx/transitions.h"
#include "runtime/envs.h"
#include "runtime/shell.h"

int activeFlag = 0;
uint32_t previousFrameTime = 0;

namespace {

int shutdownDone = 0;

// The one window, its title fixed; the system cursor is hidden over it.
int CreateAppWindow() {
    if (!PlatOpenWindow("Vorn App")) return 0;
    PlatShowCursor(false);
    return 1;
}

} // namespace

int AppStartup() {
    RegisterGameModes();
    if (!CreateAppWindow()) {
        ReportErrorf("CreateAppWindow() - Couldn't open the window");
        return 0;
    }
    if (!InitDisplay()) return 0;
    if (!CreateDisplaySurfaces()) return 0;
    if (!InitSound()) return 0;
    InitCaptions();
    InitSurfaceTable();
    PollInput();
    SystemSetup();
    previousFrameTime = PlatTicks();
    // An error reported while the engine started is a failed start.
    return AppHalted() ? 0 : 1;
}

bool AppFrameDue(uint32_t previous, uint32_t now) {
    // The difference is taken on the integer clock, so it is exact at every tick count and
    // across the wrap; only then is it a float. Below 2^24 ms (4.6 h) both tick counts are
    // exact as floats and so is their difference: this is the same rule as subtracting the
    // float tick counts, on the same ticks.
    const float elapsed = static_cast<float>(now - previous) * 0.0625f;
    return elapsed >= 0.8;
}

uint32_t AppFrameWait(uint32_t previous, uint32_t now, uint32_t limit) {
    // Tried millisecond by millisecond, so that it is this rule, exactly, that decides when a
    // frame runs.
    uint32_t wait = 0;
    while (!AppFrameDue(previous, now + wait) && wait < limit)
        ++wait;
    return wait;
}

void AppFrame(uint32_t now) {
    if (AppHalted() || AppPaused()) return;
    previousFrameTime = now;
    SystemTick();
    if (AppHalted()) return;
    UpdateVoices();
    StepCaptions();
    PollInput();
    if (AppHalted()) return;
    StepControls();
    FlipDisplay();
}

void AppActivate(int active) {
    activeFlag = active;
    ControlsFocusChanged(active != 0);
}

void AppWindowDestroyed() {
    RequestQuit();
}

void SystemSetup() {
    InitFiles();
    OpenSystemScreen();
    if (AppHalted()) return;
    InitRestore();
    if (AppHalted()) return;
    Env* env = OpenEnv("System", SystemEnvFrame);
    if (!env) return;
    systemEnv = env;
    OpenShellEnv();
}

void SystemTick() {
    ++systemTickCount;
    if (transitionRunning) {
        PrepareTransition();
        RefreshRestore();
        StepTransition();
    } else {
        RefreshRestore();
        PlayEnv(currentEnv);
        if (!AppHalted()) PlayEnv(systemEnv);
    }
    if (KeyDown(VK_F12) || quitRequest) RequestQuit();
}

int SystemEnvFrame(Env*) {
    return ENVSTATUS_CONTINUE;
}

void ShutdownServices() {
    if (shutdownDone) return;
    shutdownDone = 1;
    PlatShowCursor(true);
    FreeAllBanks();
    FreeAllSamples();
    FreeUserSurfaces();
    CloseFiles();
    QuitSound();
    ReleaseDisplay();
}

int AppShutdown(int code) {
    ShutdownServices();
    Trace("quit %d", code);
    return code;
}

void ResetAppState() {
    ResetReport();
    ResetControls();
    shutdownDone = 0;
}
