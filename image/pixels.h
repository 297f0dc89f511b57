// pixels.h - the five pixel depths and conversion between them.
//
// Depths 8 (palette index), 15 (5-5-5), 16 (5-6-5), 24 (R, G, B bytes) and 32 (only a
// destination). Images are rows without padding; a palette is 256 x 3 bytes.
// Depends on: the report (error report).
#pragma once

#include <cstdint>

constexpr int PALETTE_SIZE = 768;

inline int BytesPerPixel(int depth) {
    return (depth + 7) / 8;
}

// Writes width * height pixels converted from the source depth into the destination.
void CopyImage(void* dest, int destDepth, const void* src, int srcDepth, int width, int height,
               const uint8_t* palette);
