// snack_things.cpp - the flying saucer (16 frames of cycling rim lights, a little green pilot
// under the glass) and the four pickups of 16 frames each: a spinning gold coin and a puffy
// heart that beats and sways (3D, point renderer), and the fire and plasma weapon bubbles
// (cairo), each with a light rim so it stands out on the dark sky.
// Depends on: snack_art.h, paint.h, point_render.h, art.h (SheetBuilder), cairo.
#include "datagen/kit/point_render.h"
#include "datagen/snack/snack_art.h"
#include "games/snack/snack_assets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int UFO_W = 120, UFO_H = 64;
const int PICKUP_SIZE = 40;
const int FRAMES = 16;

// Where the saucer's parts sit in its frame: the centre of the saucer, and the centre and radii
// of the glass dome.
const double UFO_X = 60, UFO_Y = 38;
const double DOME_Y = UFO_Y - 5, DOME_RX = 20, DOME_RY = 22;

// The glow of the tractor light underneath.
void DrawTractorGlow(cairo_t* cr, int f) {
    cairo_save(cr);
    cairo_translate(cr, UFO_X, UFO_Y + 13);
    cairo_scale(cr, 1.0, 0.35);
    Glow(cr, 0, 0, 34, Colour(0x7CFFB8), 0.55 + 0.2 * std::sin(2 * PI * f / FRAMES));
    cairo_restore(cr);
}

// The saucer.
void DrawSaucer(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, UFO_X, UFO_Y);
    cairo_scale(cr, 56, 15);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_pattern_t* hull = cairo_pattern_create_linear(0, UFO_Y - 15, 0, UFO_Y + 15);
    Stop(hull, 0, Colour(0xF1E9FF));
    Stop(hull, 0.45, Colour(0xB7A4E6));
    Stop(hull, 1, Colour(0x5A3F9E));
    FillOutlined(cr, hull, SNACK_INK, 1.8);
    cairo_pattern_destroy(hull);
}

// The upper deck ring.
void DrawDeck(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, UFO_X, UFO_Y - 4);
    cairo_scale(cr, 36, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_pattern_t* deck = cairo_pattern_create_linear(0, UFO_Y - 11, 0, UFO_Y + 3);
    Stop(deck, 0, Colour(0xFFFFFF));
    Stop(deck, 1, Colour(0xC9B9F2));
    cairo_set_source(cr, deck);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(deck);
    SetColour(cr, Colour(0x7A62B8));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

// The pilot: a round green head with big eyes that look around.
void DrawPilot(cairo_t* cr, int f) {
    const double hx = UFO_X, hy = DOME_Y - 6;
    double look = std::sin(2 * PI * f / FRAMES) * 1.4;
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, hx + side * 4, hy - 7);
        cairo_line_to(cr, hx + side * 7, hy - 14);
        SetColour(cr, Colour(0x3C9A3A));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        cairo_arc(cr, hx + side * 7, hy - 14, 1.8, 0, 2 * PI);
        SetColour(cr, Colour(0xFFE14A));
        cairo_fill(cr);
    }
    cairo_arc(cr, hx, hy + 2, 10, 0, 2 * PI);
    cairo_pattern_t* head = cairo_pattern_create_radial(hx - 3, hy - 2, 1, hx, hy + 2, 11);
    Stop(head, 0, Colour(0xB8FF8A));
    Stop(head, 1, Colour(0x3FAE3C));
    FillOutlined(cr, head, Colour(0x1E4A20), 1.0);
    cairo_pattern_destroy(head);
    bool blink = f == 11;
    for (int side = -1; side <= 1; side += 2) {
        double ex = hx + side * 4, ey = hy + 1;
        if (blink) {
            cairo_move_to(cr, ex - 2.5, ey);
            cairo_line_to(cr, ex + 2.5, ey);
            SetColour(cr, Colour(0x123312));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            continue;
        }
        cairo_arc(cr, ex, ey, 3.3, 0, 2 * PI);
        SetColour(cr, Colour(0xFFFFFF));
        cairo_fill_preserve(cr);
        SetColour(cr, Colour(0x123312));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, ex + look, ey + 0.5, 1.7, 0, 2 * PI);
        SetColour(cr, Colour(0x101020));
        cairo_fill(cr);
    }
    cairo_arc(cr, hx, hy + 6, 3, 0.15 * PI, 0.85 * PI);
    SetColour(cr, Colour(0x123312));
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
}

