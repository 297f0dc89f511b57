// source_file.cpp - opening and closing the generator's C++ sources.
// Depends on: fail.h.
#include "datagen/program/source_file.h"

#include "datagen/kit/fail.h"

FILE* OpenSource(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) Fail("cannot write %s", path.c_str());
    return f;
}

void CloseSource(FILE* f, const std::string& path) {
    if (std::fclose(f) != 0) Fail("cannot write %s", path.c_str());
}
