// png_writer.h - writes a page of 16-bit pixels as a PNG file (vorn-headless's page captures).
//
// The picture is written as 8-bit RGB, each channel widened as the engine's image conversion
// does (the low bits stay zero). No error report here: the caller says what failed.
// Depends on: libpng.
#pragma once

#include <cstdint>

// Writes width x height pixels (rows width pixels apart; depth 16: 5-6-5, depth 15: 5-5-5) to
// path as an RGB PNG; false when the file cannot be written completely.
bool WritePagePng(const char* path, const uint16_t* pixels, int width, int height, int depth);
