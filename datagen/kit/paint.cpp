// paint.cpp - the drawing vocabulary (paint.h): colours, paths, outlined fills, glows, outlined
// text, the pointer and a banana.
// Depends on: paint.h, art.h (PI, UseFont), cairo.
#include "datagen/kit/paint.h"

#include "datagen/kit/art.h"

#include <algorithm>
#include <cmath>

namespace {

// A component 0..1 made from a byte back to that byte.
double Byte(double component) {
    // Rounding removes the small error that dividing by 255 can leave, so MixRounded starts from
    // whole byte values.
    return static_cast<double>(std::lround(component * 255));
}

} // namespace

// t is not limited here, so a t outside 0..1 runs on past a or b and can leave the range 0..1.
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour MixRounded(Colour a, Colour b, double t) {
    auto mix = [t](double ca, double cb) {
        const double byteA = Byte(ca), byteB = Byte(cb);
        // Bytes 0 and 255 at t = 0.5 give 127.5, which rounds to 128 and comes back as 128 / 255.
        // The clamp keeps a t outside 0..1 within a byte.
        return std::clamp(static_cast<int>(std::lround(byteA + (byteB - byteA) * t)), 0, 255) /
               255.0;
    };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

Colour Shade(Colour c, double shade) {
    if (shade <= 1.0) return {c.r * shade, c.g * shade, c.b * shade};
    // The part of shade above 1 is the share of white: 1.25 goes a quarter of the way to white,
    // and 2 or more gives pure white.
    double t = std::min(1.0, shade - 1.0);
    return Mix(c, {1, 1, 1}, t);
}

void SetColour(cairo_t* cr, Colour c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void Stop(cairo_pattern_t* p, double at, Colour c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half the shorter side would make the corner arcs overlap. A 40 x 10 box asked
    // for radius 8 gets 5, so its short ends become half circles.
    r = std::min(r, std::min(w, h) / 2);
    // Starting a new sub-path drops the current point; otherwise cairo_arc would draw a line from
    // it to the first corner. Between the four arcs that same joining line is wanted: it makes the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void RadialPath(cairo_t* cr, double cx, double cy, int count, const CornerFn& corner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < count; i++) {
        double a = 0, r = 0;
        // Corners are asked for in order from 0. One that the callback leaves unset stays at angle
        // 0 and radius 0, which is the centre.
        corner(i, a, r);
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn) {
    RadialPath(cr, cx, cy, 2 * points, [&](int i, double& a, double& r) {
        // Tips and notches alternate, so a corner comes every PI / points: 36 degrees for a
        // five-pointed star. Since y grows downward, -PI / 2 puts corner 0 at the top.
        a = turn + i * PI / points - PI / 2;
        r = i % 2 ? inner : outer;
    });
}

void CloudPath(cairo_t* cr, double x, double y, double s) {
    cairo_new_sub_path(cr);
    // Four overlapping arcs run from the lower left over the top to the lower right, joined by
    // short lines. At scale 1 the first starts at y + 48 and the highest puff reaches y - 6, so
    // the cloud sticks out a little above its y.
    cairo_arc(cr, x + 22 * s, y + 30 * s, 18 * s, PI * 0.5, PI * 1.5);
    cairo_arc(cr, x + 46 * s, y + 16 * s, 22 * s, PI * 1.05, PI * 1.9);
    cairo_arc(cr, x + 76 * s, y + 22 * s, 18 * s, PI * 1.2, PI * 2.0);
    // The end angle is smaller than the start, so cairo adds a full turn and draws the right-hand
    // half circle. It ends at y + 48 * s, level with the start of the first arc, and closing the
    // path makes the flat base.
    cairo_arc(cr, x + 92 * s, y + 34 * s, 14 * s, PI * 1.5, PI * 0.5);
    cairo_close_path(cr);
}

void SparklePath(cairo_t* cr, double x, double y, double r, double w, double angle) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 4; i++) {
        // Each tip at angle a is followed by a waist point 45 degrees further on, at distance w
        // from the centre. The sides bend inward only while w is below about 0.71 * r; for r = 10
        // that is about 7.
        double a = angle + i * PI / 2, b = a + PI / 4;
        double tx = x + r * std::cos(a), ty = y + r * std::sin(a);
        double wx = x + w * std::cos(b), wy = y + w * std::sin(b);
        if (i == 0)
            cairo_move_to(cr, tx, ty);
        else
            cairo_line_to(cr, tx, ty);
        cairo_line_to(cr, wx, wy);
    }
    cairo_close_path(cr);
}

