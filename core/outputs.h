// outputs.h - flushing and closing the files the programs write (traces, recordings, audio),
// with every write checked.
//
// A stream keeps a failed write to itself (its error flag, a full buffer that cannot go out);
// CloseOutput looks at all of it, so that an output cut short by a full disk is never taken
// for a complete one. Owns no table. Depends on: the C library's streams.
#pragma once

#include <cstddef>
#include <cstdio>

// Hands what a written stream holds in its buffer to its file. 0 when that succeeded (also
// when there was nothing to hand over), else the error number (EIO when the system gave none).
int FlushOutput(FILE* stream);

// Flushes and closes a stream that was written. 0 when every write, the flush and the close
// succeeded; otherwise the error number of the failure (EIO when the system gave none).
int CloseOutput(FILE* stream);

// The message for a failed output: "<program>: couldn't write <what> '<path>': <reason>",
// written to standard error.
void ReportOutputFailure(const char* program, const char* what, const char* path, int error);
