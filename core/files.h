// files.h - paths below the start directory, streams and whole-file loads into banks.
//
// Holds the base directory (the start directory as the system gives it, with a trailing '/'),
// the path prefix a game mode sets before it loads, and the full-path buffer of the latest
// FullPath. Each is used only while it has at most PATH_FIELD_SIZE - 1 characters; a longer
// path is refused (FullPath gives an empty string and the open operations report the path).
// Depends on: the report (error report), banks.
#pragma once

#include <cstdio>

constexpr int PATH_FIELD_SIZE = 128;

// Reads the base directory from the current directory.
void InitFiles();
// Nothing to release; the pair of InitFiles.
void CloseFiles();
// The current directory into dest (PATH_FIELD_SIZE bytes); empty when unknown or too long.
void GetCurrentDir(char* dest);
// Sets the base directory directly (tests).
void SetBaseDir(const char* dir);
// The base directory in use; empty when it is unknown or too long to use.
const char* BaseDir();
// Stores the prefix; null stores an empty one.
void SetPathPrefix(const char* prefix);
// The name itself when its second character is ':', else base + prefix + name.
const char* FullPath(const char* name);
// The stream for the name's full path, or null after "OpenFile() - Couldn't open file '%s'\n".
FILE* OpenFile(const char* name, const char* mode);
void CloseFile(FILE* file);
// The full path a stream was opened with (for messages); "?" for an unknown stream.
const char* StreamName(FILE* file);
// Copies bytes up to and including the next NUL, keeping at most size - 1 characters (dest is
// always NUL-terminated); stops also at the end of the file. Returns the number of bytes taken
// from the stream, which is strlen(dest) + 1 exactly when a whole NUL-ended string was read.
int ReadString(FILE* file, char* dest, int size);
// Reads n bytes; returns the number read.
int ReadBlock(FILE* file, void* dest, int n);
// A new bank holding the whole file, or null after a report.
void* LoadBank(const char* name);
