// app.cpp - start-up, the paced frame, the system tick and shut-down.
//
// Owns the activation flag, the previous frame time and whether the services were shut down.
// The halt, the quit request and the error report live in core/report; once the program is
// halted no frame runs.
// Depends on: the platform, the report, display, sound, input, banks, files, screens, the
// restore buffer, transitions, envs, the game shell, the program's mode table and its
// controls (pause: no frame runs).
#include "app/program/app.h"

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
float previousFrameTime = 0.0f;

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
    InitSurfaceTable();
    PollInput();
    SystemSetup();
    previousFrameTime = static_cast<float>(PlatTicks());
    // An error reported while the engine started is a failed start.
    return AppHalted() ? 0 : 1;
}

bool AppFrameDue(float previous, uint32_t now) {
    float current = static_cast<float>(now);
    float elapsed = (current - previous) * 0.0625f;
    return elapsed >= 0.8;
}

uint32_t AppFrameWait(float previous, uint32_t now, uint32_t limit) {
    // Tried millisecond by millisecond: the rounding of large tick counts to floats makes the
    // answer uneven, and it is this rule, exactly, that decides when a frame runs.
    uint32_t wait = 0;
    while (!AppFrameDue(previous, now + wait) && wait < limit)
        ++wait;
    return wait;
}

void AppFrame(uint32_t now) {
    if (AppHalted() || AppPaused()) return;
    previousFrameTime = static_cast<float>(now);
    SystemTick();
    if (AppHalted()) return;
    UpdateVoices();
    PollInput();
    if (AppHalted()) return;
    StepControls();
    FlipDisplay();
}

void AppActivate(int active) {
    activeFlag = active;
    ControlsFocusChanged();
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

void ResetAppState() {
    ResetReport();
    ResetControls();
    shutdownDone = 0;
}
