// fail.h - how the generator ends when it cannot go on: a message on standard error, exit code 1.
// The generator runs once in the build, so a failure ends it: make then stops with the message.
// Depends on: the C library.
#pragma once

// Prints "vorn-datagen: " and the printf-style message on standard error, and ends the
// generator with exit code 1.
[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char* format, ...);
