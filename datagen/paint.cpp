// paint.cpp - cairo helpers for the cartoon look: colours, rounded paths, gradient fills with
// ink outlines, outlined text, the pointer and a banana.
// Depends on: paint.h, art.h (kPi), cairo.
#include "datagen/paint.h"

#include "datagen/art.h"

#include <algorithm>
#include <cmath>

void SetRgb(cairo_t* cr, uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                          (rgb & 0xFF) / 255.0, alpha);
}

uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        int c = (int)std::lround(ca + (cb - ca) * t);
        out |= (uint32_t)std::clamp(c, 0, 255) << shift;
    }
    return out;
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; i++) {
        double a = turn + i * kPi / points - kPi / 2;
        double r = i % 2 ? inner : outer;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void CloudPath(cairo_t* cr, double x, double y, double s) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 22 * s, y + 30 * s, 18 * s, kPi * 0.5, kPi * 1.5);
    cairo_arc(cr, x + 46 * s, y + 16 * s, 22 * s, kPi * 1.05, kPi * 1.9);
    cairo_arc(cr, x + 76 * s, y + 22 * s, 18 * s, kPi * 1.2, kPi * 2.0);
    cairo_arc(cr, x + 92 * s, y + 34 * s, 14 * s, kPi * 1.5, kPi * 0.5);
    cairo_close_path(cr);
}

void FillOutlined(cairo_t* cr, uint32_t top, uint32_t bottom, double y0, double y1,
                  double outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, ((top >> 16) & 0xFF) / 255.0,
                                     ((top >> 8) & 0xFF) / 255.0, (top & 0xFF) / 255.0);
    cairo_pattern_add_color_stop_rgb(p, 1, ((bottom >> 16) & 0xFF) / 255.0,
                                     ((bottom >> 8) & 0xFF) / 255.0, (bottom & 0xFF) / 255.0);
    cairo_set_source(cr, p);
    if (outline > 0) {
        cairo_fill_preserve(cr);
        SetRgb(cr, kInk);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void FillBall(cairo_t* cr, double cx, double cy, double r, uint32_t light, uint32_t colour,
              uint32_t dark, double outline) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(p, at, ((c >> 16) & 0xFF) / 255.0,
                                         ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
    };
    stop(0, light);
    stop(0.55, colour);
    stop(1, dark);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (outline > 0) {
        SetRgb(cr, kInk);
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
}

double TextWidth(cairo_t* cr, const char* utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    return e.x_advance;
}

void OutlinedText(cairo_t* cr, const char* utf8, double cx, double y, uint32_t fill,
                  double outline) {
    double x = cx - TextWidth(cr, utf8) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8);
    if (outline > 0) {
        SetRgb(cr, kInk);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetRgb(cr, fill);
    cairo_fill(cr);
}

void DrawPointer(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 1.5, 1.5);
    cairo_line_to(cr, 1.5, 24);
    cairo_line_to(cr, 7.5, 18.5);
    cairo_line_to(cr, 12.5, 29);
    cairo_line_to(cr, 17, 27);
    cairo_line_to(cr, 12, 16.8);
    cairo_line_to(cr, 20, 16.5);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    FillOutlined(cr, 0xFFFFFF, 0xFFE98A, 1, 29, 2.2);
}

void DrawBanana(cairo_t* cr, double x, double y, double w, double h, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, angle);
    cairo_scale(cr, w / 100.0, h / 50.0);
    // A crescent in a 100 x 50 box centred on the origin: the outer curve below, the inner above.
    cairo_new_path(cr);
    cairo_move_to(cr, -46, -16);
    cairo_curve_to(cr, -40, 30, 38, 30, 48, -18);
    cairo_curve_to(cr, 30, -8, -30, -8, -46, -16);
    cairo_close_path(cr);
    cairo_restore(cr);
    FillOutlined(cr, 0xFFF07A, 0xF2B51C, y, y + h, 2.0);
    // A lighter ridge along the banana.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, angle);
    cairo_scale(cr, w / 100.0, h / 50.0);
    cairo_new_path(cr);
    cairo_move_to(cr, -34, -4);
    cairo_curve_to(cr, -20, 14, 20, 14, 36, -6);
    cairo_restore(cr);
    SetRgb(cr, 0xFFFBD0, 0.8);
    cairo_set_line_width(cr, std::max(1.0, h / 14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Brown tips.
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, angle);
    cairo_scale(cr, w / 100.0, h / 50.0);
    cairo_new_path(cr);
    cairo_arc(cr, -45, -15, 3.5, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 47, -17, 3.5, 0, 2 * kPi);
    cairo_restore(cr);
    SetRgb(cr, 0x6B4A22);
    cairo_fill(cr);
}
