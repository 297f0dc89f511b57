// files.h - paths below the start directory, streams and whole-file loads into banks.
//
// Holds the base directory (the start directory as the system gives it, with a trailing '/'),
// the path prefix a game mode sets before it loads, and the full-path buffer of the latest
// FullPath. A full path may have up to PATH_SIZE - 1 characters, as long as any the system
// opens; a longer one is refused (FullPath gives an empty string and the open operations report
// the path). Only regular files are opened: a directory, a pipe or a device in their place is
// refused at once, never read or waited on.
// Depends on: the report (error report), banks.
#pragma once

#include <climits>
#include <cstdio>

// Room for a path and its NUL: the longest path the system opens.
constexpr int PATH_SIZE = PATH_MAX;

// What became of a file that LoadOptionalBank was asked for.
enum FileProblem {
    FILE_LOADED,       // the bank holds the whole file
    FILE_CANNOT_OPEN,  // missing, not allowed, or a path too long
    FILE_NOT_REGULAR,  // a directory, a pipe, a device, ...
    FILE_EMPTY,        // no bytes: nothing to load
    FILE_CANNOT_READ,  // a read failed, or too large for a bank
    FILE_TOO_LARGE,    // larger than the caller takes
    FILE_CANNOT_CLOSE, // the close failed
    FILE_NO_BANK,      // the bank could not be made (reported by AllocBank)
};

// Reads the base directory from the current directory.
void InitFiles();
// Nothing to release; the pair of InitFiles.
void CloseFiles();
// The current directory into dest (PATH_SIZE bytes); empty when unknown or too long.
void GetCurrentDir(char* dest);
// Sets the base directory directly (tests).
void SetBaseDir(const char* dir);
// The base directory in use; empty when it is unknown or too long to use.
const char* BaseDir();
// Stores the prefix; null stores an empty one.
void SetPathPrefix(const char* prefix);
// The name itself when its second character is ':', else base + prefix + name.
const char* FullPath(const char* name);
// The stream for the name's full path, or null after "OpenFile() - Couldn't open file '%s'\n"
// with the system's reason before the line feed ("...': No such file or directory\n", also
// for a path that is no regular file: "...': Is a directory\n").
FILE* OpenFile(const char* name, const char* mode);
void CloseFile(FILE* file);
// The full path a stream was opened with (for messages); "?" for an unknown stream.
const char* StreamName(FILE* file);
// The size in bytes the stream's file had when OpenFile opened it, learnt once at the open;
// -1 for an unknown stream.
long long StreamSize(FILE* file);
// The bytes between what ReadString and ReadBlock have taken from the stream and the end its
// file had at the open, kept without asking the system; -1 for an unknown stream (or a file
// that grew meanwhile).
long long StreamLeft(FILE* file);
// Copies bytes up to and including the next NUL, keeping at most size - 1 characters (dest is
// always NUL-terminated); stops also at the end of the file. Returns the number of bytes taken
// from the stream, which is strlen(dest) + 1 exactly when a whole NUL-ended string was read.
int ReadString(FILE* file, char* dest, int size);
// Reads n bytes; returns the number read.
int ReadBlock(FILE* file, void* dest, int n);
// A new bank holding the whole file, or null after a report (the system's reason follows the
// report's own text, as in OpenFile).
void* LoadBank(const char* name);
// LoadBank for a file the caller can do without: null and the problem, without a report, for a
// file that cannot be opened or read, is no regular file, is empty or is larger than maxSize
// bytes (refused before it is read); a bank that cannot be made is reported by AllocBank
// (FILE_NO_BANK). *problem is FILE_LOADED with a bank.
void* LoadOptionalBank(const char* name, long long maxSize, FileProblem* problem);
// Reads up to size bytes from the start of the name's file into dest, without a report, so
// that a caller can look at a file before it reads it whole: the number of bytes read, or -1
// when it is no regular file that can be opened and read.
int ReadFileHead(const char* name, void* dest, int size);
