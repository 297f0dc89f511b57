// generated_screens.h - the data tests' fixture for the screen files of the generated data
// tree (build/data): the display services opened at depth 16, a screen file loaded as the
// games load it, and its pixels, key and drawn shapes.
// Depends on: the test engine (support/engine.h), the screen-file loader (gfx/screenfile.h),
// the file service's path prefix (core/files.h), the error report (core/report.h), GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/files.h"
#include "core/report.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "support/engine.h"

// A test of the generated screen files, with the display services open at depth 16.
class GeneratedData : public ::testing::Test {
  protected:
    void SetUp() override { OpenDisplayServices(16, VORN_BUILD_DIR "/"); }
    void TearDown() override { CloseDisplayServices(); }

    // Loads data/<mode>/gfx<depth>/<name> as a new single screen, as the games do.
    Screen* Load(const std::string& mode, int depth, const char* name) {
        std::string prefix = "data/" + mode + "/gfx" + std::to_string(depth) + "/";
        SetPathPrefix(prefix.c_str());
        Screen* s = LoadNewScreen(name, SCREEN_SINGLE, PREPARE_DISPLAY);
        EXPECT_NE(s, nullptr) << prefix << name << ": " << errorMessage;
        EXPECT_FALSE(AppHalted()) << prefix << name << ": " << errorMessage;
        return s;
    }

    static uint16_t Pixel(const Screen* s, int x, int y) {
        return static_cast<const uint16_t*>(s->bufferA)[y * s->width + x];
    }
    static uint16_t Key(const Screen* s) { return Pixel(s, 0, 0); }
    // Whether the pixel at (fx, fy) of shape n's frame is drawn (inside the rectangle, not key).
    static bool Drawn(const Screen* s, int n, int fx, int fy) {
        const ShapeRecord& r = s->shapeTable[n];
        int x = fx - r.offsetX, y = fy - r.offsetY;
        if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
        return Pixel(s, r.x + x, r.y + y) != Key(s);
    }
};

// The 8-bit red, green and blue of a 5-6-5 pixel.
struct Rgb8 {
    double r, g, b;
};
inline Rgb8 ToRgb8(uint16_t p) {
    return {((p >> 11) & 31) * 255.0 / 31, ((p >> 5) & 63) * 255.0 / 63, (p & 31) * 255.0 / 31};
}
