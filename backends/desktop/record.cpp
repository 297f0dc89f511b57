// record.cpp - the game's input recorder and event trace file.
//
// Keeps the open script and trace streams, the script keys held down (so that a lost keyboard
// can be written as "up" lines), up to RECORD_PENDING_BUTTONS mouse-button changes waiting
// for the next mouse sample, the last written mouse position and the previous frame's clock,
// and each file's first failed write.
// Frame numbers follow the headless tool's input script: an action at F is in place before
// tick F, so a change seen between ticks T and T + 1 (systemTickCount == T) is written as
// T + 1, and so is the mouse sample taken at the end of frame T.
// Depends on: the report (systemTickCount), engine.h (previousFrameTime, AppFrameWait,
// AppKeyEvent), input (key codes), script_keys.h (the key names), outputs (the checked
// close), the C library's streams.
#include "backends/desktop/record.h"

#include <cerrno>
#include <cstdio>

#include "app/services/input.h"
#include "platform/engine.h"
#include "app/services/script_keys.h"
#include "core/outputs.h"
#include "core/report.h"

namespace {

struct Pending {
    int key;
    bool down;
};

FILE* script = nullptr;
FILE* traceFile = nullptr;
const char* scriptPath = nullptr; // the files' names, for messages
const char* tracePath = nullptr;
int scriptError = 0; // the error numbers of each file's first failed write
int traceError = 0;
bool held[SCRIPT_KEY_NAMES];
Pending pending[RECORD_PENDING_BUTTONS];
int pendingCount = 0;
bool cursorWritten = false;
int lastX = 0, lastY = 0;
uint32_t lastClock = 0;

int KeyIndex(int key) {
    for (int i = 0; i < SCRIPT_KEY_NAMES; ++i)
        if (SCRIPT_KEYS[i].key == key) return i;
    return -1;
}

// Writes a key change for the tick frame ticks after the current one.
void WriteKey(int index, bool down, int ahead = 1) {
    held[index] = down;
    std::fprintf(script, "%d %s %s\n", systemTickCount + ahead, down ? "down" : "up",
                 SCRIPT_KEYS[index].name);
}

// Hands a stream's buffer to its file; the first failure's reason is kept for the message at
// the close.
void Flush(FILE* stream, int* error) {
    if (!stream) return;
    const int failure = FlushOutput(stream);
    if (*error == 0) *error = failure;
}

// The close of a file: 0, or the reason of its first failed write or of the close.
int Close(FILE* stream, int* error) {
    const int closeError = CloseOutput(stream);
    const int first = *error != 0 ? *error : closeError;
    *error = 0;
    return first;
}

} // namespace

bool OpenRecording(const char* path) {
    script = std::fopen(path, "w");
    if (!script) {
        ReportOutputFailure("vorn", "the recording", path, errno);
        return false;
    }
    scriptPath = path;
    std::fprintf(script, "# vorn-headless input script recorded by vorn\n");
    for (bool& h : held)
        h = false;
    pendingCount = 0;
    cursorWritten = false;
    return true;
}

bool CloseRecording(bool windowClosed) {
    if (!script) return true;
    if (windowClosed)
        std::fprintf(script, "# the window was closed after tick %d: replay with --frames %d\n",
                     systemTickCount, systemTickCount);
    const int error = Close(script, &scriptError);
    script = nullptr;
    if (error) ReportOutputFailure("vorn", "the recording", scriptPath, error);
    return error == 0;
}

bool Recording() {
    return script != nullptr;
}

void RecordKeyEvent(int key, bool down) {
    if (!script) {
        AppKeyEvent(key, down);
        return;
    }
    if (key == VK_LBUTTON) {
        if (pendingCount < RECORD_PENDING_BUTTONS) pending[pendingCount++] = Pending{key, down};
        return;
    }
    AppKeyEvent(key, down);
    int index = KeyIndex(key);
    if (index >= 0) WriteKey(index, down);
}

void RecordReleaseAllKeys() {
    ReleaseAllKeys();
    if (!script) return;
    pendingCount = 0;
    // The button is let go now, but the mouse sample that sees it comes after the next tick.
    for (int i = 0; i < SCRIPT_KEY_NAMES; ++i)
        if (held[i]) WriteKey(i, false, SCRIPT_KEYS[i].key == VK_LBUTTON ? 2 : 1);
}

void RecordCursor(int x, int y) {
    if (!script) return;
    for (int i = 0; i < pendingCount; ++i) {
        AppKeyEvent(pending[i].key, pending[i].down);
        WriteKey(KeyIndex(pending[i].key), pending[i].down);
    }
    pendingCount = 0;
    if (cursorWritten && x == lastX && y == lastY) return;
    cursorWritten = true;
    lastX = x;
    lastY = y;
    std::fprintf(script, "%d move %d %d\n", systemTickCount + 1, x, y);
}

void RecordStartClock(uint32_t ms) {
    lastClock = ms;
    if (script) std::fprintf(script, "0 clock %u\n", ms);
}

void RecordFrameClock(uint32_t ms) {
    if (!script) return;
    // The headless tool runs a frame at the first millisecond the pacing allows after the
    // previous one; only other times need a line.
    uint32_t expected = lastClock + AppFrameWait(previousFrameTime, lastClock);
    if (ms != expected) std::fprintf(script, "%d clock %u\n", systemTickCount + 1, ms);
    lastClock = ms;
}

bool OpenTraceFile(const char* path) {
    traceFile = std::fopen(path, "w");
    if (!traceFile) {
        ReportOutputFailure("vorn", "the trace", path, errno);
        return false;
    }
    tracePath = path;
    return true;
}

void TraceToFile(const char* line) {
    if (!traceFile) return;
    std::fputs(line, traceFile);
    std::fputc('\n', traceFile);
}

void FlushRecordFiles() {
    // The streams' own buffers, taken once at their first line: the flush of a pass that wrote
    // nothing does not reach the system.
    Flush(script, &scriptError);
    Flush(traceFile, &traceError);
}

bool CloseTraceFile() {
    const int error = Close(traceFile, &traceError);
    traceFile = nullptr;
    if (error) ReportOutputFailure("vorn", "the trace", tracePath, error);
    return error == 0;
}
