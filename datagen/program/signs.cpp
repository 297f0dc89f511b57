// signs.cpp - the program's signs over the picture (the pause sign, the volume sign) and the
// window's icon, written as C++ sources that the program and the game's window build in.
//
// signs.inc: PAUSE_SIGN (the word "Paus" under two pause bars on a rounded plate), and the
// volume sign in three pictures of one size: the speaker with VOLUME_STEPS unlit bars, the same
// with every bar lit, and the speaker crossed out (muted); VOLUME_BAR_ENDS[k] is the column
// left of which the lit picture shows level k. window_icon.inc: the desktop icon at
// WINDOW_ICON_SIZE pixels. Pixels are 0xAARRGGBB with straight (not premultiplied) alpha.
// Depends on: paint.h (shapes, fills, text), art.h (MakeDir), icons.h (the icon), source_file.h,
// cairo.
#include "datagen/kit/art.h"
#include "datagen/kit/paint.h"
#include "datagen/program/icons.h"
#include "datagen/makers.h"
#include "datagen/program/source_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int PAUSE_WIDTH = 240, PAUSE_HEIGHT = 120;
constexpr int VOLUME_WIDTH = 200, VOLUME_HEIGHT = 56;
constexpr int VOLUME_STEPS = 10;
constexpr int BAR_LEFT = 66, BAR_WIDTH = 8, BAR_PITCH = 12;
constexpr int WINDOW_ICON_SIZE = 64;

// The plate under every sign: a dark rounded panel with a light rim.
void Plate(cairo_t* cr, double w, double h) {
    RoundRectPath(cr, 3, 3, w - 6, h - 6, 16);
    FillOutlined(cr, 0x4A2C7A, 0x2B1D3A, 3, h - 3, 4);
}

void DrawPause(cairo_t* cr) {
    Plate(cr, PAUSE_WIDTH, PAUSE_HEIGHT);
    for (double x : {98.0, 126.0}) {
        RoundRectPath(cr, x, 14, 16, 34, 4);
        FillOutlined(cr, 0xFFE66D, 0xF7B32B, 14, 48, 3);
    }
    OutlinedGradientText(cr, "Paus", "Quicksand", 44, PAUSE_WIDTH / 2.0, 82, 0xFFFFFF, 0xFFE66D,
                         INK, 3);
}

enum VolumeLook { UNLIT, LIT, MUTED };

void DrawVolume(cairo_t* cr, VolumeLook look) {
    Plate(cr, VOLUME_WIDTH, VOLUME_HEIGHT);
    // The speaker: a box and a cone.
    cairo_new_path(cr);
    cairo_move_to(cr, 16, 22);
    cairo_line_to(cr, 26, 22);
    cairo_line_to(cr, 40, 11);
    cairo_line_to(cr, 40, 45);
    cairo_line_to(cr, 26, 34);
    cairo_line_to(cr, 16, 34);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFFFFFF, 0xC9B8E8, 11, 45, 3);
    if (look == MUTED) {
        SetColour(cr, 0xE63946);
        cairo_set_line_width(cr, 5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 46, 16);
        cairo_line_to(cr, 60, 40);
        cairo_move_to(cr, 60, 16);
        cairo_line_to(cr, 46, 40);
        cairo_stroke(cr);
    }
    for (int i = 0; i < VOLUME_STEPS; i++) {
        double h = 8 + 3.0 * i;
        double x = BAR_LEFT + BAR_PITCH * i, y = 46 - h;
        RoundRectPath(cr, x, y, BAR_WIDTH, h, 2);
        if (look == LIT)
            FillOutlined(cr, 0x7FF7D6, 0x2EC4B6, y, 46, 2);
        else
            FillOutlined(cr, 0x5B4A73, 0x4A3A60, y, 46, 2);
    }
}

