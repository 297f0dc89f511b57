// keystreams.h - compact streams of the opaque pixels of sprite rectangles, for keyed copies.
//
// A keyed source surface (a sprite sheet, a font) is copied from in the same rectangles again
// and again: one per frame of a sprite or per glyph. For such a rectangle a stream holds, row by
// row, the rectangle's opaque runs with their pixels inline, so that a keyed copy reads one short
// block from front to back instead of rows of a wide sheet and a run table beside them.
//
// A stream is made the second time its rectangle is copied: a rectangle cut by a clip edge or
// split by a wrap changes from frame to frame and would only fill the buffer. The streams of a
// surface live in one buffer, taken when the first stream is made (KEY_STREAM_FIRST_WORDS) and
// doubled when full, up to a limit set by OpenKeyStreams (when the surface's runs are found)
// from what the surface holds: it allocates only while a mode's sprites are first drawn. Fixed
// capacities: KEY_STREAM_SLOTS streams, KEY_STREAM_SEEN rectangles remembered as copied once,
// and streams only for rectangles of up to KEY_STREAM_MAX_PIXELS pixels (larger copies gain
// little); when the buffer at its limit or the table is full, every stream is dropped and made
// again as its rectangle comes back. The rectangles copied once are remembered in sets of
// KEY_STREAM_SEEN_WAYS, newest first, so that rectangles copied in turn (the frames of a sprite,
// the glyphs of a text) that meet in one place do not push each other out before their second
// copy: only more than that many in one set can. CopyPixelRun, the run copy of the streams,
// serves the display's keyed copy from a sheet as well.
// Depends on nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int KEY_STREAM_SLOTS = 512;   // a power of two
constexpr int KEY_STREAM_SEEN = 1024;   // a power of two
constexpr int KEY_STREAM_SEEN_WAYS = 4; // rectangles a set remembers
constexpr int KEY_STREAM_MAX_PIXELS = 128 * 128;
constexpr size_t KEY_STREAM_FIRST_WORDS = 16384; // the first buffer of a surface, at most

struct KeyStreams {
    uint64_t* keys;    // KEY_STREAM_SLOTS rectangles (0: free), then KEY_STREAM_SEEN seen once
    uint32_t* offsets; // per slot, where its stream starts in words
    uint16_t* words;   // the streams, back to back (taken when the first stream is made)
    size_t capacity;   // words
    size_t wanted;     // words the buffer may grow to
    size_t used;
    int count; // slots taken
};

// Opens (or opens again) the streams of a surface of width x height pixels with this many opaque
// pixels in this many runs, and drops every stream made before. false when memory runs out
// (the streams are then closed).
bool OpenKeyStreams(KeyStreams* streams, size_t opaquePixels, size_t runs, int width, int height);
// Frees the buffer; the streams are empty afterwards.
void CloseKeyStreams(KeyStreams* streams);
// The stream of the rectangle (sx, sy, width, height) of a surface whose rows lie stride pixels
// apart, made now if the rectangle was copied once before; null when there is none (the caller
// copies by other means).
const uint16_t* FindKeyStream(KeyStreams* streams, const uint16_t* pixels, int stride, uint16_t key,
                              int sx, int sy, int width, int height);

// Copies a stream's opaque pixels to dest, whose rows lie destStride pixels apart. The stream
// is, per row: the number of runs, then per run the transparent pixels before it (counted from
// the end of the run before), its length and its pixels.
void CopyKeyStream(uint16_t* dest, size_t destStride, const uint16_t* stream, int height);

// Moves N bytes (a power of two from 4 to 64) through one vector register: the vector type
// keeps the compiler from staging the bytes on the stack, and the stream copy of
// keystreams.cpp, compiled for each register width, gets the widest moves the processor has.
template <int N> inline void MovePiece(char* d, const char* s) {
    typedef char Piece __attribute__((vector_size(N)));
    Piece v;
    std::memcpy(&v, s, N);
    std::memcpy(d, &v, N);
}

// Moves the first and the last N of `bytes` bytes (N <= bytes <= 2N), overlapping in the middle.
template <int N> inline void MoveEnds(char* d, const char* s, size_t bytes) {
    MovePiece<N>(d, s);
    MovePiece<N>(d + bytes - N, s + bytes - N);
}

// Copies n pixels between places that do not overlap (a run of a stream, or of a keyed copy
// from a sheet): up to 128 bytes as two pieces from both ends, each the largest power of two
// from 4 to 64 bytes that fits, without a loop or a call (a 64-byte piece is two 32-byte moves
// where registers are narrower); longer runs through memcpy.
inline void CopyPixelRun(uint16_t* d, const uint16_t* s, int n) {
    const size_t bytes = size_t(n) * 2;
    char* dc = reinterpret_cast<char*>(d);
    const char* sc = reinterpret_cast<const char*>(s);
    if (bytes > 128)
        std::memcpy(dc, sc, bytes);
    else if (bytes > 64)
        MoveEnds<64>(dc, sc, bytes);
    else if (bytes >= 32)
        MoveEnds<32>(dc, sc, bytes);
    else if (bytes >= 16)
        MoveEnds<16>(dc, sc, bytes);
    else if (bytes >= 8)
        MoveEnds<8>(dc, sc, bytes);
    else if (bytes >= 4)
        MoveEnds<4>(dc, sc, bytes);
    else if (bytes == 2)
        *d = *s;
}
