// snack_art.cpp - every picture of the snack game, drawn with cairo: the deep space backdrop
// here, the "basic" sheet (snack_basic.cpp), the chips and cheese puffs (snack_food.cpp), the
// ship (snack_ship.cpp), the saucer and the pickups (snack_things.cpp).
// The sheets are written under the names the game loads them by (games/snack/snack_assets.h).
// Depends on: snack_art.h, paint.h, random.h (value noise), art.h (DrawPicture, SaveScreen), the
// snack game's asset names, cairo.
#include "datagen/kit/random.h"
#include "datagen/snack/snack_art.h"
#include "datagen/makers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/services/display.h"
#include "games/folders.h"
#include "games/snack/snack_assets.h"

namespace {

const int WIDTH = DISPLAY_WIDTH, HEIGHT = DISPLAY_HEIGHT;

// Fractal noise: four octaves of value noise.
double Fbm(double x, double y, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < 4; o++) {
        sum += amp * Noise2(x, y, seed + o * 17);
        norm += amp;
        x *= 2.03, y *= 2.03, amp *= 0.5;
    }
    return sum / norm;
}

// The dark sky with two soft nebula clouds, painted pixel by pixel.
void PaintNebula(cairo_t* cr) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const Colour space = Colour(SPACE_COLOUR);
    const Colour violet = Colour(0x5A2A8C), teal = Colour(0x146C86), rose = Colour(0x8C2F6E);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            double n = Fbm(x / 150.0, y / 150.0, 7);
            double m = Fbm(x / 90.0 + 40, y / 90.0 + 13, 21);
            // A diagonal band from the upper left to the lower right, and a cloud at the left.
            double d = (x * 0.55 + y * 0.85 - 430) / 150.0;
            double band = std::exp(-d * d);
            double dx = (x - 150) / 170.0, dy = (y - 330) / 120.0;
            double cloud = std::exp(-(dx * dx + dy * dy));
            double a = std::max(0.0, n - 0.38) * 1.9 * band;
            double b = std::max(0.0, m - 0.42) * 2.0 * cloud;
            double c = std::max(0.0, n * m - 0.22) * 2.2 * band;
            Colour col = space;
            col = Mix(col, violet, std::min(0.55, a));
            col = Mix(col, teal, std::min(0.5, b));
            col = Mix(col, rose, std::min(0.35, c));
            // A slight vignette keeps the corners deep.
            double vx = (x - 320) / 400.0, vy = (y - 240) / 330.0;
            double v = 1.0 - 0.25 * std::min(1.0, vx * vx + vy * vy);
            col = Shade(col, v);
            uint32_t px = (static_cast<uint32_t>(std::lround(col.r * 255)) << 16) |
                          (static_cast<uint32_t>(std::lround(col.g * 255)) << 8) |
                          static_cast<uint32_t>(std::lround(col.b * 255));
            std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &px, 4);
        }
    cairo_surface_mark_dirty(s);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

void PaintStars(cairo_t* cr) {
    Random rnd(RandomAlgorithm::XORSHIFT_SPREAD, 4711);
    const Colour tints[4] = {Colour(0xFFFFFF), Colour(0xCFE3FF), Colour(0xFFF1C4),
                             Colour(0xFFD2E8)};
    // Many faint dots.
    for (int i = 0; i < 420; i++) {
        double x = rnd.Range(0, WIDTH), y = rnd.Range(0, HEIGHT);
        double a = rnd.Range(0.25, 0.8), r = rnd.Range(0.5, 1.0);
        SetColour(cr, tints[rnd.Next() % 4], a);
        cairo_arc(cr, x, y, r, 0, 2 * PI);
        cairo_fill(cr);
    }
    // Brighter stars with a glow.
    for (int i = 0; i < 45; i++) {
        double x = rnd.Range(0, WIDTH), y = rnd.Range(0, HEIGHT);
        Colour t = tints[rnd.Next() % 4];
        Glow(cr, x, y, rnd.Range(3, 6), t, 0.45);
        SetColour(cr, t, 0.95);
        cairo_arc(cr, x, y, rnd.Range(0.9, 1.4), 0, 2 * PI);
        cairo_fill(cr);
    }
    // A few twinkling sparkles.
    const double sparkles[7][3] = {{92, 150, 7},  {300, 60, 6}, {598, 180, 8}, {210, 420, 6},
                                   {470, 300, 5}, {40, 250, 5}, {360, 440, 6}};
    for (const auto& s : sparkles) {
        Glow(cr, s[0], s[1], s[2] * 1.3, Colour(0xBFD8FF), 0.5);
        SparklePath(cr, s[0], s[1], s[2], s[2] * 0.18, -PI / 2);
        SetColour(cr, Colour(0xF4F8FF), 0.95);
        cairo_fill(cr);
    }
}

