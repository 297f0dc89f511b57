// fail.cpp - the generator's one way to end on a failure.
// Depends on: fail.h, the C library (stderr, exit).
#include "datagen/kit/fail.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void Fail(const char* format, ...) {
    std::fputs("vorn-datagen: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::exit(1);
}
