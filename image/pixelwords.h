// pixelwords.h - one colour packed into the 15-bit (5-5-5) and 16-bit (5-6-5) pixel words and
// unpacked again: components are cut when narrowed and padded with zero bits when widened,
// never rounded; a pixel word of 1 to 4 bytes read from and written to memory (low byte first).
// Header only and free of any other service, so that the data generator writes its pictures with
// the very conversion the engine loads them with. Depends on nothing.
#pragma once

#include <cstdint>

// One colour's components, 0..255 each.
struct PixelRgb {
    unsigned r, g, b;
};

// The 15-bit word of a colour: 0RRRRRGG GGGBBBBB.
constexpr unsigned RgbToWord15(PixelRgb c) {
    return ((c.r & 0xF8) << 7) + ((c.g & 0xF8) << 2) + (c.b >> 3);
}
// The 16-bit word of a colour: RRRRRGGG GGGBBBBB.
constexpr unsigned RgbToWord16(PixelRgb c) {
    return ((c.r & 0xF8) << 8) + ((c.g & 0xFC) << 3) + (c.b >> 3);
}
// The colour of a 15-bit word, low bits zero.
constexpr PixelRgb Word15ToRgb(unsigned v) {
    return {(v >> 7) & 0xF8, (v >> 2) & 0xF8, (v & 0x1F) << 3};
}
// The colour of a 16-bit word, low bits zero.
constexpr PixelRgb Word16ToRgb(unsigned v) {
    return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v & 0x1F) << 3};
}

// The pixel word of `bytes` bytes at p, low byte first (bytes beyond the fourth are ignored).
inline uint32_t ReadPixelWord(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes && i < 4; i++)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}
// Writes the pixel word v as `bytes` bytes at p, low byte first (bytes beyond the fourth zero).
inline void WritePixelWord(uint8_t* p, int bytes, uint32_t v) {
    for (int i = 0; i < bytes; i++)
        p[i] = i < 4 ? uint8_t(v >> (8 * i)) : uint8_t{0};
}
