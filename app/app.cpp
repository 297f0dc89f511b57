// app.cpp - start-up, the paced frame, the system tick, shut-down and the error report.
//
// Owns the program-wide state: the display mode, the ERROR_MESSAGE_SIZE-byte error message
// buffer, the quit request, the activation flag, the previous frame time, the tick counter,
// and the posted quit (flag and exit code) that the platform's loop takes to end the program.
// An error report or a quit request halts the program at once: from then on no frame runs,
// nothing is flipped or mixed, and the platform loop shuts the services down when it takes
// the quit, so code still running in the frame that reported never meets freed memory.
// Depends on: the platform, display, sound, input, banks, files, screens, the restore
// buffer, transitions, envs and the game shell.
#include "app/app.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/display.h"
#include "app/input.h"
#include "app/platform/platform.h"
#include "app/sound.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/lines.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "gfx/transitions.h"
#include "runtime/envs.h"
#include "runtime/shell.h"

int displayWidth = 640;
int displayHeight = 480;
int displayDepth = 16;
char errorMessage[ERROR_MESSAGE_SIZE];
int quitRequest = 0;
int activeFlag = 0;
float previousFrameTime = 0.0f;
int systemTickCount = 0;

// Room in a trace line for the tick number and the event's words before a shown error text.
constexpr int TRACE_LINE_HEAD = 64;
// Longest trace line, the tick number included; longer lines are cut.
constexpr int TRACE_LINE_SIZE = ERROR_TEXT_SHOWN_SIZE + TRACE_LINE_HEAD;

namespace {

int shutdownDone = 0;
// Read by the mixer on the audio thread as well, hence atomic.
std::atomic<bool> halted{false};
bool quitPosted = false;
int quitCode = EXIT_NORMAL;
bool errorShown = false;

// Posts the quit "message": the platform loop ends with code at its next check. A fatal code
// wins over a normal one posted earlier in the same frame.
void PostQuit(int code) {
    if (!quitPosted || code > quitCode) quitCode = code;
    quitPosted = true;
}

// The one window, its title fixed; the system cursor is hidden over it.
int CreateAppWindow() {
    if (!PlatOpenWindow("Vorn App")) return 0;
    PlatShowCursor(false);
    return 1;
}

} // namespace

int AppStartup() {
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
    return halted ? 0 : 1;
}

bool AppFrameDue(float previous, uint32_t now) {
    float current = static_cast<float>(now);
    float elapsed = (current - previous) * 0.0625f;
    return elapsed >= 0.8;
}

void AppFrame(uint32_t now) {
    if (halted) return;
    previousFrameTime = static_cast<float>(now);
    SystemTick();
    if (halted) return;
    UpdateVoices();
    PollInput();
    if (halted) return;
    FlipDisplay();
}

bool AppQuitPosted(int* code) {
    if (quitPosted && code) *code = quitCode;
    return quitPosted;
}

void AppActivate(int active) {
    activeFlag = active;
}

void AppWindowDestroyed() {
    halted = true;
    PostQuit(EXIT_NORMAL);
}

bool AppHalted() {
    return halted;
}

void SystemSetup() {
    InitFiles();
    OpenSystemScreen();
    if (halted) return;
    InitRestore();
    if (halted) return;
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
        if (!halted) PlayEnv(systemEnv);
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

void ReportError() {
    // The buffer is always terminated, whatever a caller wrote into it.
    errorMessage[ERROR_MESSAGE_SIZE - 1] = '\0';
    halted = true;
    PostQuit(EXIT_FATAL);
    // Messages may quote bytes of a damaged file: they are shown escaped, without the line
    // feeds some messages end in.
    const size_t length = LineLength(errorMessage);
    char shown[ERROR_TEXT_SHOWN_SIZE];
    EscapeText(errorMessage, length, shown, sizeof shown);
    Trace("error %s", shown);
    // One failure often makes its callers fail too; the player sees the first message only.
    if (errorShown) {
        std::fprintf(stderr, "Error: %s\n", shown);
        return;
    }
    errorShown = true;
    PlatMessageBox("Error", shown);
}

void EscapeText(const char* text, size_t length, char* out, size_t outSize) {
    if (outSize == 0) return;
    size_t n = 0;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (n + 1 >= outSize) break;
            out[n++] = static_cast<char>(c);
        } else {
            if (n + ESCAPED_BYTE_SIZE >= outSize) break;
            std::snprintf(out + n, ESCAPED_BYTE_SIZE + 1, "\\x%02X", c);
            n += ESCAPED_BYTE_SIZE;
        }
    }
    out[n] = '\0';
}

namespace {

// Formats into the error message buffer; an overlong message is cut at the buffer's end.
void FormatErrorV(const char* format, va_list args) {
    int n = std::vsnprintf(errorMessage, ERROR_MESSAGE_SIZE, format, args);
    if (n < 0) errorMessage[0] = '\0';
}

} // namespace

void ReportErrorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatErrorV(format, args);
    va_end(args);
    ReportError();
}

void FormatError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatErrorV(format, args);
    va_end(args);
}

void RequestQuit() {
    halted = true;
    PostQuit(EXIT_NORMAL);
}

void ResetAppState() {
    halted = false;
    quitPosted = false;
    quitCode = EXIT_NORMAL;
    errorShown = false;
    shutdownDone = 0;
    quitRequest = 0;
    errorMessage[0] = '\0';
}

void Trace(const char* format, ...) {
    char line[TRACE_LINE_SIZE];
    int n = std::snprintf(line, sizeof line, "%d ", systemTickCount);
    if (n < 0 || n >= TRACE_LINE_SIZE) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(line + n, sizeof line - n, format, args);
    va_end(args);
    // Messages may end in a line feed; a trace line never holds one.
    for (char* p = line; *p; ++p)
        if (*p == '\n' || *p == '\r') {
            *p = '\0';
            break;
        }
    PlatTrace(line);
}
