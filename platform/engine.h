// engine.h - what a platform backend may call in the engine: the other half of the contract
// whose first half, what the engine asks of a backend, is platform.h.
//
// A backend owns main() and the frame loop. It calls AppStartup once; then, each pass, it feeds
// key and button events (AppKeyEvent, ReleaseAllKeys) and the activation (AppActivate), asks
// AppFrameWait how long until the next frame is due and runs AppFrame when it is; it ends when
// AppQuitPosted says so (or calls AppWindowDestroyed when the window went away) and calls
// AppShutdown on the way out. VisiblePage gives the page on view to captures. The key codes
// are in app/services/input.h. The definitions stay with their modules: app/program/app.cpp,
// app/program/controls.cpp, core/report.cpp, app/services/input.cpp and app/services/display.cpp.
// Depends on: nothing.
#pragma once

#include <cstdint>

extern int activeFlag;             // frames run only while non-zero
extern uint32_t previousFrameTime; // tick count at which the last frame started

// Start-up in order: the game modes for the shell, window, display, display surfaces, sound,
// surface table, one input poll, SystemSetup, previous frame time. 1 on success, 0 when a step
// failed.
int AppStartup();

// True when a frame is due at tick count `now`: elapsed * 0.0625 >= 0.8 in single precision,
// where elapsed is now - previous on the 32-bit millisecond clock (wrapping) as a float; that
// is at least 13 ms at every tick count, also across the clock's wrap.
bool AppFrameDue(uint32_t previous, uint32_t now);

// The longest wait AppFrameWait reports (a bound on its search; the rule itself is due within
// 13 ms of any tick).
constexpr uint32_t FRAME_WAIT_LIMIT_MS = 60000;

// Whole milliseconds from tick count `now` until the first tick at which AppFrameDue(previous,
// tick) holds: 0 when the frame is due now, 13 just after a frame; at most `limit`.
uint32_t AppFrameWait(uint32_t previous, uint32_t now, uint32_t limit = FRAME_WAIT_LIMIT_MS);

// One pass of the frame loop once the frame is due: previous frame time := now, SystemTick,
// UpdateVoices, PollInput, FlipDisplay. Does nothing once the program is ending.
void AppFrame(uint32_t now);

// Whether the quit message has been posted, and its code (EXIT_NORMAL or EXIT_FATAL).
bool AppQuitPosted(int* code);

// The application-activation message (non-zero: the program is the active application).
void AppActivate(int active);

// The window was destroyed from outside: shut down and post the quit message with code 0.
void AppWindowDestroyed();

// Frees every bank, sample and user surface, the sound device and the display; runs once.
void ShutdownServices();

// The way out of every program: ShutdownServices, then the trace's last line "quit CODE". The
// backend closes its own outputs (the trace file among them) after it. Returns code.
int AppShutdown(int code);

// Called for every key or button change (key: a virtual-key code of app/services/input.h):
// the program's own keys act at once (pause, mute, volume; app/program/controls.h), then the
// change goes on to the input service (InputKeyEvent).
void AppKeyEvent(int key, bool down);

// The input service's half: the key table and the keys that point at buttons.
void InputKeyEvent(int key, bool down);

// True while the player has paused the program: AppFrame then runs nothing, and a backend
// waits for events instead of frames.
bool AppPaused();

// Lets go of every held key (the window lost the keyboard); pressed-since flags stay.
void ReleaseAllKeys();

// The pixels of the page on view (slot 1), or null; for captures and tests.
const uint16_t* VisiblePage();