// The glass dome with the pilot inside, its shine and outline, and its base on the deck.
void DrawDome(cairo_t* cr, int f) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_translate(cr, UFO_X, DOME_Y);
    cairo_scale(cr, DOME_RX, DOME_RY);
    cairo_arc(cr, 0, 0, 1, PI, 2 * PI);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, DOME_Y - DOME_RY, 0, DOME_Y);
    Stop(glass, 0, Colour(0xB8F1FF));
    Stop(glass, 1, Colour(0x3C7FC4));
    cairo_set_source(cr, glass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glass);
    cairo_save(cr);
    cairo_clip(cr);
    DrawPilot(cr, f);
    cairo_restore(cr);
    // Shine on the glass and its outline.
    Shine(cr, UFO_X - 10, DOME_Y - 12, -0.7, 0.45, 6, 0.65);
    cairo_save(cr);
    cairo_translate(cr, UFO_X, DOME_Y);
    cairo_scale(cr, DOME_RX, DOME_RY);
    cairo_arc(cr, 0, 0, 1, PI, 2 * PI);
    cairo_restore(cr);
    SetColour(cr, SNACK_INK);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    // The dome's base sits on the deck.
    cairo_save(cr);
    cairo_translate(cr, UFO_X, DOME_Y);
    cairo_scale(cr, DOME_RX, 3.5);
    cairo_arc(cr, 0, 0, 1, 0, PI);
    cairo_restore(cr);
    SetColour(cr, Colour(0x7A62B8));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// Rim lights: a wave of lit bulbs runs round, each bulb with its own colour.
void DrawRimLights(cairo_t* cr, int f) {
    const Colour colours[3] = {Colour(0xFFE14A), Colour(0xFF6FB5), Colour(0x5CF2FF)};
    const int bulbs = 9;
    for (int i = 0; i < bulbs; i++) {
        double t = PI * (0.12 + 0.76 * i / (bulbs - 1));
        double bx = UFO_X - 46 * std::cos(t), by = UFO_Y + 3 + 8.5 * std::sin(t);
        Colour c = colours[i % 3];
        bool lit = (i + f) % 4 == 0 || (i + f) % 4 == 1;
        if (lit) Glow(cr, bx, by, 7, c, 0.7);
        cairo_arc(cr, bx, by, 2.9, 0, 2 * PI);
        SetColour(cr, lit ? Shade(c, 1.35) : Shade(c, 0.45));
        cairo_fill_preserve(cr);
        SetColour(cr, SNACK_INK);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
}

void DrawUfo(cairo_t* cr, int f) {
    DrawTractorGlow(cr, f);
    DrawSaucer(cr);
    DrawDeck(cr);
    DrawDome(cr, f);
    DrawRimLights(cr, f);
}

// A smooth step from 0 (at a) to 1 (at b).
double Step(double a, double b, double x) {
    double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The raised pattern on the coin's faces: a rim and a five-pointed star.
double CoinRelief(double x, double y, double r) {
    double d = std::sqrt(x * x + y * y);
    double rim = Step(0.74 * r, 0.82 * r, d) * 0.9;
    double phi = std::atan2(y, x) + PI / 2;
    double k = std::fabs(std::cos(2.5 * phi));
    double star = 0.24 * r + 0.32 * r * std::pow(k, 4.0);
    double raised = (1 - Step(star - 0.9, star + 0.6, d)) * 0.9;
    return std::max(rim, raised);
}

// The coin's samples: two faces with the relief and the reeded edge between them.
std::vector<Sample> CoinModel() {
    std::vector<Sample> model;
    const double R = 14, T = 1.6;
    const Colour gold = Colour(0xFFDE3C), edge = Colour(0xF0B020);
    const double step = 0.3 / 3, e = 0.05;
    for (double y = -R; y <= R; y += step)
        for (double x = -R; x <= R; x += step) {
            if (x * x + y * y > R * R) continue;
            double relief = CoinRelief(x, y, R), h = T + relief;
            double hx = (CoinRelief(x + e, y, R) - CoinRelief(x - e, y, R)) / (2 * e);
            double hy = (CoinRelief(x, y + e, R) - CoinRelief(x, y - e, R)) / (2 * e);
            Colour col = relief > 0.45 ? Shade(gold, 1.12) : gold;
            for (int side = -1; side <= 1; side += 2)
                model.push_back(
                    {{static_cast<float>(x), static_cast<float>(y), static_cast<float>(side * h)},
                     {static_cast<float>(-hx * side), static_cast<float>(-hy * side),
                      static_cast<float>(side)},
                     col});
        }
    for (double t = 0; t < 2 * PI; t += step / R)
        for (double z = -T; z <= T; z += step)
            model.push_back(
                {{static_cast<float>(R * std::cos(t)), static_cast<float>(R * std::sin(t)),
                  static_cast<float>(z)},
                 {static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)), 0.0f},
                 Shade(edge, 0.85 + 0.15 * std::sin(t * 70))});
    return model;
}

