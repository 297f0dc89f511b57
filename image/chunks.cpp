// chunks.cpp - the chunk-text reader.
#include "image/chunks.h"

ChunkRecord ReadChunk(FILE*) {
    return ChunkRecord{};
}
Text* ReadHeader(FILE*) {
    return nullptr;
}
int GetHeaderInt(const Text*, const char*) {
    return 0;
}
void CopyWord(char* dest, const char*, int) {
    dest[0] = 0;
}
int StartsWith(const char*, const char*) {
    return 0;
}
const char* FindString(const char*, const char*) {
    return nullptr;
}
const char* SkipPast(const char*, const char*) {
    return nullptr;
}