void FillOutlined(cairo_t* cr, cairo_pattern_t* fill, Colour outline, double width) {
    cairo_set_source(cr, fill);
    // The path is kept for the stroke, which is centred on it: half of the width covers the fill's
    // edge and half lies outside the shape.
    cairo_fill_preserve(cr);
    SetColour(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void FillOutlined(cairo_t* cr, Colour top, Colour bottom, double y0, double y1, double outline) {
    // Both ends have the same x, so the colour changes with y alone. Above y0 and below y1 the end
    // colours continue.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Stop(p, 0, top);
    Stop(p, 1, bottom);
    if (outline > 0) {
        FillOutlined(cr, p, INK, outline);
    } else {
        cairo_set_source(cr, p);
        cairo_fill(cr);
    }
    // The context keeps its own reference to its source, so the pattern can be released here after
    // either branch.
    cairo_pattern_destroy(p);
}

void FillBall(cairo_t* cr, double cx, double cy, double r, Colour light, Colour colour, Colour dark,
              double outline) {
    // The small light circle lies wholly inside the ball (its centre is about 0.53 * r off, its
    // radius 0.1 * r), so the gradient covers every point of the ball.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    Stop(p, 0, light);
    Stop(p, 0.55, colour);
    Stop(p, 1, dark);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (outline > 0) {
        SetColour(cr, INK);
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
    }
    // With no outline the circle is still in the path after the fill, and would join whatever is
    // drawn next.
    cairo_new_path(cr);
}

void Shine(cairo_t* cr, double x, double y, double angle, double squash, double r, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, 1.0, squash);
    cairo_arc(cr, 0, 0, r, 0, 2 * PI);
    // Path points keep their place when the transform is restored, so the oval stays squashed and
    // turned. The colour is set after the restore, which would otherwise undo it.
    cairo_restore(cr);
    SetColour(cr, 0xFFFFFF, alpha);
    cairo_fill(cr);
}

void Glow(cairo_t* cr, double x, double y, double r, Colour c, double a0) {
    if (r <= 0) return;
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    Stop(p, 0, c, a0);
    // Falling to 0.45 here, where a straight fade would still be at 0.6, gives a bright core with
    // a long faint edge.
    Stop(p, 0.4, c, a0 * 0.45);
    Stop(p, 1, c, 0);
    cairo_set_source(cr, p);
    // The path must be empty on entry, since the arc would be joined by a line to an earlier
    // current point.
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void MeasureText(cairo_t* cr, const char* utf8, const char* family, double size, double* w,
                 double* h) {
    UseFont(cr, family, true, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    *w = e.width;
    *h = e.height;
}

double TextWidth(cairo_t* cr, const char* utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    // The advance counts spaces and side bearings, which the ink width from MeasureText leaves
    // out.
    return e.x_advance;
}

void OutlinedText(cairo_t* cr, const char* utf8, double cx, double y, Colour fill, double outline) {
    double x = cx - TextWidth(cr, utf8) / 2;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8);
    if (outline > 0) {
        SetColour(cr, INK);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The stroke goes under the fill, so only its outer half shows: an outline of 4 is seen as
        // 2.
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, fill);
    cairo_fill(cr);
}

void OutlinedGradientText(cairo_t* cr, const char* utf8, const char* family, double size, double cx,
                          double cy, Colour top, Colour bottom, Colour outline,
                          double outlineWidth) {
    cairo_save(cr);
    UseFont(cr, family, true, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8, &e);
    // The bearings lead from the text origin to the ink box. With width 100, x_bearing 3 and cx
    // 200, x is 147 and the ink starts at 150.
    double x = cx - e.width / 2 - e.x_bearing, y = cy - e.height / 2 - e.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, utf8);
    SetColour(cr, outline);
    // The fill drawn afterwards hides the inner half, hence the doubled width.
    cairo_set_line_width(cr, 2 * outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - e.height / 2, 0, cy + e.height / 2);
    Stop(p, 0, top);
    Stop(p, 1, bottom);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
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
    // The shape keeps 1.5 from the left and top, so the outline, 1.1 to each side, stays inside
    // the frame.
    FillOutlined(cr, 0xFFFFFF, 0xFFE98A, 1, 29, 2.2);
}

void DrawBanana(cairo_t* cr, double x, double y, double w, double h, double angle) {
    // Enters the banana's own 100 x 50 box, centred on the origin (the caller restores).
    auto box = [&] {
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_rotate(cr, angle);
        cairo_scale(cr, w / 100.0, h / 50.0);
    };
    box();
    // The crescent: the outer curve below, the inner above.
    cairo_new_path(cr);
    cairo_move_to(cr, -46, -16);
    cairo_curve_to(cr, -40, 30, 38, 30, 48, -18);
    cairo_curve_to(cr, 30, -8, -30, -8, -46, -16);
    cairo_close_path(cr);
    // Leaving the box before painting keeps the outline 2 units wide whatever the banana's size,
    // and lets the gradient run from y to y + h in the caller's coordinates.
    cairo_restore(cr);
    FillOutlined(cr, 0xFFF07A, 0xF2B51C, y, y + h, 2.0);
    // A lighter ridge along the banana.
    box();
    cairo_new_path(cr);
    cairo_move_to(cr, -34, -4);
    cairo_curve_to(cr, -20, 14, 20, 14, 36, -6);
    cairo_restore(cr);
    SetColour(cr, 0xFFFBD0, 0.8);
    cairo_set_line_width(cr, std::max(1.0, h / 14));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // Brown tips.
    box();
    cairo_new_path(cr);
    cairo_arc(cr, -45, -15, 3.5, 0, 2 * PI);
    // Without a new sub-path a line would join the two tips.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 47, -17, 3.5, 0, 2 * PI);
    cairo_restore(cr);
    SetColour(cr, 0x6B4A22);
    cairo_fill(cr);
}
