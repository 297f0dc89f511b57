// snack_ship.cpp - the player's ship: a round red pod with a glass bubble between two white
// pods that carry a cannon at the front and an engine at the back. The sheet holds the 32
// directions and the same 32 with a muzzle flash at both cannons.
//
// Direction d points along (sin a, cos a), a = ((d + 17) mod 32) * 2 pi / 32, y downwards. The
// ship is drawn nose up in its own coordinates; turning that by pi - a points it along d, which
// puts the cannons' muzzles (local (-10, -30) and (10, -30)) exactly where the shots start.
// Depends on: snack_art.h, paint.h, art.h (SheetBuilder), cairo.
#include "datagen/snack/snack_art.h"
#include "games/snack/snack_assets.h"

#include <cmath>

namespace {

const int SHIP_W = 82, SHIP_H = 78;
const double CENTRE_X = 41, CENTRE_Y = 39;

// A radial gradient lit from the direction (lx, ly) (local coordinates) for a blob at (x, y).
cairo_pattern_t* LitBlob(double x, double y, double r, double lx, double ly, Colour hi, Colour mid,
                         Colour lo) {
    cairo_pattern_t* p =
        cairo_pattern_create_radial(x + lx * r * 0.45, y + ly * r * 0.45, r * 0.1, x, y, r * 1.15);
    Stop(p, 0, hi);
    Stop(p, 0.45, mid);
    Stop(p, 1, lo);
    return p;
}

void Capsule(cairo_t* cr, double x, double y0, double y1, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y0 + r, r, PI, 2 * PI);
    cairo_arc(cr, x, y1 - r, r, 0, PI);
    cairo_close_path(cr);
}

// The world light (from the upper left) seen in the ship's turned coordinates, and the ship's
// two paints.
struct ShipLight {
    double lx, ly;
};
const Colour RED = Colour(0xFF5B5B), RED_HI = Colour(0xFFB0A0), RED_LO = Colour(0xB3213F);
const Colour WHITE = Colour(0xF4F8FF), WHITE_HI = Colour(0xFFFFFF), WHITE_LO = Colour(0x9FB2D8);

// Cannon barrels, under the pods, with a bright ring at each muzzle.
void DrawCannons(cairo_t* cr, double outline) {
    for (int side = -1; side <= 1; side += 2) {
        double x = side * 10.0;
        RoundRectPath(cr, x - 2.4, -27.5, 4.8, 18, 1.6);
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 2.4, 0, x + 2.4, 0);
        Stop(p, 0, Colour(0x5A6290));
        Stop(p, 0.4, Colour(0xC9D2F5));
        Stop(p, 1, Colour(0x3A3F68));
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
        RoundRectPath(cr, x - 3.0, -28.5, 6.0, 3.2, 1.2);
        SetColour(cr, Colour(0xFFD84A));
        cairo_fill_preserve(cr);
        SetColour(cr, SNACK_INK);
        cairo_set_line_width(cr, outline * 0.7);
        cairo_stroke(cr);
    }
}

// Engine nozzles at the back.
void DrawNozzles(cairo_t* cr, double outline) {
    for (int side = -1; side <= 1; side += 2) {
        double x = side * 10.5;
        cairo_move_to(cr, x - 3.5, 14);
        cairo_line_to(cr, x + 3.5, 14);
        cairo_line_to(cr, x + 4.8, 21.5);
        cairo_line_to(cr, x - 4.8, 21.5);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 5, 0, x + 5, 0);
        Stop(p, 0, Colour(0x4B4F7A));
        Stop(p, 0.45, Colour(0xB8C0E0));
        Stop(p, 1, Colour(0x3A3D63));
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
    }
}

// Swept wings behind the pods.
void DrawWings(cairo_t* cr, ShipLight light, double outline) {
    for (int side = -1; side <= 1; side += 2) {
        double s = side;
        cairo_move_to(cr, s * 6, -7);
        cairo_curve_to(cr, s * 13, -5, s * 20, 3, s * 21.5, 12);
        cairo_curve_to(cr, s * 22, 16, s * 18, 17, s * 15, 15);
        cairo_line_to(cr, s * 5, 11);
        cairo_close_path(cr);
        cairo_pattern_t* p = LitBlob(s * 12, 6, 12, light.lx, light.ly, RED_HI, RED, RED_LO);
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
    }
}

