// engine.cpp - starts, runs and clears the engine inside a test program.
//
// Owns the working directory saved by EnterBuildDir (one at a time).
// Depends on: the engine, the headless backend, GoogleTest; VORN_BUILD_DIR.
#include "support/engine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "app/program/app.h"
#include "app/services/display.h"
#include "app/services/input.h"
#include "platform/engine.h"
#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "gfx/transitions.h"
#include "image/texts.h"
#include "runtime/envs.h"

namespace {

std::string startDir; // the working directory before EnterBuildDir

} // namespace

void EnterBuildDir() {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    startDir = cwd;
    ASSERT_EQ(chdir(VORN_BUILD_DIR), 0);
}

void LeaveBuildDir() {
    if (startDir.empty()) return;
    ASSERT_EQ(chdir(startDir.c_str()), 0);
    startDir.clear();
}

void ResetEngine() {
    HeadlessReset();
    ResetAppState();
    ResetInput();
    ResetShell();
    ResetEnvs();
    ResetScreens();
    FreeEnvSamples(nullptr); // every sample and the whole named sample table
    QuitSound();
    FreeAllBanks();
    ClearRestore();
    transitionRunning = 0;
    systemTickCount = 0;
    previousFrameTime = 0;
}

void BootEngine(GameMode mode) {
    AppActivate(1);
    if (mode) SetGameMode(mode);
    ASSERT_EQ(AppStartup(), 1) << errorMessage;
}

void StopEngine() {
    ShutdownServices();
    ResetEngine();
}

void RunFrame() {
    HeadlessAdvanceTicks(AppFrameWait(previousFrameTime, PlatTicks()));
    AppFrame(PlatTicks());
}

void RunFramesUntil(int tick) {
    while (systemTickCount < tick && !AppHalted())
        RunFrame();
}

void OpenHeadlessDisplay(int depth) {
    HeadlessSetDisplayDepth(depth);
    ASSERT_EQ(InitDisplay(), 1);
    ASSERT_EQ(CreateDisplaySurfaces(), 1);
    InitSurfaceTable();
}

void OpenDisplayServices(int depth, const std::string& baseDir) {
    HeadlessReset();
    ResetAppState();
    displayDepth = 16; // InitDisplay must set it from what the display delivers
    OpenHeadlessDisplay(depth);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(displayDepth, depth);
    OpenSystemScreen();
    ASSERT_NE(systemScreen, nullptr);
    InitRestore();
    SetBaseDir(baseDir.c_str());
    SetPathPrefix(nullptr);
    ASSERT_FALSE(AppHalted()) << errorMessage;
}

void CloseDisplayServices() {
    SetCurrentEnv(nullptr);
    FreeEnvTexts(nullptr);
    FreeUserSurfaces();
    ResetScreens();
    FreeAllBanks();
    ClearRestore();
    ResetEnvs();
    ReleaseDisplay();
    SetPathPrefix(nullptr);
    ResetAppState();
    HeadlessReset();
}
