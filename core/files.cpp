// files.cpp - the file service: paths, streams and whole-file loads.
#include "core/files.h"

void InitFiles() {}
void CloseFiles() {}
void GetCurrentDir(char* dest) {
    dest[0] = 0;
}
void SetBaseDir(const char*) {}
const char* BaseDir() {
    return "";
}
void SetPathPrefix(const char*) {}
const char* FullPath(const char*) {
    return "";
}
FILE* OpenFile(const char*, const char*) {
    return nullptr;
}
void CloseFile(FILE*) {}
const char* StreamName(FILE*) {
    return "?";
}
int ReadString(FILE*, char*, int) {
    return 0;
}
int ReadBlock(FILE*, void*, int) {
    return 0;
}
void* LoadBank(const char*) {
    return nullptr;
}
