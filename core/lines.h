// lines.h - the one way a message is cut before the line feeds it may end in, so that it
// shows as one line (on stderr, in a message box, in the trace).
//
// Depends on: nothing but the C string functions.
#pragma once

#include <cstddef>
#include <cstring>

// The length of text without the line feeds and carriage returns at its end.
inline size_t LineLength(const char* text) {
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        --length;
    return length;
}