void DrawCoin(cairo_t* cr, const std::vector<Sample>& model, int f) {
    PointRender pr(PICKUP_SIZE, PICKUP_SIZE, 3);
    const Mat3 m = Mul(RotX(0.25), RotY(2 * PI * f / FRAMES));
    PlotModel(pr, model, m, PICKUP_SIZE / 2.0, PICKUP_SIZE / 2.0, 0.4);
    PaintSurfaceRimmed(cr, pr.Finish(Colour(0x6A3A08), 1.0, 2.0), 0, 0, Colour(0xFFF4A8), 1.3);
}

// The heart's outline: inside when the classic heart curve's value is negative (u right, v up).
bool InHeart(double u, double v) {
    double a = u * u + v * v - 1;
    return a * a * a - u * u * v * v * v <= 0;
}

struct HeartField {
    int n;
    double cell, half;
    std::vector<double> dist; // distance to the outline in pixels, 0 outside
    double At(double x, double y) const {
        double fx = (x + half) / cell, fy = (y + half) / cell;
        int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        if (ix < 0 || iy < 0 || ix >= n - 1 || iy >= n - 1) return 0;
        double tx = fx - ix, ty = fy - iy;
        double a = dist[iy * n + ix], b = dist[iy * n + ix + 1];
        double c = dist[(iy + 1) * n + ix], d = dist[(iy + 1) * n + ix + 1];
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }
};

// The distance field of the heart shape, about 28 pixels wide (brute force on a fine grid).
HeartField MakeHeartField() {
    HeartField hf;
    hf.cell = 0.5;
    hf.half = 18;
    hf.n = static_cast<int>(2 * hf.half / hf.cell) + 1;
    const double scale = 12.2; // pixels per unit of the heart curve
    std::vector<uint8_t> inside(hf.n * hf.n);
    for (int j = 0; j < hf.n; j++)
        for (int i = 0; i < hf.n; i++) {
            double x = i * hf.cell - hf.half, y = j * hf.cell - hf.half;
            inside[j * hf.n + i] = InHeart(x / scale, -(y - 1.5) / scale);
        }
    std::vector<std::pair<double, double>> edge;
    for (int j = 1; j < hf.n - 1; j++)
        for (int i = 1; i < hf.n - 1; i++) {
            if (!inside[j * hf.n + i]) continue;
            if (!inside[j * hf.n + i - 1] || !inside[j * hf.n + i + 1] ||
                !inside[(j - 1) * hf.n + i] || !inside[(j + 1) * hf.n + i])
                edge.push_back({i * hf.cell - hf.half, j * hf.cell - hf.half});
        }
    hf.dist.assign(hf.n * hf.n, 0);
    for (int j = 0; j < hf.n; j++)
        for (int i = 0; i < hf.n; i++) {
            if (!inside[j * hf.n + i]) continue;
            double x = i * hf.cell - hf.half, y = j * hf.cell - hf.half, best = 1e9;
            for (const auto& e : edge)
                best =
                    std::min(best, (x - e.first) * (x - e.first) + (y - e.second) * (y - e.second));
            hf.dist[j * hf.n + i] = std::sqrt(best) + hf.cell * 0.5;
        }
    return hf;
}

// A pillow profile: height above the middle plane at distance d inside the outline.
double Puff(double d) {
    const double T = 5.5, D = 7.5;
    double t = 1 - std::min(d / D, 1.0);
    return T * std::sqrt(std::max(0.0, 1 - t * t));
}