// A planet of the backdrop: centre, radius, colours, and the tilt of its ring (0: none).
struct Planet {
    double cx, cy, r;
    Colour light, dark, stripe;
    double ringTilt;
};

// The back (the upper half) or the front of the planet's ring as the current path.
void RingPath(cairo_t* cr, const Planet& p, bool front) {
    cairo_save(cr);
    cairo_translate(cr, p.cx, p.cy);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.0, p.ringTilt);
    cairo_new_path(cr);
    if (front)
        cairo_arc(cr, 0, 0, p.r * 1.75, 0, PI);
    else
        cairo_arc(cr, 0, 0, p.r * 1.75, PI, 2 * PI);
    cairo_restore(cr);
}

// The back or the front of the ring: a dark edge, the band and its bright middle.
void StrokeRing(cairo_t* cr, const Planet& p, bool front) {
    RingPath(cr, p, front);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Colour(0x1A1533), 1);
    cairo_set_line_width(cr, p.r * 0.32);
    cairo_stroke(cr);
    RingPath(cr, p, front);
    SetColour(cr, Colour(0xD9B98A), front ? 0.85 : 0.55);
    cairo_set_line_width(cr, p.r * 0.22);
    cairo_stroke(cr);
    RingPath(cr, p, front);
    SetColour(cr, Colour(0xF4DEB5), front ? 0.7 : 0.4);
    cairo_set_line_width(cr, p.r * 0.06);
    cairo_stroke(cr);
}

// Stripes over the ball (clipped to it), bent a little like bands on a ball, and the night side.
void PaintPlanetSurface(cairo_t* cr, const Planet& p) {
    cairo_translate(cr, p.cx, p.cy);
    cairo_rotate(cr, -0.35);
    for (int i = -3; i <= 3; i++) {
        double y = i * p.r * 0.27;
        cairo_move_to(cr, -p.r * 1.1, y);
        cairo_curve_to(cr, -p.r * 0.4, y + p.r * 0.12, p.r * 0.4, y + p.r * 0.12, p.r * 1.1, y);
        SetColour(cr, p.stripe, 0.35);
        cairo_set_line_width(cr, p.r * (0.07 + 0.03 * (i & 1)));
        cairo_stroke(cr);
    }
    cairo_identity_matrix(cr);
    cairo_pattern_t* sh =
        cairo_pattern_create_radial(p.cx - p.r * 0.5, p.cy - p.r * 0.5, p.r * 0.9, p.cx - p.r * 0.3,
                                    p.cy - p.r * 0.3, p.r * 2.0);
    Stop(sh, 0, Colour(0x000000), 0);
    Stop(sh, 0.55, Colour(0x05041A), 0.6);
    Stop(sh, 1, Colour(0x05041A), 0.9);
    cairo_set_source(cr, sh);
    cairo_paint(cr);
    cairo_pattern_destroy(sh);
}