// The two pods.
void DrawPods(cairo_t* cr, ShipLight light, double outline) {
    for (int side = -1; side <= 1; side += 2) {
        double x = side * 10.5;
        Capsule(cr, x, -15, 17, 5.0);
        cairo_pattern_t* p =
            LitBlob(x, 0, 11, light.lx * 0.5, light.ly * 0.9, WHITE_HI, WHITE, WHITE_LO);
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
        // A red stripe round each pod.
        cairo_save(cr);
        Capsule(cr, x, -15, 17, 5.0);
        cairo_clip(cr);
        cairo_rectangle(cr, x - 7, -9, 14, 3.0);
        cairo_rectangle(cr, x - 7, 8, 14, 3.0);
        SetColour(cr, Colour(0xF0435A));
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The body: a round-nosed drop, pointed forward.
void DrawHull(cairo_t* cr, ShipLight light, double outline) {
    cairo_move_to(cr, 0, -26);
    cairo_curve_to(cr, 6, -26, 9.5, -14, 9.5, -2);
    cairo_curve_to(cr, 9.5, 9, 6, 16, 0, 16);
    cairo_curve_to(cr, -6, 16, -9.5, 9, -9.5, -2);
    cairo_curve_to(cr, -9.5, -14, -6, -26, 0, -26);
    cairo_close_path(cr);
    {
        cairo_pattern_t* p = LitBlob(0, -4, 15, light.lx, light.ly, RED_HI, RED, RED_LO);
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
    }
    // A white stripe down the back.
    RoundRectPath(cr, -2.2, 4, 4.4, 10, 2.0);
    SetColour(cr, Colour(0xF4F8FF));
    cairo_fill(cr);
}

// The glass bubble with a shine that stays on the lit side.
void DrawCanopy(cairo_t* cr, ShipLight light, double outline) {
    cairo_arc(cr, 0, -9, 6.8, 0, 2 * PI);
    {
        cairo_pattern_t* p = LitBlob(0, -9, 6.8, light.lx, light.ly, Colour(0xD8FBFF),
                                     Colour(0x4FC8F0), Colour(0x1B5FA8));
        FillOutlined(cr, p, SNACK_INK, outline);
        cairo_pattern_destroy(p);
    }
    Shine(cr, light.lx * 3.2, -9 + light.ly * 3.2, std::atan2(light.ly, light.lx) + PI / 2, 0.55,
          2.8, 0.9);
}

} // namespace

void DrawShipBody(cairo_t* cr, double angle, double outline) {
    const double wx = -0.6, wy = -0.8;
    const ShipLight light = {std::cos(-angle) * wx - std::sin(-angle) * wy,
                             std::sin(-angle) * wx + std::cos(-angle) * wy};
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    DrawCannons(cr, outline); // under the pods
    DrawNozzles(cr, outline);
    DrawWings(cr, light, outline); // behind the pods
    DrawPods(cr, light, outline);
    DrawHull(cr, light, outline);
    DrawCanopy(cr, light, outline);
}

namespace {

// A bright star-shaped flash centred at (x, y) in local coordinates.
void MuzzleFlash(cairo_t* cr, double x, double y) {
    Glow(cr, x, y, 8.5, Colour(0xFFD23C), 0.85);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_new_path(cr);
    const int rays = 6;
    RadialPath(cr, 0, 0, 2 * rays, [&](int i, double& a, double& r) {
        a = -PI / 2 + i * PI / rays;
        r = (i % 2) ? 2.2 : (i == 0 ? 7.5 : 5.5);
    });
    SetColour(cr, Colour(0xFFF2A8));
    cairo_fill_preserve(cr);
    SetColour(cr, Colour(0xFF8A1E));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, 2.2, 0, 2 * PI);
    SetColour(cr, Colour(0xFFFFFF));
    cairo_fill(cr);
    cairo_restore(cr);
}

// The turn that points the nose-up ship along direction d.
double ShipAngle(int d) {
    double a = ((d + 17) % 32) * 2 * PI / 32;
    return PI - a;
}

} // namespace

Picture MakeShipSheet() {
    SheetBuilder sheet(SNACK_SHIP_SHEET, SHEET_KEY, SPACE_COLOUR);
    for (int flash = 0; flash < 2; flash++)
        for (int d = 0; d < 32; d++)
            sheet.Add(SHIP_W, SHIP_H, [&](cairo_t* cr) {
                double angle = ShipAngle(d);
                cairo_translate(cr, CENTRE_X, CENTRE_Y);
                cairo_rotate(cr, angle);
                DrawShipBody(cr, angle, 1.5);
                if (flash) {
                    MuzzleFlash(cr, -10, -30);
                    MuzzleFlash(cr, 10, -30);
                }
            });
    return sheet.Finish();
}
