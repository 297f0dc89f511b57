// source_file.h - the C++ sources the generator writes for the program to build in (the signs,
// the window's icon, the captions): opened for writing and closed, the generator ending with a
// message naming the file when either fails.
// Depends on: fail.h, the C library's streams.
#pragma once

#include <cstdio>
#include <string>

// The file at path, opened for writing (truncated).
FILE* OpenSource(const std::string& path);
// Closes it; a failed write ends the generator.
void CloseSource(FILE* f, const std::string& path);