// The heart beats and sways: it swells twice in its 16 frames and turns at most half a radian
// either way, so it never shows its thin side.
void DrawHeart(cairo_t* cr, const HeartField& hf, int f) {
    PointRender pr(PICKUP_SIZE, PICKUP_SIZE, 3);
    const double c = PICKUP_SIZE / 2.0, t = 2 * PI * f / FRAMES;
    const double beat = 0.95 + 0.07 * std::max(0.0, std::sin(2 * t));
    const Mat3 m = Mul(RotX(-0.2), RotY(0.5 * std::sin(t)));
    const Colour red = Colour(0xFF4A86);
    const double step = 0.3 / pr.Sub(), e = 0.25;
    for (double y = -hf.half; y <= hf.half; y += step)
        for (double x = -hf.half; x <= hf.half; x += step) {
            double d = hf.At(x, y);
            if (d <= 0) continue;
            double h = Puff(d);
            double gx = (Puff(hf.At(x + e, y)) - Puff(hf.At(x - e, y))) / (2 * e);
            double gy = (Puff(hf.At(x, y + e)) - Puff(hf.At(x, y - e))) / (2 * e);
            // Fill the steep wall down to the neighbour nearer the outline so that no gaps open
            // when the heart is seen edge on.
            double lower = Puff(std::max(0.0, d - step * 1.5));
            int runs = std::max(1, static_cast<int>(std::ceil((h - lower) / step)));
            for (int side = -1; side <= 1; side += 2)
                for (int k = 0; k < runs; k++) {
                    double z = h - (h - lower) * k / runs;
                    double p[3] = {x, y, side * z},
                           n[3] = {-gx * side, -gy * side, static_cast<double>(side)};
                    double q[3], nq[3];
                    m.Apply(p, q);
                    m.Apply(n, nq);
                    pr.Plot(c + beat * q[0], c + beat * q[1], beat * q[2], nq, red, 0.5);
                }
        }
    PaintSurfaceRimmed(cr, pr.Finish(Colour(0x5E0A22), 1.0, 2.5), 0, 0, Colour(0xFFD6E0), 1.3);
}

// The fire weapon's symbol: a flickering flame, centred at the origin; t is the frame's phase.
void DrawFlame(cairo_t* cr, double t) {
    double sway = 1.6 * std::sin(t), tip = -10.5 + 1.0 * std::sin(2 * t);
    cairo_move_to(cr, sway, tip);
    cairo_curve_to(cr, 3 + sway * 0.5, -5, 7.5, -1, 7, 3);
    cairo_curve_to(cr, 6.5, 8, 3, 9.5, 0, 9.5);
    cairo_curve_to(cr, -3, 9.5, -6.5, 8, -7, 3);
    cairo_curve_to(cr, -7.5, -1, -3 + sway * 0.5, -5, sway, tip);
    cairo_close_path(cr);
    cairo_pattern_t* fl = cairo_pattern_create_linear(0, tip, 0, 9.5);
    Stop(fl, 0, Colour(0xFFF6B0));
    Stop(fl, 1, Colour(0xFFB21E));
    FillOutlined(cr, fl, Colour(0x7A1A10), 1.1);
    cairo_pattern_destroy(fl);
    cairo_move_to(cr, sway * 0.6, -2.5);
    cairo_curve_to(cr, 2, 0, 3.8, 3, 3.4, 5);
    cairo_curve_to(cr, 3, 7.5, -3, 7.5, -3.4, 5);
    cairo_curve_to(cr, -3.8, 3, -2, 0, sway * 0.6, -2.5);
    cairo_close_path(cr);
    SetColour(cr, Colour(0xFF6A1E));
    cairo_fill(cr);
}

// The plasma weapon's symbol: a pulsing lightning bolt, centred at the origin.
void DrawBolt(cairo_t* cr, double t) {
    double pulse = 1.0 + 0.08 * std::sin(t * 2);
    cairo_scale(cr, pulse, pulse);
    Glow(cr, 0, 0, 10, Colour(0x9FF6FF), 0.6);
    cairo_move_to(cr, 2.5, -10.5);
    cairo_line_to(cr, -5.5, 1.5);
    cairo_line_to(cr, -0.5, 1.5);
    cairo_line_to(cr, -3, 10.5);
    cairo_line_to(cr, 6, -2.5);
    cairo_line_to(cr, 1, -2.5);
    cairo_close_path(cr);
    cairo_pattern_t* fl = cairo_pattern_create_linear(0, -10, 0, 10);
    Stop(fl, 0, Colour(0xFFFFFF));
    Stop(fl, 1, Colour(0x7FEFFF));
    FillOutlined(cr, fl, Colour(0x10185A), 1.1);
    cairo_pattern_destroy(fl);
}

