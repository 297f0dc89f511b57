// app.h - the program: start-up, the frame, the system tick and shut-down.
//
// Owns the activation flag and the previous frame time. The platform backends (backends/)
// own main() and the loop and call the program through platform/engine.h (AppStartup once,
// then AppFrameWait / AppFrame each pass, AppShutdown when they leave), which this header
// includes; below are the program's own steps. The error report, the halt and the quit request
// are in core/report.h, the display mode in app/services/display.h.
// Depends on: the report, the display, sound and input services, banks, files, screens, the
// restore buffer, transitions, envs, the game shell and the program's mode table.
#pragma once

#include "platform/engine.h"

struct Env;

// Engine start-up after the services: files, system screen, restore buffer, system env,
// game shell env.
void SystemSetup();

// One frame: a running transition, or the restore refresh and both envs; then F12 and the
// quit request.
void SystemTick();

// The system env's frame function: does nothing.
int SystemEnvFrame(Env* env);

// Clears the halted state, the posted quit, the error message and the shut-down (tests).
void ResetAppState();
