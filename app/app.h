// app.h - start-up, the frame, the system tick, shut-down and the error report.
//
// Owns the program-wide state: the display mode (640 x 480 at depth 16, or 15 when the display
// asks for 5-5-5 pixels), the 256-byte error message buffer, the quit request, the activation
// flag, and the quit "message" that the platform's frame loop takes to end the program.
// The platform backends (app/platform/) own main() and the loop; they call AppStartup once,
// then AppFrameDue / AppFrame each pass, and AppShutdown when they leave.
// Depends on: the display, sound and input services, banks, files, screens, the restore
// buffer, transitions, envs and the game shell.
#pragma once

#include <cstddef>
#include <cstdint>

struct Env;

constexpr int ERROR_MESSAGE_SIZE = 256;
// EscapeText writes a byte outside printable ASCII as this many characters ("\xNN").
constexpr int ESCAPED_BYTE_SIZE = 4;
// Room for the error message as shown: every byte may become an escape.
constexpr int ERROR_TEXT_SHOWN_SIZE = ERROR_MESSAGE_SIZE * ESCAPED_BYTE_SIZE;
constexpr int VK_F12 = 123;

// Exit codes: a normal quit ends with 0, a fatal error report with 1.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_FATAL = 1;

extern int displayWidth;  // 640
extern int displayHeight; // 480
extern int displayDepth;  // 16, or 15 after the display's fallback
extern char errorMessage[ERROR_MESSAGE_SIZE];
extern int quitRequest;         // set to 1 by a game mode to end the program
extern int activeFlag;          // frames run only while non-zero
extern float previousFrameTime; // tick count at which the last frame started
extern int systemTickCount;     // SystemTick calls so far; 0 during start-up

// Start-up in order: window, display, display surfaces, sound, surface table, one input poll,
// SystemSetup, previous frame time. 1 on success, 0 when a step failed.
int AppStartup();

// True when a frame is due at tick count `now`: (now - previous) * 0.0625 >= 0.8 in single
// precision, both times held as 32-bit floats.
bool AppFrameDue(float previous, uint32_t now);

// One pass of the frame loop once the frame is due: previous frame time := now, SystemTick,
// UpdateVoices, PollInput, FlipDisplay. Does nothing once the program is ending.
void AppFrame(uint32_t now);

// Whether the quit message has been posted, and its code.
bool AppQuitPosted(int* code);

// The application-activation message (non-zero: the program is the active application).
void AppActivate(int active);

// The window was destroyed from outside: shut down and post the quit message with code 0.
void AppWindowDestroyed();

// True from the moment ReportError or RequestQuit ran: nothing more may be drawn or played.
bool AppHalted();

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

// The fatal error report: the text in errorMessage goes to a message box titled "Error" (and
// stderr); the program then ends with exit code 1.
void ReportError();

// Formats one message into errorMessage (cut to fit, never overrun) and calls ReportError.
void ReportErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies length bytes of text into out (outSize bytes, always terminated) with every byte
// outside printable ASCII written as \xNN, so that garbled file contents quoted in a message
// reach a terminal or a trace as plain text; a text too long is cut before an escape.
void EscapeText(const char* text, size_t length, char* out, size_t outSize);

// Formats one message into errorMessage without reporting it.
void FormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program normally (exit code 0).
void RequestQuit();

// Clears the halted state, the posted quit and the error message (tests).
void ResetAppState();

// Writes one trace line "F text" (F = systemTickCount) through the platform.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
