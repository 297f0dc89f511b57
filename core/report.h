// report.h - the error report, the halt, the quit request and the event trace.
//
// Owns the ERROR_MESSAGE_SIZE-byte error message buffer, the name of the file being read (up to
// ERROR_FILE_SIZE bytes), the quit request a game mode sets, the halted state, the posted quit
// (flag and exit code) that the program's loop takes to end the program, and the tick count that
// starts every trace line. An error report or a quit request halts the program at once: from
// then on no frame runs, nothing is flipped or mixed.
// Depends on: the platform (PlatMessageBox, PlatTrace).
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>

// The longest message text without the path it may name.
constexpr int ERROR_TEXT_SIZE = 256;
// The longest path a message names: any path the system opens.
constexpr int ERROR_FILE_SIZE = PATH_MAX;
// Room for the words that name the file being read (SetErrorFile).
constexpr int ERROR_FILE_WORDS_SIZE = 32;
// The error message buffer: a message's text and one path, whole.
constexpr int ERROR_MESSAGE_SIZE = ERROR_TEXT_SIZE + ERROR_FILE_SIZE + ERROR_FILE_WORDS_SIZE;
// EscapeText writes a byte outside printable ASCII as this many characters ("\xNN").
constexpr int ESCAPED_BYTE_SIZE = 4;
// Room for the error message as shown: every byte may become an escape.
constexpr int ERROR_TEXT_SHOWN_SIZE = ERROR_MESSAGE_SIZE * ESCAPED_BYTE_SIZE;

// Exit codes: a normal quit ends with 0, a fatal error report with 1.
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_FATAL = 1;

extern char errorMessage[ERROR_MESSAGE_SIZE];
extern int quitRequest;     // set to 1 by a game mode to end the program
extern int systemTickCount; // SystemTick calls so far; 0 during start-up

// True from the moment ReportError or RequestQuit ran: nothing more may be drawn or played.
bool AppHalted();

// The fatal error report: the text in errorMessage goes to a message box titled "Error" (and
// stderr); the program then ends with exit code 1.
void ReportError();

// Formats one message into errorMessage (cut to fit, never overrun) and calls ReportError.
void ReportErrorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// ReportErrorf with the arguments as a va_list, for report helpers of their own.
void ReportErrorV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// Copies length bytes of text into out (outSize bytes, always terminated) with every byte
// outside printable ASCII written as \xNN, so that garbled file contents quoted in a message
// reach a terminal or a trace as plain text; a text too long is cut before an escape.
void EscapeText(const char* text, size_t length, char* out, size_t outSize);

// Names the file being read until ClearErrorFile: a report made meanwhile whose message does not
// name that file already gets " while reading '<path>'" added, so that a failure deep in a
// reader (a bank, a table, memory) still says which file is at fault. The path is copied.
void SetErrorFile(const char* path);
// Ends what SetErrorFile began.
void ClearErrorFile();

// Formats one message into errorMessage without reporting it.
void FormatError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program normally (exit code 0).
void RequestQuit();

// Clears the halted state, the posted quit, the quit request, the error message and the file
// being read (tests, through ResetAppState).
void ResetReport();

// Writes one trace line "F text" (F = systemTickCount) through the platform.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