// A shaded planet with stripes in a soft atmosphere; its ring around it when it has one.
void PaintPlanet(cairo_t* cr, const Planet& planet) {
    const double cx = planet.cx, cy = planet.cy, r = planet.r;
    if (planet.ringTilt > 0) StrokeRing(cr, planet, false);
    Glow(cr, cx, cy, r * 1.25, Mix(planet.light, Colour(0xFFFFFF), 0.2), 0.22);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
    Stop(p, 0, Shade(planet.light, 1.15));
    Stop(p, 0.6, planet.light);
    Stop(p, 1, planet.dark);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip(cr);
    PaintPlanetSurface(cr, planet);
    cairo_restore(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    SetColour(cr, Colour(0x130F2C), 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    if (planet.ringTilt > 0) StrokeRing(cr, planet, true);
}

// Translucent dark bands behind the score display, so the score, the gauge and the rows of
// life and bomb icons read clearly over whatever flies past: one across the top (the score at
// the right, the emblem, the gauge and the lives at the left) and a tab at the lower left
// behind the bombs, each with a faint light edge. The nebula and the stars still show through.
void PaintHudBands(cairo_t* cr) {
    const Colour shade = 0x05071A, edge = 0xA8B8FF;
    const double top = HUD_LIFE_Y + 26;
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, top);
    Stop(p, 0, shade, 0.62);
    Stop(p, 0.8, shade, 0.55);
    Stop(p, 1, shade, 0.35);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, WIDTH, top);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, 0, top - 0.5);
    cairo_line_to(cr, WIDTH, top - 0.5);
    SetColour(cr, edge, 0.22);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const double right = HUD_ICON_X + HUD_ICONS * HUD_ICON_STEP + 2, upper = HUD_BOMB_Y - 6;
    RoundRectPath(cr, -14, upper, right + 14, HEIGHT - upper + 14, 12);
    SetColour(cr, shade, 0.58);
    cairo_fill_preserve(cr);
    SetColour(cr, edge, 0.22);
    cairo_stroke(cr);
}

// Ordered dithering before the screen file cuts each channel to 5 bits: the soft nebula keeps
// smooth gradients instead of bands.
void Dither(cairo_t* cr) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    cairo_surface_t* s = cairo_get_target(cr);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < HEIGHT; y++)
        for (int x = 0; x < WIDTH; x++) {
            uint32_t px;
            std::memcpy(&px, data + static_cast<size_t>(y) * stride + 4 * x, 4);
            uint32_t add =
                static_cast<uint32_t>(bayer[y & 3][x & 3]) / 2; // 0..7: below one 5-bit step
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                uint32_t v = std::min(255u, ((px >> shift) & 0xFF) + add);
                out |= v << shift;
            }
            std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &out, 4);
        }
    cairo_surface_mark_dirty(s);
}

} // namespace

Picture MakeSnackBackdrop() {
    return DrawPicture(WIDTH, HEIGHT, [](cairo_t* cr) {
        PaintNebula(cr);
        PaintStars(cr);
        PaintPlanet(cr, {548, 398, 54, Colour(0xE58A5C), Colour(0x5A2340), Colour(0xFFD0A0), 0.32});
        PaintPlanet(cr, {452, 92, 17, Colour(0x62C6D9), Colour(0x1C3F6B), Colour(0xE8FFFF), 0});
        PaintPlanet(cr, {86, 396, 9, Colour(0xB7A6E8), Colour(0x3B2C6E), Colour(0xFFFFFF), 0});
        PaintHudBands(cr);
        Dither(cr);
    });
}

void MakeSnackArt(const std::string& modeDir) {
    SaveScreen(modeDir, BACKDROP_SCREEN, MakeSnackBackdrop());
    // One maker for each of the game's sheets, in the game's load order.
    const std::function<Picture()> makers[] = {MakeSnackBasic,
                                               [] { return MakeChipSheet(1); },
                                               [] { return MakeChipSheet(2); },
                                               [] { return MakeChipSheet(3); },
                                               MakeShipSheet,
                                               MakeUfoSheet,
                                               [] { return MakePickupSheet(PICKUP_FIRE); },
                                               [] { return MakePickupSheet(PICKUP_PLASMA); },
                                               [] { return MakePickupSheet(PICKUP_HEART); },
                                               [] { return MakePickupSheet(PICKUP_COIN); },
                                               MakeCheeseSheet};
    static_assert(std::size(makers) == SNACK_SHAPE_SCREEN_COUNT);
    for (int i = 0; i < SNACK_SHAPE_SCREEN_COUNT; i++)
        SaveScreen(modeDir, SNACK_SHAPE_SCREENS[i], makers[i]());
}
