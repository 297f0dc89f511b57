// names.h - the fixed-size name fields of the engine's records (banks, envs, samples, screens)
// and the one way a name is copied into them.
//
// Depends on: nothing but the C string functions.
#pragma once

#include <cstring>

// Copies name into a field of N bytes: cut to N - 1 bytes, the rest of the field zeroed, so a
// field always ends with a NUL and two copies of one name compare equal byte for byte.
template <int N> void CopyName(char (&field)[N], const char* name) {
    const size_t length = strnlen(name, N - 1);
    std::memcpy(field, name, length);
    std::memset(field + length, 0, N - length);
}
