// Pixel depth conversion: every converting pair, untouched destinations, the palette report.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/program/app.h"
#include "core/report.h"
#include "image/pixels.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Word(unsigned v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// Palette index 1 holds entry; all others are black.
std::vector<uint8_t> PaletteWith(uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> palette(PALETTE_SIZE, 0);
    palette[3] = r;
    palette[4] = g;
    palette[5] = b;
    return palette;
}

TEST(Pixels, ConvertsOnePixelByTheTable) {
    struct Case {
        int from, to;
        Bytes src;
        Bytes entry; // palette entry of index 1 for depth-8 sources
        Bytes expected;
    } cases[] = {
        {8, 16, {1}, {255, 255, 255}, Word(0xFFFF)},
        {8, 16, {1}, {8, 4, 8}, Word(0x0821)},
        {8, 16, {1}, {0xFF, 0, 0}, Word(0xF800)},
        {8, 15, {1}, {8, 4, 8}, Word(0x0401)},
        {8, 15, {1}, {0, 0xFF, 0}, Word(0x03E0)},
        {8, 24, {1}, {1, 2, 3}, {1, 2, 3}},
        {8, 32, {1}, {1, 2, 3}, {1, 2, 3, 0}},
        {16, 15, Word(0xFFFF), {}, Word(0x7FFF)},
        {16, 15, Word(0x07E0), {}, Word(0x03E0)},
        {16, 15, Word(0xF81F), {}, Word(0x7C1F)},
        {15, 16, Word(0x7FFF), {}, Word(0xFFDF)},
        {15, 16, Word(0x7C00), {}, Word(0xF800)},
        {15, 16, Word(0x001F), {}, Word(0x001F)},
        {16, 24, Word(0xFFFF), {}, {0xF8, 0xFC, 0xF8}},
        {16, 24, Word(0xF800), {}, {0xF8, 0, 0}},
        {16, 32, Word(0x001F), {}, {0, 0, 0xF8, 0}},
        {15, 24, Word(0x7C00), {}, {0xF8, 0, 0}},
        {15, 24, Word(0x03E0), {}, {0, 0xF8, 0}},
        {15, 32, Word(0x001F), {}, {0, 0, 0xF8, 0}},
        {24, 16, {0xFF, 0, 0}, {}, Word(0xF800)},
        {24, 16, {0x07, 0x03, 0x07}, {}, Word(0x0000)}, // cut, never rounded
        {24, 15, {0, 0, 0xFF}, {}, Word(0x001F)},
        {24, 15, {0x0F, 0x0F, 0x0F}, {}, Word(0x0421)},
        {24, 32, {1, 2, 3}, {}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        ResetAppState();
        std::vector<uint8_t> palette = c.entry.empty()
                                           ? std::vector<uint8_t>()
                                           : PaletteWith(c.entry[0], c.entry[1], c.entry[2]);
        Bytes dest(c.expected.size() + 2, 0xEE); // two guard bytes
        CopyImage(dest.data(), c.to, c.src.data(), c.from, 1, 1,
                  palette.empty() ? nullptr : palette.data());
        Bytes got(dest.begin(), dest.begin() + c.expected.size());
        EXPECT_EQ(got, c.expected) << c.from << " -> " << c.to;
        EXPECT_EQ(dest[c.expected.size()], 0xEE) << c.from << " -> " << c.to;
        EXPECT_FALSE(AppHalted());
    }
}

TEST(Pixels, ConvertsEveryPixelOfTheImage) {
    // 3 x 2 pixels of 24 bits: every pixel lands in its place, nothing beyond.
    Bytes src = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x80, 0x80, 0x80};
    Bytes dest(6 * 2 + 2, 0xEE);
    CopyImage(dest.data(), 16, src.data(), 24, 3, 2, nullptr);
    Bytes expected;
    for (unsigned v : {0xF800u, 0x07E0u, 0x001Fu, 0xFFFFu, 0x0000u, 0x8410u})
        for (uint8_t b : Word(v))
            expected.push_back(b);
    expected.push_back(0xEE);
    expected.push_back(0xEE);
    EXPECT_EQ(dest, expected);
}

TEST(Pixels, EqualDepthsCopyBytesUnchanged) {
    for (int depth : {8, 15, 16, 24, 32}) {
        Bytes src(4 * 3 * BytesPerPixel(depth));
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = static_cast<uint8_t>(i * 13 + 1);
        Bytes dest(src.size() + 1, 0xEE);
        CopyImage(dest.data(), depth, src.data(), depth, 4, 3, nullptr);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), dest.begin())) << depth;
        EXPECT_EQ(dest.back(), 0xEE);
    }
    EXPECT_FALSE(AppHalted()); // 8 -> 8 needs no palette
}

TEST(Pixels, UnsupportedPairsWriteNothing) {
    struct Case {
        int from, to;
    } cases[] = {{16, 8}, {24, 8}, {15, 8}, {32, 16}, {32, 24}, {16, 12}, {12, 16}};
    std::vector<uint8_t> palette = PaletteWith(1, 2, 3);
    for (const Case& c : cases) {
        ResetAppState();
        Bytes src(16, 0x5A), dest(16, 0xEE);
        CopyImage(dest.data(), c.to, src.data(), c.from, 2, 2, palette.data());
        EXPECT_EQ(dest, Bytes(16, 0xEE)) << c.from << " -> " << c.to;
        EXPECT_FALSE(AppHalted());
    }
}

TEST(Pixels, DepthEightWithoutPaletteIsReported) {
    ResetAppState();
    Bytes src = {1, 2}, dest(4, 0xEE);
    CopyImage(dest.data(), 16, src.data(), 8, 2, 1, nullptr);
    EXPECT_EQ(dest, Bytes(4, 0xEE));
    EXPECT_STREQ(errorMessage, "CopyImage() - 8bit picture contains no palette");
    EXPECT_TRUE(AppHalted());
    ResetAppState();
}

} // namespace
