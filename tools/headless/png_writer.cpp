// png_writer.cpp - a page of 16-bit pixels as an 8-bit RGB PNG file, through libpng.
//
// One row of RGB bytes at a time; libpng's errors come back through its jump buffer.
// Depends on: image/pixelwords.h (the engine's widening of a pixel word), libpng, the C library's
// streams.
#include "tools/headless/png_writer.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <png.h>

#include "image/pixelwords.h"

bool WritePagePng(const char* path, const uint16_t* pixels, int width, int height, int depth) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The row is made before the jump point, so that a jump back never skips its destructor.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const PixelRgb c = depth == 15 ? Word15ToRgb(src[x]) : Word16ToRgb(src[x]);
            uint8_t* p = &row[static_cast<size_t>(x) * 3];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
