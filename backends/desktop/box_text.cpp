// box_text.cpp - the error box's text in lines that fit a screen; see box_text.h.
//
// Owns no table: the lines are found in one pass over the text and written straight to the
// caller's buffer.
// Depends on: nothing but the C library.
#include "backends/desktop/box_text.h"

#include <cstring>

namespace {

// Where the line that starts at text + start ends (its length), for a text of length bytes.
size_t LineEnd(const char* text, size_t start, size_t length) {
    const size_t room = static_cast<size_t>(BOX_LINE_CHARS);
    for (size_t i = start; i < length && i < start + room; ++i)
        if (text[i] == '\n') return i - start;
    if (length - start <= room) return length - start;
    // The last '/' or space of the line's second half ends it, so that a path breaks between
    // its folders and words stay whole.
    for (size_t i = start + room; i > start + room / 2; --i)
        if (text[i - 1] == '/' || text[i - 1] == ' ') return i - start;
    return room;
}

// The number of lines of the text.
int CountLines(const char* text, size_t length) {
    int lines = 0;
    for (size_t at = 0; at < length; ++lines) {
        at += LineEnd(text, at, length);
        if (at < length && text[at] == '\n') ++at;
    }
    return lines;
}

// Appends n bytes of text and a line feed (when more lines follow) to out, cutting at its end.
void Put(char* out, size_t outSize, size_t* used, const char* text, size_t n, bool more) {
    if (*used + n >= outSize) n = outSize - 1 - *used;
    std::memcpy(out + *used, text, n);
    *used += n;
    if (more && *used + 1 < outSize) out[(*used)++] = '\n';
    out[*used] = '\0';
}

} // namespace

void WrapBoxText(const char* text, char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = '\0';
    if (!text) return;
    const size_t length = std::strlen(text);
    const int lines = CountLines(text, length);
    // Lines from skipFrom up to skipTo are left out, one gap line standing for them.
    const int skipFrom = lines > BOX_MAX_LINES ? BOX_HEAD_LINES : lines;
    const int skipTo = lines > BOX_MAX_LINES ? lines - (BOX_MAX_LINES - BOX_HEAD_LINES - 1) : lines;
    size_t used = 0;
    size_t at = 0;
    for (int line = 0; line < lines; ++line) {
        const size_t n = LineEnd(text, at, length);
        const bool more = line + 1 < lines;
        if (line < skipFrom || line >= skipTo)
            Put(out, outSize, &used, text + at, n, more);
        else if (line == skipFrom)
            Put(out, outSize, &used, BOX_GAP_LINE, std::strlen(BOX_GAP_LINE), true);
        at += n;
        if (at < length && text[at] == '\n') ++at;
    }
}
