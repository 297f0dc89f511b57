// pixels.cpp - conversion of packed images between the pixel depths 8, 15, 16, 24 and 32.
//
// Owns no table. Components are cut when narrowed and padded with zero bits when widened,
// never rounded. 15- and 16-bit words are stored least significant byte first.
// Depends on: pixelwords.h (one colour to and from a word), the report (error report).
#include "image/pixels.h"

#include <cstring>

#include "core/report.h"
#include "image/pixelwords.h"

namespace {

unsigned Word(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

void PutWord(uint8_t* p, unsigned v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The colour of one source pixel of depth 8, 15, 16 or 24.
PixelRgb ReadColour(const uint8_t* p, int depth, const uint8_t* palette) {
    switch (depth) {
    case 8:
        return {palette[p[0] * 3], palette[p[0] * 3 + 1], palette[p[0] * 3 + 2]};
    case 15:
        return Word15ToRgb(Word(p));
    case 16:
        return Word16ToRgb(Word(p));
    default:
        return {p[0], p[1], p[2]};
    }
}

bool Known(int depth) {
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

} // namespace

// Equal depths copy the bytes; other pairs convert pixel by pixel. Conversions to depth 8, from
// depth 32 or between unknown depths write nothing.
void CopyImage(void* dest, int destDepth, const void* src, int srcDepth, int width, int height,
               const uint8_t* palette) {
    if (!dest || !src || width <= 0 || height <= 0) return;
    long count = static_cast<long>(width) * height;
    if (destDepth == srcDepth) {
        if (BytesPerPixel(srcDepth) > 0) std::memcpy(dest, src, count * BytesPerPixel(srcDepth));
        return;
    }
    if (srcDepth == 8 && !palette) {
        ReportErrorf("CopyImage() - 8bit picture contains no palette");
        return;
    }
    if (srcDepth == 32 || destDepth == 8 || !Known(srcDepth) || !Known(destDepth)) return;
    const uint8_t* in = static_cast<const uint8_t*>(src);
    uint8_t* out = static_cast<uint8_t*>(dest);
    int inBytes = BytesPerPixel(srcDepth), outBytes = BytesPerPixel(destDepth);
    for (long i = 0; i < count; ++i, in += inBytes, out += outBytes) {
        // The two 16-bit depths convert into each other directly on the word.
        if (srcDepth == 15 && destDepth == 16) {
            unsigned v = Word(in);
            PutWord(out, ((v << 1) & 0xFFC0) + (v & 0x1F));
            continue;
        }
        if (srcDepth == 16 && destDepth == 15) {
            unsigned v = Word(in);
            PutWord(out, ((v >> 1) & 0xFFE0) + (v & 0x1F));
            continue;
        }
        PixelRgb c = ReadColour(in, srcDepth, palette);
        switch (destDepth) {
        case 15:
            PutWord(out, RgbToWord15(c));
            break;
        case 16:
            PutWord(out, RgbToWord16(c));
            break;
        case 24:
            out[0] = static_cast<uint8_t>(c.r);
            out[1] = static_cast<uint8_t>(c.g);
            out[2] = static_cast<uint8_t>(c.b);
            break;
        case 32:
            // A 24-bit source is stored as the number (R << 16) + (G << 8) + B; the others
            // as the bytes R, G, B.
            if (srcDepth == 24) {
                out[0] = static_cast<uint8_t>(c.b);
                out[2] = static_cast<uint8_t>(c.r);
            } else {
                out[0] = static_cast<uint8_t>(c.r);
                out[2] = static_cast<uint8_t>(c.b);
            }
            out[1] = static_cast<uint8_t>(c.g);
            out[3] = 0;
            break;
        }
    }
}
