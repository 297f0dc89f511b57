// names.h - the fixed-size name fields of the engine's records (banks, envs, samples, screens)
// and the one way a name is copied into them.
//
// Depends on: nothing but the C string functions.
#pragma once

#include <cstring>

// Copies name into a field of N bytes: cut to N - 1 bytes, the rest of the field zeroed, so a
// field always ends with a NUL and two copies of one name compare equal byte for byte.
template <int N> void CopyName(char (&field)[N], const char* name) {
    std::strncpy(field, name, N - 1);
    field[N - 1] = 0;
}
