// keystreams.cpp - the streams of opaque pixels of sprite rectangles (see keystreams.h).
//
// Per surface, one allocation holds the rectangle table (open addressing, linear probing, keys
// packed from the rectangle) and the seen-once table (sets of a few entries, newest first), and
// one the stream words. Nothing here allocates but OpenKeyStreams and the first stream made after
// it asked for more room than the buffer has.
// Depends on nothing.
#include "app/services/keystreams.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Copies compiled for particular processors (GCC on x86-64), not in the sanitizer builds: their
// run-time is not ready when the loader picks a copy.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) &&                             \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define KEY_STREAM_PER_PROCESSOR 1
#include <immintrin.h>
#endif

namespace {

// The key of a rectangle, never 0 (width and height are at least 1); 0 when a coordinate does
// not fit 16 bits and the rectangle gets no stream.
uint64_t RectKey(int sx, int sy, int width, int height) {
    if (sx < 0 || sy < 0 || width <= 0 || height <= 0 || sx > 0xFFFF || sy > 0xFFFF ||
        width > 0xFFFF || height > 0xFFFF)
        return 0;
    return static_cast<uint64_t>(sx) | static_cast<uint64_t>(sy) << 16 |
           static_cast<uint64_t>(width) << 32 | static_cast<uint64_t>(height) << 48;
}

uint64_t Hash(uint64_t key) {
    return key * 0x9E3779B97F4A7C15ull;
}

// Whether the rectangle was copied before; if not, it is remembered as the newest of its set
// (the oldest one there is forgotten).
bool SeenBefore(KeyStreams* s, uint64_t hash, uint64_t rect) {
    constexpr size_t SETS = KEY_STREAM_SEEN / KEY_STREAM_SEEN_WAYS;
    uint64_t* set =
        s->keys + KEY_STREAM_SLOTS + (size_t(hash >> 40) & (SETS - 1)) * KEY_STREAM_SEEN_WAYS;
    for (int i = 0; i < KEY_STREAM_SEEN_WAYS; i++)
        if (set[i] == rect) return true;
    std::memmove(set + 1, set, sizeof(uint64_t) * (KEY_STREAM_SEEN_WAYS - 1));
    set[0] = rect;
    return false;
}

void DropAll(KeyStreams* s) {
    std::fill(s->keys, s->keys + KEY_STREAM_SLOTS, 0);
    s->used = 0;
    s->count = 0;
}

// The words the stream of this rectangle needs.
size_t StreamWords(const uint16_t* pixels, int stride, uint16_t key, int sx, int sy, int width,
                   int height) {
    size_t words = 0;
    for (int y = 0; y < height; y++) {
        const uint16_t* row = pixels + size_t(sy + y) * size_t(stride) + sx;
        words++;
        bool inRun = false;
        for (int x = 0; x < width; x++) {
            const bool opaque = row[x] != key;
            if (opaque) words += inRun ? 1 : 3;
            inRun = opaque;
        }
    }
    return words;
}

// Writes the stream of the rectangle at out.
void WriteStream(uint16_t* out, const uint16_t* pixels, int stride, uint16_t key, int sx, int sy,
                 int width, int height) {
    for (int y = 0; y < height; y++) {
        const uint16_t* row = pixels + size_t(sy + y) * size_t(stride) + sx;
        uint16_t* runs = out++;
        *runs = 0;
        int x = 0, end = 0; // end: where the run before ended
        while (x < width) {
            while (x < width && row[x] == key)
                x++;
            if (x >= width) break;
            const int start = x;
            while (x < width && row[x] != key)
                x++;
            *out++ = static_cast<uint16_t>(start - end);
            *out++ = static_cast<uint16_t>(x - start);
            std::copy(row + start, row + x, out);
            out += x - start;
            end = x;
            ++*runs;
        }
    }
}

// The copy for processors with 64-byte registers and byte-masked moves: each run moves as
// masked 32-pixel pieces, so that every length takes the same path without a branch on it.
#ifdef KEY_STREAM_PER_PROCESSOR
__attribute__((target("avx512f,avx512bw"))) void
CopyKeyStreamMasked(uint16_t* dest, size_t destStride, const uint16_t* stream, int height) {
    for (int row = 0; row < height; row++, dest += destStride) {
        int runs = *stream++;
        uint16_t* d = dest;
        while (runs-- > 0) {
            d += stream[0];
            int n = stream[1];
            const uint16_t* p = stream + 2;
            stream += 2 + n;
            for (; n > 32; n -= 32, d += 32, p += 32)
                _mm512_storeu_si512(d, _mm512_loadu_si512(p));
            const __mmask32 mask = n == 32 ? ~0u : (1u << n) - 1;
            _mm512_mask_storeu_epi16(d, mask, _mm512_maskz_loadu_epi16(mask, p));
            d += n;
        }
    }
}
#endif

// Compiled twice, for 32-byte and 16-byte registers; the loader picks the one the processor has
// (processors with byte-masked 64-byte moves take the masked copy above).
#ifdef KEY_STREAM_PER_PROCESSOR
__attribute__((target_clones("avx2", "default")))
#endif
void CopyKeyStreamPieces(uint16_t* dest, size_t destStride, const uint16_t* stream, int height) {
    for (int row = 0; row < height; row++, dest += destStride) {
        int runs = *stream++;
        uint16_t* d = dest;
        while (runs-- > 0) {
            d += stream[0];
            const int length = stream[1];
            CopyPixelRun(d, stream + 2, length);
            d += length;
            stream += 2 + length;
        }
    }
}

} // namespace

