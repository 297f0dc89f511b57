// screenfile_fuzz.cpp - fuzz target: the screen-file loader, then every shape of what loaded
// drawn in every way the games draw shapes.
//
// The input is a screen file. At each display depth (16 bits, then 15: the two pixel formats
// the game draws in) it is loaded as a new single screen (and prepared as an env's screens
// are: converted, bound to a surface, keyed) and, when it has the display's width, into the
// render zone of that depth. Every shape is then drawn with and without wrapping at places
// inside, across and outside the display, as an icon, and in a string of every byte; strings
// are measured. A file that is refused, while it is loaded or prepared, must be named by the
// report: one that is not stops the run as a fault would. Everything is closed again before
// the next input, the restore lists emptied.
// Depends on: the engine (screens, screen files, shapes, files), fuzz_support.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/services/display.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"
#include "fuzz/fuzz_support.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"

namespace {

constexpr int FUZZ_DEPTHS[] = {16, 15};
Screen* zones[2] = {}; // the render zone of each depth

void DrawEveryShape(Screen* zone, Screen* shapes) {
    static const int places[][2] = {{0, 0}, {320, 240}, {630, 470}, {-40, -40}, {700, 500}};
    for (int mode : {3, 1}) {
        SetBufferMode(zone, mode);
        for (int n = -1; n <= shapes->shapeCount; n++)
            for (const auto& p : places) {
                Shape(zone, shapes, p[0], p[1], n);
                ShapeWrapped(zone, shapes, p[0], p[1], n);
                Icon(zone, shapes, p[0], p[1], n);
                volatile int size = ShapeWidth(shapes, n) + ShapeHeight(shapes, n);
                (void)size;
            }
    }
    char text[256];
    for (int i = 0; i < 255; i++)
        text[i] = static_cast<char>(i + 1);
    text[255] = '\0';
    ShapeString(zone, shapes, -100, 100, text);
    volatile int width = ShapeStringWidth(shapes, text);
    (void)width;
}

// A report made meanwhile must name the file at path: the player is told which file is at fault.
void CheckReportNames(const std::string& path) {
    if (!AppHalted() || std::strstr(errorMessage, path.c_str())) return;
    std::fprintf(stderr, "fuzz_screenfile: a report that does not name the file: %s\n",
                 errorMessage);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpenFuzzServices();
    if (!zones[0]) {
        for (int i = 0; i < 2; i++) {
            displayDepth = FUZZ_DEPTHS[i];
            zones[i] = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        }
        SetFuzzBaseline();
    }
    BeginFuzzInput();
    if (!WriteFuzzFile("screen", data, size)) return 0;
    const std::string path = FullPath("screen");
    for (int i = 0; i < 2; i++) {
        displayDepth = FUZZ_DEPTHS[i];
        Screen* zone = zones[i];
        Screen* screen = LoadNewScreen("screen", SCREEN_SINGLE, 2);
        if (screen) PrepareScreen(screen);
        CheckReportNames(path);
        if (screen) {
            if (!AppHalted()) DrawEveryShape(zone, screen);
            CloseScreen(screen);
        }
        ClearFuzzHalt();
        const bool loaded = LoadScreenInto(zone, "screen") != nullptr;
        CheckReportNames(path);
        if (loaded) DrawEveryShape(zone, zone);
        // The zone keeps the shape table it was given; it goes with the input (EndFuzzInput
        // frees its bank).
        zone->shapeTable = nullptr;
        zone->shapeCount = 0;
        EndFuzzInput();
    }
    return 0;
}
