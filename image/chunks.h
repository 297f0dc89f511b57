// chunks.h - the chunk-text container: "chunk=NAME size=N" lines ended by NUL, raw bodies,
// a header chunk of text first and "chunk=EOF" last.
//
// A chunk line is read into CHUNK_LINE_SIZE bytes, a name into CHUNK_NAME_SIZE; the name ends
// at the first space and "size=" counts only where it starts a word. The end line may lack its
// NUL when it is the last thing in the file. The reader never reads past its data or the
// file: a damaged file (truncated, a line without "chunk=" or "size=", an overlong line or
// name, a body cut short) is reported through ReportError with a message that names the file,
// and the read ends as at "EOF"; a size of 0 or below is reported by AllocBank.
// Depends on: the report (error report), banks, files, texts.
#pragma once

#include <cstdio>

struct Text;

constexpr int CHUNK_LINE_SIZE = 64;
constexpr int CHUNK_NAME_SIZE = 32;

struct ChunkRecord {
    char name[CHUNK_NAME_SIZE];
    void* bank; // the body in a bank named after the chunk; null at "EOF" or on damage
    int size;   // the body's size in bytes
};

// The next chunk; its name is "EOF" at the end line (and after damage, reported).
ChunkRecord ReadChunk(FILE* file);
// Reads the next chunk and makes a text "Header" of its body up to the first NUL; null after a
// report when there is none (the end line first, damage, or a body without a NUL).
Text* ReadHeader(FILE* file);
// The number right after the first occurrence of key in the header text; 0 when absent.
int GetHeaderInt(const Text* header, const char* key);

// String helpers; a "word" ends at the first character of code 32 or below.
void CopyWord(char* dest, const char* src, int destSize);
int StartsWith(const char* string, const char* prefix);
const char* FindString(const char* string, const char* find);
const char* SkipPast(const char* string, const char* find);
