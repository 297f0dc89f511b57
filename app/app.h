// app.h - the program: start-up, the frame, the system tick and shut-down.
//
// Owns the activation flag and the previous frame time. The platform backends (app/platform/)
// own main() and the loop; they call AppStartup once, then AppFrameDue / AppFrame each pass,
// and ShutdownServices when they leave. The error report, the halt and the quit request are
// in core/report.h, the display mode in app/display.h.
// Depends on: the report, the display, sound and input services, banks, files, screens, the
// restore buffer, transitions, envs, the game shell and the program's mode table.
#pragma once

#include <cstdint>

struct Env;

extern int activeFlag;          // frames run only while non-zero
extern float previousFrameTime; // tick count at which the last frame started

// Start-up in order: the game modes for the shell, window, display, display surfaces, sound,
// surface table, one input poll, SystemSetup, previous frame time. 1 on success, 0 when a step
// failed.
int AppStartup();

// True when a frame is due at tick count `now`: (now - previous) * 0.0625 >= 0.8 in single
// precision, both times held as 32-bit floats.
bool AppFrameDue(float previous, uint32_t now);

// One pass of the frame loop once the frame is due: previous frame time := now, SystemTick,
// UpdateVoices, PollInput, FlipDisplay. Does nothing once the program is ending.
void AppFrame(uint32_t now);

// The application-activation message (non-zero: the program is the active application).
void AppActivate(int active);

// The window was destroyed from outside: shut down and post the quit message with code 0.
void AppWindowDestroyed();

// Engine start-up after the services: files, system screen, restore buffer, system env,
// game shell env.
void SystemSetup();

// One frame: a running transition, or the restore refresh and both envs; then F12 and the
// quit request.
void SystemTick();

// The system env's frame function: does nothing.
int SystemEnvFrame(Env* env);

// Frees every bank, sample and user surface, the sound device and the display; runs once.
void ShutdownServices();

// Clears the halted state, the posted quit, the error message and the shut-down (tests).
void ResetAppState();
