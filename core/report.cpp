// report.cpp - the error report, the halt, the quit request and the event trace.
//
// Owns the ERROR_MESSAGE_SIZE-byte error message buffer, the ERROR_FILE_SIZE-byte name of the
// file being read, the quit request, the tick count of the trace, the halted state and the
// posted quit (flag and exit code) that the program's loop takes to end the program. An error
// report or a quit request halts the program at once: from then on no frame runs, nothing is
// flipped or mixed, and the loop shuts the services down when it takes the quit, so code still
// running in the frame that reported never meets freed memory. Depends on: the platform
// (PlatMessageBox, PlatTrace).
#include "core/report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/engine.h"
#include "platform/platform.h"
#include "core/lines.h"

char errorMessage[ERROR_MESSAGE_SIZE];
int quitRequest = 0;
int systemTickCount = 0;

namespace {

// Room in a trace line for the tick number and the event's words before a shown error text.
constexpr int TRACE_LINE_HEAD = 64;
// Longest trace line, the tick number included; longer lines are cut.
constexpr int TRACE_LINE_SIZE = ERROR_TEXT_SHOWN_SIZE + TRACE_LINE_HEAD;

// Read by the mixer on the audio thread as well, hence atomic.
std::atomic<bool> halted{false};
bool quitPosted = false;
int quitCode = EXIT_NORMAL;
bool errorShown = false;
char errorFile[ERROR_FILE_SIZE]; // empty when no file is being read

// Posts the quit "message": the platform loop ends with code at its next check. A fatal code
// wins over a normal one posted earlier in the same frame.
void PostQuit(int code) {
    if (!quitPosted || code > quitCode) quitCode = code;
    quitPosted = true;
}

// Formats into the error message buffer; an overlong message is cut at the buffer's end.
void FormatErrorV(const char* format, va_list args) {
    int n = std::vsnprintf(errorMessage, ERROR_MESSAGE_SIZE, format, args);
    if (n < 0) errorMessage[0] = '\0';
}

// Adds the file being read to the message, before the line feeds it may end in, unless the
// message names it already.
void AddErrorFile() {
    if (!errorFile[0] || std::strstr(errorMessage, errorFile)) return;
    const size_t length = LineLength(errorMessage);
    std::snprintf(errorMessage + length, ERROR_MESSAGE_SIZE - length, " while reading '%s'",
                  errorFile);
}

} // namespace

bool AppQuitPosted(int* code) {
    if (quitPosted && code) *code = quitCode;
    return quitPosted;
}

bool AppHalted() {
    return halted;
}

void ReportError() {
    // The buffer is always terminated, whatever a caller wrote into it.
    errorMessage[ERROR_MESSAGE_SIZE - 1] = '\0';
    AddErrorFile();
    halted = true;
    PostQuit(EXIT_FATAL);
    // Messages may quote bytes of a damaged file: they are shown escaped, without the line
    // feeds some messages end in.
    const size_t length = LineLength(errorMessage);
    // Static: the text may be long, and a report is made on the game's thread alone.
    static char shown[ERROR_TEXT_SHOWN_SIZE];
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

void ReportErrorV(const char* format, va_list args) {
    FormatErrorV(format, args);
    ReportError();
}

void ReportErrorf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportErrorV(format, args);
    va_end(args);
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

void SetErrorFile(const char* path) {
    std::snprintf(errorFile, sizeof errorFile, "%s", path ? path : "");
}

void ClearErrorFile() {
    errorFile[0] = '\0';
}

void Trace(const char* format, ...) {
    // Static: a line may be long, and the trace is written on the game's thread alone.
    static char line[TRACE_LINE_SIZE];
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

void ResetReport() {
    halted = false;
    quitPosted = false;
    quitCode = EXIT_NORMAL;
    errorShown = false;
    errorFile[0] = '\0';
    quitRequest = 0;
    errorMessage[0] = '\0';
}