// Writes the surface's pixels as a constant array of 0xAARRGGBB, alpha made straight.
void WritePixels(FILE* f, const char* name, cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::fprintf(f, "inline constexpr uint32_t %s[%d] = {\n", name, w * h);
    for (int y = 0; y < h; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; x++) {
            uint32_t p = row[x];
            uint32_t a = p >> 24;
            uint32_t rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            for (uint32_t& c : rgb)
                c = a ? (c * 255 + a / 2) / a : 0;
            uint32_t out = a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2];
            std::fprintf(f, "0x%08X,%s", out, x % 8 == 7 ? "\n" : "");
        }
    }
    std::fprintf(f, "};\n");
}

cairo_surface_t* Paint(int w, int h, const DrawFn& draw) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    draw(cr);
    cairo_destroy(cr);
    return surface;
}

} // namespace

void MakeSources(const std::string& dir) {
    MakeDir(dir);
    std::string path = dir + "/signs.inc";
    FILE* f = OpenSource(path);
    std::fprintf(f, "// Made by vorn-datagen --sources: the signs over the picture.\n#pragma once\n"
                    "#include <cstdint>\n");
    std::fprintf(f, "constexpr int PAUSE_SIGN_WIDTH = %d, PAUSE_SIGN_HEIGHT = %d;\n", PAUSE_WIDTH,
                 PAUSE_HEIGHT);
    cairo_surface_t* pause = Paint(PAUSE_WIDTH, PAUSE_HEIGHT, DrawPause);
    WritePixels(f, "PAUSE_SIGN", pause);
    cairo_surface_destroy(pause);
    std::fprintf(f, "constexpr int VOLUME_SIGN_WIDTH = %d, VOLUME_SIGN_HEIGHT = %d;\n",
                 VOLUME_WIDTH, VOLUME_HEIGHT);
    std::fprintf(f, "constexpr int VOLUME_SIGN_TOP = 16;\n");
    std::fprintf(f, "constexpr int VOLUME_SIGN_UNLIT = 0, VOLUME_SIGN_LIT = 1, VOLUME_SIGN_MUTED = "
                    "2;\n");
    const char* names[] = {"VOLUME_SIGN_UNLIT_PIXELS", "VOLUME_SIGN_LIT_PIXELS",
                           "VOLUME_SIGN_MUTED_PIXELS"};
    for (VolumeLook look : {UNLIT, LIT, MUTED}) {
        cairo_surface_t* s =
            Paint(VOLUME_WIDTH, VOLUME_HEIGHT, [look](cairo_t* cr) { DrawVolume(cr, look); });
        WritePixels(f, names[look], s);
        cairo_surface_destroy(s);
    }
    std::fprintf(f, "inline constexpr const uint32_t* VOLUME_SIGN_PICTURES[3] = {%s, %s, %s};\n",
                 names[0], names[1], names[2]);
    std::fprintf(f, "inline constexpr int VOLUME_BAR_ENDS[%d] = {0", VOLUME_STEPS + 1);
    for (int k = 1; k <= VOLUME_STEPS; k++)
        std::fprintf(f, ", %d", BAR_LEFT + BAR_PITCH * (k - 1) + BAR_WIDTH + 2);
    std::fprintf(f, "};\n");
    CloseSource(f, path);

    path = dir + "/window_icon.inc";
    f = OpenSource(path);
    std::fprintf(f, "// Made by vorn-datagen --sources: the window's icon.\n#pragma once\n"
                    "#include <cstdint>\n");
    std::fprintf(f, "constexpr int WINDOW_ICON_SIZE = %d;\n", WINDOW_ICON_SIZE);
    cairo_surface_t* icon = Paint(WINDOW_ICON_SIZE, WINDOW_ICON_SIZE,
                                  [](cairo_t* cr) { DrawAppIcon(cr, WINDOW_ICON_SIZE); });
    WritePixels(f, "WINDOW_ICON", icon);
    cairo_surface_destroy(icon);
    CloseSource(f, path);
}
