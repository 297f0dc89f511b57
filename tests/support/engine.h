// engine.h - the engine run inside a test program on the headless platform.
//
// Two ways in: the whole program (AppStartup into a chosen game mode, frames run on the
// virtual clock, ShutdownServices at the end), or only the display services a test of screens
// and data files needs (pages, surface table, system screen, restore lists, a file base).
// Each has a matching clean-up that puts every fixed table it touched back to its start state,
// so test order does not matter. Fatal failures are reported with gtest assertions.
// Depends on: the engine, the headless backend, GoogleTest; VORN_BUILD_DIR.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "runtime/shell.h"

// ---- the whole program ----

// Makes the build folder (which holds data/) the working directory, the engine's file base.
void EnterBuildDir();
// Goes back to the working directory EnterBuildDir left.
void LeaveBuildDir();

// Puts everything a running program uses back to its start state: the headless platform, the
// app state, input, the shell, envs, screens, samples and the sound device, banks, the restore
// lists, the wipe and the frame clocks.
void ResetEngine();

// Starts the program with mode as its first game mode; its load call runs inside start-up.
void BootEngine(GameMode mode);

// Shuts the running program down and resets the engine.
void StopEngine();

// One frame of the loop, as soon as the pacing rule lets it run on the virtual clock.
void RunFrame();

// Runs frames until systemTickCount reaches tick or the program halts.
void RunFramesUntil(int tick);

// A test of the whole program in the build folder: each test starts from the reset engine
// (BootEngine is the test's) and ends with it stopped.
class WholeProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        EnterBuildDir();
        ResetEngine();
    }
    void TearDown() override {
        StopEngine();
        LeaveBuildDir();
    }
};

// ---- the display services alone ----

// Opens the headless display at depth (15 or 16) with its pages and surface table.
void OpenHeadlessDisplay(int depth);

// Resets the platform and the app state, opens the display at depth, the system screen and
// the restore lists, and bases file names at baseDir (which ends with '/').
void OpenDisplayServices(int depth, const std::string& baseDir);

// Frees what OpenDisplayServices and the test made: texts, user surfaces, screens, banks, the
// restore lists, envs, the display and the path prefix; then resets the app and the platform.
void CloseDisplayServices();