void CopyKeyStream(uint16_t* dest, size_t destStride, const uint16_t* stream, int height) {
#ifdef KEY_STREAM_PER_PROCESSOR
    static const bool masked = __builtin_cpu_supports("avx512bw");
    if (masked) {
        CopyKeyStreamMasked(dest, destStride, stream, height);
        return;
    }
#endif
    CopyKeyStreamPieces(dest, destStride, stream, height);
}

bool OpenKeyStreams(KeyStreams* s, size_t opaquePixels, size_t runs, int width, int height) {
    if (!s->keys) {
        const size_t tableBytes = sizeof(uint64_t) * (KEY_STREAM_SLOTS + KEY_STREAM_SEEN) +
                                  sizeof(uint32_t) * KEY_STREAM_SLOTS;
        s->keys = static_cast<uint64_t*>(std::malloc(tableBytes));
        if (!s->keys) return false;
        s->offsets = reinterpret_cast<uint32_t*>(s->keys + KEY_STREAM_SLOTS + KEY_STREAM_SEEN);
    }
    // At most room for streams of rectangles that tile the surface: their pixels, two words per
    // run (a run cut by a rectangle's edge counts twice), one word per row of each rectangle (for
    // rectangles of 16 columns or more side by side), and some to spare. The buffer itself is
    // taken when the first stream is made and grows with the streams made, so that a surface
    // whose rectangles are never copied twice never gets one and the others only hold what
    // their sprites need (the memory a mode's load reuses stays free).
    const size_t rowWords = size_t(height) * (size_t(width) / 16 + 1);
    s->wanted = opaquePixels + 4 * runs + rowWords + 1024;
    DropAll(s);
    std::fill(s->keys + KEY_STREAM_SLOTS, s->keys + KEY_STREAM_SLOTS + KEY_STREAM_SEEN, 0);
    return true;
}

void CloseKeyStreams(KeyStreams* s) {
    std::free(s->keys);
    std::free(s->words);
    *s = KeyStreams{};
}

const uint16_t* FindKeyStream(KeyStreams* s, const uint16_t* pixels, int stride, uint16_t key,
                              int sx, int sy, int width, int height) {
    if (!s->keys) return nullptr;
    const uint64_t rect = RectKey(sx, sy, width, height);
    if (rect == 0) return nullptr;
    const uint64_t hash = Hash(rect);
    size_t slot = size_t(hash >> 32) & (KEY_STREAM_SLOTS - 1);
    while (s->keys[slot] != 0) {
        if (s->keys[slot] == rect) return s->words + s->offsets[slot];
        slot = (slot + 1) & (KEY_STREAM_SLOTS - 1);
    }
    // Not made yet: only a rectangle copied before gets a stream.
    if (int64_t(width) * height > KEY_STREAM_MAX_PIXELS) return nullptr;
    if (!SeenBefore(s, hash, rect)) return nullptr;
    const size_t words = StreamWords(pixels, stride, key, sx, sy, width, height);
    if (words > s->wanted) return nullptr;
    if (s->used + words > s->capacity) {
        // The buffer grows, doubling, up to the room wanted; once that is full, it starts over.
        const size_t grown = std::min(
            s->wanted, std::max({s->capacity * 2, s->used + words, KEY_STREAM_FIRST_WORDS}));
        if (grown >= s->used + words) {
            void* more = std::realloc(s->words, sizeof(uint16_t) * grown);
            if (more) {
                s->words = static_cast<uint16_t*>(more);
                s->capacity = grown;
            }
        }
        if (s->used + words > s->capacity) DropAll(s);
        if (words > s->capacity) return nullptr;
    }
    // The table is kept at most three quarters full, so that probes stay short.
    if (s->count >= KEY_STREAM_SLOTS * 3 / 4) DropAll(s);
    if (s->count == 0) {
        slot = size_t(hash >> 32) & (KEY_STREAM_SLOTS - 1);
    }
    s->keys[slot] = rect;
    s->offsets[slot] = static_cast<uint32_t>(s->used);
    s->count++;
    uint16_t* out = s->words + s->used;
    WriteStream(out, pixels, stride, key, sx, sy, width, height);
    s->used += words;
    return out;
}