// The weapon bubble: a glossy orb (green for fire, blue for plasma: the colours of what is
// caught, never the orange of what must be shot) with a light rim, a symbol and two sparkles
// circling it.
void DrawWeaponBubble(cairo_t* cr, bool fire, int f) {
    const double c = PICKUP_SIZE / 2.0, r = 13.5;
    const double t = 2 * PI * f / FRAMES;
    const Colour hi = fire ? Colour(0xDCFFB4) : Colour(0xC8E0FF),
                 mid = fire ? Colour(0x3CC85A) : Colour(0x4A78FF),
                 lo = fire ? Colour(0x0E6A3A) : Colour(0x1A2A9A),
                 rim = fire ? Colour(0xE4FFD6) : Colour(0xDAE8FF);
    cairo_arc(cr, c, c, r + 1.4, 0, 2 * PI);
    SetColour(cr, rim, 0.9 + 0.1 * std::sin(t));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r, 0, 2 * PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c - 4, c - 5, 1, c, c, r * 1.1);
    Stop(p, 0, hi);
    Stop(p, 0.5, mid);
    Stop(p, 1, lo);
    FillOutlined(cr, p, SNACK_INK, 1.6);
    cairo_pattern_destroy(p);

    cairo_save(cr);
    cairo_translate(cr, c, c + 1);
    if (fire)
        DrawFlame(cr, t);
    else
        DrawBolt(cr, t);
    cairo_restore(cr);
    // Glassy shine.
    Shine(cr, c - 6, c - 7.5, -0.7, 0.5, 4.5, 0.75);
    // Two sparkles circling.
    for (int k = 0; k < 2; k++) {
        double a = t + k * PI;
        double sx = c + 16 * std::cos(a), sy = c + 16 * std::sin(a) * 0.9;
        Glow(cr, sx, sy, 4, Colour(0xFFFFFF), 0.6);
        SparklePath(cr, sx, sy, 3.6, 0.9, t);
        SetColour(cr, Colour(0xFFFBE0));
        cairo_fill(cr);
    }
}

} // namespace

Picture MakeUfoSheet() {
    SheetBuilder sheet(SNACK_UFO_SHEET, SHEET_KEY, SPACE_COLOUR);
    for (int f = 0; f < FRAMES; f++)
        sheet.Add(UFO_W, UFO_H, [&](cairo_t* cr) { DrawUfo(cr, f); });
    return sheet.Finish();
}

// kind: PICKUP_COIN, PICKUP_HEART, PICKUP_FIRE or PICKUP_PLASMA.
Picture MakePickupSheet(int kind) {
    const char* const names[] = {SNACK_COIN_PICKUP_SHEET, SNACK_HEART_PICKUP_SHEET,
                                 SNACK_FIRE_PICKUP_SHEET, SNACK_PLASMA_PICKUP_SHEET};
    static_assert(PICKUP_HEART == PICKUP_COIN + 1 && PICKUP_FIRE == PICKUP_COIN + 2 &&
                  PICKUP_PLASMA == PICKUP_COIN + 3);
    SheetBuilder sheet(names[kind - PICKUP_COIN], SHEET_KEY, SPACE_COLOUR);
    HeartField hf;
    if (kind == PICKUP_HEART) hf = MakeHeartField();
    std::vector<Sample> coin;
    if (kind == PICKUP_COIN) coin = CoinModel();
    for (int f = 0; f < FRAMES; f++)
        sheet.Add(PICKUP_SIZE, PICKUP_SIZE, [&](cairo_t* cr) {
            if (kind == PICKUP_COIN)
                DrawCoin(cr, coin, f);
            else if (kind == PICKUP_HEART)
                DrawHeart(cr, hf, f);
            else
                DrawWeaponBubble(cr, kind == PICKUP_FIRE, f);
        });
    return sheet.Finish();
}
