// icons.cpp - the program's desktop icon: a party balloon-purple tile with a banana and stars,
// drawn with the shared cairo helpers in a 512 x 512 design space.
//
// Writes DIR/hicolor/NxN/apps/ICON_NAME.png for the ICON_SIZES pixel sizes and
// DIR/hicolor/scalable/apps/ICON_NAME.svg (cairo's SVG surface). Small sizes draw the same
// picture with thicker lines relative to their size, so that the outline stays visible.
// Depends on: paint.h (shapes and fills), cairo (PNG and SVG surfaces), std::filesystem.
#include "datagen/kit/art.h"
#include "datagen/kit/fail.h"
#include "datagen/kit/paint.h"
#include "datagen/program/icons.h"
#include "datagen/makers.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char* const ICON_NAME = "se.spelkalaset.spelkalaset";
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr double DESIGN = 512.0;

} // namespace

void DrawAppIcon(cairo_t* cr, double size) {
    double s = size / DESIGN;
    // Outlines may not get thinner than about one pixel.
    double line = std::max(10.0, 1.2 / s);
    cairo_save(cr);
    cairo_scale(cr, s, s);
    RoundRectPath(cr, 24, 24, 464, 464, 96);
    FillOutlined(cr, 0x9B5DE5, 0x5B2A9E, 24, 488, line);
    // Confetti stars behind the banana.
    StarPath(cr, 140, 130, 70, 30, 5, 0.2);
    FillOutlined(cr, 0xFFE66D, 0xF7B32B, 60, 200, line * 0.8);
    StarPath(cr, 390, 150, 48, 20, 5, -0.3);
    FillOutlined(cr, 0x7FF7D6, 0x2EC4B6, 100, 200, line * 0.8);
    cairo_restore(cr);
    // DrawBanana works in the current user space; its outline is fixed, so it is scaled too.
    cairo_save(cr);
    cairo_scale(cr, s, s);
    DrawBanana(cr, 70, 210, 380, 220, -0.25);
    cairo_restore(cr);
}

namespace {

void Check(cairo_status_t status, const std::string& path) {
    if (status != CAIRO_STATUS_SUCCESS)
        Fail("cannot write %s: %s", path.c_str(), cairo_status_to_string(status));
}

} // namespace

void MakeIcons(const std::string& dir) {
    for (int size : ICON_SIZES) {
        std::string folder =
            dir + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        MakeDir(folder);
        std::string path = folder + "/" + ICON_NAME + ".png";
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(surface);
        DrawAppIcon(cr, size);
        cairo_destroy(cr);
        Check(cairo_surface_write_to_png(surface, path.c_str()), path);
        cairo_surface_destroy(surface);
    }
    std::string folder = dir + "/hicolor/scalable/apps";
    MakeDir(folder);
    std::string path = folder + "/" + ICON_NAME + ".svg";
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), DESIGN, DESIGN);
    cairo_t* cr = cairo_create(surface);
    DrawAppIcon(cr, DESIGN);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    Check(cairo_surface_status(surface), path);
    cairo_surface_destroy(surface);
}
