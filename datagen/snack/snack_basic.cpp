// snack_basic.cpp - the snack game's "basic" sheet, BASIC_SHAPES shapes in number order: hit
// flash, score digits (advance 13), spark, fire shot (biggest first), exhaust flame, bomb
// pieces, bomb and life icons, energy gauge, sparkle-ring star, debris, plasma bolt per
// direction, end-of-wave title halves, statistics labels, percent mark, emblem and the game-over
// sign, each run at the number games/snack/snack_assets.h gives it. Numbers the game never
// draws are blanks.
// Depends on: snack_art.h (DrawShipBody), paint.h, art.h (SheetBuilder, UseFont), the snack
// game's shape numbers and sign places, cairo.
#include "datagen/snack/snack_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/snack/snack_assets.h"

namespace {

const Colour SIGN_TOP = {0.50, 0.40, 1.00}, SIGN_BOTTOM = {0.22, 0.15, 0.62};
const Colour TEXT_TOP = {1, 1, 1}, TEXT_BOTTOM = {1.0, 0.88, 0.45};

// Statistics labels: the numbers are drawn 80 pixels right of each sign's right edge, so all
// frames end at the same x (STAT_LABEL_RIGHT) to line the numbers up.
const int LABEL_HEIGHT = 26;

// The hit flash: a star that bursts open, then shrinks while a ring of light spreads out.
void Flash(cairo_t* cr, int k) {
    const double c = 12, t = k / 9.0;
    double grow = std::sin(std::min(1.0, t * 2.5) * PI / 2);
    double shrink = t < 0.45 ? 1.0 : 1 - (t - 0.45) / 0.55 * 0.7;
    double fade = 1 - std::pow(t, 3.0);
    Glow(cr, c, c, 5 + 7 * grow, Colour(0xFFC860), 0.85 * fade);
    if (t > 0.3) {
        double rr = 4 + 7.5 * (t - 0.3) / 0.7;
        cairo_arc(cr, c, c, rr, 0, 2 * PI);
        SetColour(cr, Colour(0xFFE08A), 0.9 * fade);
        cairo_set_line_width(cr, 1.6 * (1.2 - t));
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    StarPath(cr, c, c, (4 + 6.5 * grow) * shrink, (2.5 + 2 * grow) * shrink, 8, t * 0.6 + PI / 2);
    SetColour(cr, Mix(Colour(0xFFFDE0), Colour(0xFFB43C), t), std::min(1.0, fade * 1.2));
    cairo_fill(cr);
    cairo_arc(cr, c, c, std::max(0.6, 3.2 * (1 - t)), 0, 2 * PI);
    SetColour(cr, Colour(0xFFFFFF), fade);
    cairo_fill(cr);
}

// Score font: a bright digit with a dark outline, centred in its 13 x 20 cell. All digits share
// one size (from the height of "0") and are narrowed where needed so that the outlined glyph
// keeps a pixel of room in the cell and neighbouring digits never touch.
void ScoreGlyph(cairo_t* cr, const char* text, double cellW) {
    const double outline = 1.25;
    double w, h;
    MeasureText(cr, "0", "Quicksand", 20, &w, &h);
    double size = 20 * 14.0 / h;
    MeasureText(cr, text, "Quicksand", size, &w, &h);
    double room = cellW - 2 * outline - 2.2;
    double narrow = w > room ? room / w : 1.0;
    cairo_translate(cr, cellW / 2, 0);
    cairo_scale(cr, narrow, 1.0);
    OutlinedGradientText(cr, text, "Quicksand", size, 0, 10, Colour(0xFFF6A0), Colour(0xFFA21E),
                         SNACK_INK, outline);
}

void Spark(cairo_t* cr, int k) {
    const double c = 6, t = k / 13.0;
    Colour col = t < 0.5 ? Mix(Colour(0xFFFDE0), Colour(0xFFC23C), t * 2)
                         : Mix(Colour(0xFFC23C), Colour(0xFF4A2A), t * 2 - 1);
    double r = 3.6 * (1 - t) + 0.9;
    Glow(cr, c, c, r * 1.9, col, 0.7 * (1 - t * 0.6));
    SparklePath(cr, c, c, r * 1.4, r * 0.45, k * 0.45);
    SetColour(cr, Shade(col, 1.2), 1 - t * 0.4);
    cairo_fill(cr);
}

// A halo of light round (x, y) to radius r: the colour nearly opaque, warming to edge and
// fading only in its outermost pixel. The sheet blends what is partly transparent over the dark
// space colour, so a glow that faded slowly would show as a dark ring on the nebula.
void Halo(cairo_t* cr, double x, double y, double r, Colour c, Colour edge) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    Stop(p, 0, c, 0.95);
    Stop(p, 1 - 1.6 / r, edge, 0.85);
    Stop(p, 1, edge, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A fire shot of size 0 (shape 41) .. 6 (shape 35): a white-hot core in a yellow ring, and an
// orange halo within the 12 x 12 frame, the larger the shot the wider.
void FireShot(cairo_t* cr, int size) {
    const double c = 6, r = 2.3 + size * 0.38;
    Halo(cr, c, c, std::min(6.0, r + 2.2), Colour(0xFFB040), Colour(0xF0642A));
    cairo_arc(cr, c, c, r, 0, 2 * PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r);
    Stop(p, 0, Colour(0xFFFFFF));
    Stop(p, 0.55, Colour(0xFFFCD0));
    Stop(p, 1, Colour(0xFFD23C));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void Exhaust(cairo_t* cr, int k) {
    const double c = 8, t = k / 14.0;
    Colour col = t < 0.3    ? Mix(Colour(0xFFF6C0), Colour(0xFFB02E), t / 0.3)
                 : t < 0.65 ? Mix(Colour(0xFFB02E), Colour(0xF0453A), (t - 0.3) / 0.35)
                            : Mix(Colour(0xF0453A), Colour(0x7A3A8C), (t - 0.65) / 0.35);
    double r = 2.6 + 4.4 * std::sqrt(t), a = 1 - 0.8 * t;
    Glow(cr, c, c, r * 1.25, col, 0.55 * a);
    // A lumpy puff: three overlapping blobs.
    for (int i = 0; i < 3; i++) {
        double ang = i * 2.1 + k * 0.9;
        cairo_arc(cr, c + 0.35 * r * std::cos(ang), c + 0.35 * r * std::sin(ang), r * 0.68, 0,
                  2 * PI);
        SetColour(cr, col, a * 0.85);
        cairo_fill(cr);
    }
    if (t < 0.4) {
        cairo_arc(cr, c, c, r * 0.4, 0, 2 * PI);
        SetColour(cr, Colour(0xFFFFFF), 0.9 * (1 - t / 0.4));
        cairo_fill(cr);
    }
}

void BombPiece(cairo_t* cr, int k) {
    const double c = 6, r = 5.3 - 0.45 * k;
    Colour col = Mix(Colour(0xFF6AD0), Colour(0x9A7BFF), k / 7.0);
    Glow(cr, c, c, std::min(6.0, r * 1.5), col, 0.75);
    cairo_arc(cr, c, c, r * 0.72, 0, 2 * PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, 0, c, c, r * 0.72);
    Stop(p, 0, Colour(0xFFFFFF));
    Stop(p, 0.5, Shade(col, 1.4));
    Stop(p, 1, col);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void BombIcon(cairo_t* cr) {
    const double cx = 10, cy = 13, r = 7.5;
    // Fuse.
    cairo_move_to(cr, cx + 4, cy - 6);
    cairo_curve_to(cr, cx + 6, cy - 10, cx + 9, cy - 9, cx + 9.5, cy - 11.5);
    SetColour(cr, Colour(0xC89A5A));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    Glow(cr, cx + 9.5, cy - 11.5, 3.5, Colour(0xFFD23C), 0.9);
    SparklePath(cr, cx + 9.5, cy - 11.5, 2.6, 0.7, 0.3);
    SetColour(cr, Colour(0xFFFBD0));
    cairo_fill(cr);
    // Cap.
    RoundRectPath(cr, cx + 1.5, cy - 8.5, 5, 4, 1);
    SetColour(cr, Colour(0x8088B0));
    cairo_fill_preserve(cr);
    SetColour(cr, SNACK_INK);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Ball.
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - 2.5, cy - 2.5, 0.5, cx, cy, r * 1.1);
    Stop(p, 0, Colour(0xC8CCF4));
    Stop(p, 0.45, Colour(0x6A6EB0));
    Stop(p, 1, Colour(0x2C2C5E));
    FillOutlined(cr, p, Colour(0x05040E), 1.2);
    cairo_pattern_destroy(p);
    cairo_arc(cr, cx - 2.6, cy - 2.8, 1.6, 0, 2 * PI);
    SetColour(cr, Colour(0xFFFFFF), 0.8);
    cairo_fill(cr);
}

void LifeIcon(cairo_t* cr) {
    cairo_translate(cr, 12, 10.6);
    cairo_scale(cr, 0.4, 0.4);
    DrawShipBody(cr, 0, 2.6);
}

void EnergyGauge(cairo_t* cr, int energy) {
    const double x0 = 1, y0 = 1, w = 98, h = 12;
    RoundRectPath(cr, x0, y0, w, h, 6);
    SetColour(cr, Colour(0x1A1640));
    cairo_fill_preserve(cr);
    SetColour(cr, SNACK_INK);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    const Colour colours[5] = {Colour(0xFF4A4A), Colour(0xFF9A2E), Colour(0xFFE03A),
                               Colour(0xA8F03A), Colour(0x3AE88A)};
    const double segW = (w - 6) / 5;
    for (int i = 0; i < 5; i++) {
        double sx = x0 + 3 + i * segW, sy = y0 + 2.5;
        RoundRectPath(cr, sx + 0.6, sy, segW - 1.2, h - 5, 3);
        if (i < energy) {
            cairo_pattern_t* p = cairo_pattern_create_linear(0, sy, 0, sy + h - 5);
            Stop(p, 0, Shade(colours[i], 1.45));
            Stop(p, 0.5, colours[i]);
            Stop(p, 1, Shade(colours[i], 0.7));
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        } else {
            SetColour(cr, Colour(0x2E2A5C));
            cairo_fill(cr);
        }
    }
}

// A four-pointed twinkle in a 12 x 12 cell; k 0..7 turns and pulses, fade 0..1 dims it.
void RingStar(cairo_t* cr, int k, double fade) {
    const double c = 6;
    const Colour tints[4] = {Colour(0xFFE66B), Colour(0xFF9AD8), Colour(0x8AF0FF),
                             Colour(0xB8FF8A)};
    Colour tint = tints[(k / 2) % 4];
    double r = (4.2 + 1.2 * std::sin(2 * PI * k / 8)) * (1 - 0.55 * fade);
    double a = 1 - 0.75 * fade;
    Glow(cr, c, c, r * 1.3, tint, 0.7 * a);
    SparklePath(cr, c, c, r, r * 0.3, k * PI / 16);
    SetColour(cr, Mix(Colour(0xFFFFFF), tint, 0.35), a);
    cairo_fill(cr);
}

void Debris(cairo_t* cr, int k) {
    const double c = 8, t = k / 13.0;
    double fade = t > 0.7 ? 1 - (t - 0.7) / 0.3 * 0.8 : 1;
    cairo_translate(cr, c, c);
    cairo_rotate(cr, k * 0.75);
    cairo_scale(cr, 1.0, std::max(0.3, std::fabs(std::cos(k * 0.55))));
    cairo_move_to(cr, -5.5, -3);
    cairo_line_to(cr, 1, -5.5);
    cairo_line_to(cr, 5.5, -1);
    cairo_line_to(cr, 3, 4.5);
    cairo_line_to(cr, -4, 3.5);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(-5, -5, 5, 5);
    Stop(p, 0, Shade(Colour(0xFF7A6A), 1.0), fade);
    Stop(p, 1, Colour(0xA81E3A), fade);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, SNACK_INK, fade);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, -3, -3.4);
    cairo_line_to(cr, 3.5, 2.5);
    SetColour(cr, Colour(0xF4F8FF), fade);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// The plasma bolt of direction d, pointing along (sin a, cos a), a = (d + 17) mod 32 steps.
void PlasmaBolt(cairo_t* cr, int d) {
    double a = ((d + 17) % 32) * 2 * PI / 32;
    cairo_translate(cr, 11.5, 11.5);
    cairo_rotate(cr, PI - a);
    // Nose toward -y: a glowing drop with a fading tail.
    cairo_save(cr);
    cairo_scale(cr, 0.55, 1.0);
    Halo(cr, 0, 0, 11, Colour(0x6FE4FF), Colour(0x2F7CFF));
    cairo_restore(cr);
    cairo_move_to(cr, 0, -8);
    cairo_curve_to(cr, 3.6, -8, 4.2, -2, 2.6, 2);
    cairo_line_to(cr, 0, 9.5);
    cairo_line_to(cr, -2.6, 2);
    cairo_curve_to(cr, -4.2, -2, -3.6, -8, 0, -8);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, -8, 0, 9.5);
    Stop(p, 0, Colour(0xFFFFFF));
    Stop(p, 0.55, Colour(0x9CF2FF));
    Stop(p, 1, Colour(0x3A8CFF), 0.3);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_arc(cr, 0, -4.2, 2.2, 0, 2 * PI);
    SetColour(cr, Colour(0xFFFFFF));
    cairo_fill(cr);
}

// A sign plate with its text: rounded, violet, outlined, bright lettering.
void SignPlate(cairo_t* cr, double x, double y, double w, double h, const char* text, double size) {
    RoundRectPath(cr, x + 1, y + 1, w - 2, h - 2, (h - 2) / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    Stop(p, 0, SIGN_TOP);
    Stop(p, 1, SIGN_BOTTOM);
    FillOutlined(cr, p, SNACK_INK, 2.0);
    cairo_pattern_destroy(p);
    // A soft shine along the top.
    RoundRectPath(cr, x + h * 0.35, y + 3, w - h * 0.7, (h - 2) * 0.3, (h - 2) * 0.15);
    SetColour(cr, Colour(0xFFFFFF), 0.22);
    cairo_fill(cr);
    OutlinedGradientText(cr, text, "Quicksand", size, x + w / 2, y + h / 2, TEXT_TOP, TEXT_BOTTOM,
                         SNACK_INK, 1.6);
}

// Width of a plate that holds the text at the font size with some room at the ends.
double PlateWidth(cairo_t* cr, const char* text, double size, double room) {
    double w, h;
    MeasureText(cr, text, "Quicksand", size, &w, &h);
    return std::ceil(w + room);
}

void Label(cairo_t* cr, int frameW, const char* text) {
    double w = PlateWidth(cr, text, 17, 26);
    SignPlate(cr, frameW - w, 0, w, LABEL_HEIGHT, text, 17);
}

void Emblem(cairo_t* cr, int k) {
    const double c = 12;
    cairo_arc(cr, c, c, 10.5, 0, 2 * PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(c - 3, c - 3, 1, c, c, 11);
    Stop(p, 0, Colour(0x7FD0FF));
    Stop(p, 1, Colour(0x2A4FC0));
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, Colour(0xFFC83A));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke_preserve(cr);
    SetColour(cr, SNACK_INK);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // A golden star that turns one fifth of a turn over the eight frames.
    cairo_new_path(cr);
    StarPath(cr, c, c, 7.2, 3.0, 5, k * (2 * PI / 5) / 8);
    cairo_pattern_t* s = cairo_pattern_create_linear(0, c - 7, 0, c + 7);
    Stop(s, 0, Colour(0xFFF6A0));
    Stop(s, 1, Colour(0xFFA21E));
    FillOutlined(cr, s, SNACK_INK, 1.0);
    cairo_pattern_destroy(s);
}

// The runs of the flying things: hit flash, score digits, spark, fire shots, exhaust flame and
// bomb pieces.
void AddShotsAndSparks(SheetBuilder& sheet) {
    sheet.PadTo(SHAPE_FLASH);
    for (int k = 0; k < FLASH_FRAMES; k++)
        sheet.Add(24, 24, [k](cairo_t* cr) { Flash(cr, k); });
    sheet.PadTo(SHAPE_DIGIT_0);
    for (int n = 0; n < 10; n++) {
        const std::string digit(1, static_cast<char>('0' + n));
        sheet.Add(13, 20, [digit](cairo_t* cr) { ScoreGlyph(cr, digit.c_str(), 13); });
    }
    sheet.PadTo(SHAPE_SPARK);
    for (int k = 0; k < SPARK_FRAMES; k++)
        sheet.Add(12, 12, [k](cairo_t* cr) { Spark(cr, k); });
    sheet.PadTo(SHAPE_FIRE_SHOT_BIGGEST); // the biggest first, down to the smallest
    for (int n = SHAPE_FIRE_SHOT_BIGGEST; n <= SHAPE_FIRE_SHOT_SMALLEST; n++)
        sheet.Add(12, 12, [n](cairo_t* cr) { FireShot(cr, SHAPE_FIRE_SHOT_SMALLEST - n); });
    sheet.PadTo(SHAPE_EXHAUST);
    for (int k = 0; k < EXHAUST_FRAMES; k++)
        sheet.Add(16, 16, [k](cairo_t* cr) { Exhaust(cr, k); });
    sheet.PadTo(SHAPE_BOMB_PIECE);
    for (int k = 0; k < BOMB_PIECE_FRAMES; k++)
        sheet.Add(12, 12, [k](cairo_t* cr) { BombPiece(cr, k); });
}

// The score display's icons and gauge, then the ring stars, the debris and the plasma bolt in
// each of its 32 directions.
void AddIconsAndBolts(SheetBuilder& sheet) {
    sheet.PadTo(SHAPE_BOMB_ICON);
    sheet.Add(22, 22, BombIcon);
    sheet.PadTo(SHAPE_LIFE_ICON);
    sheet.Add(24, 20, LifeIcon);
    sheet.PadTo(SHAPE_ENERGY_GAUGE);
    for (int e = 0; e < ENERGY_LEVELS; e++)
        sheet.Add(100, 14, [e](cairo_t* cr) { EnergyGauge(cr, e); });
    sheet.PadTo(SHAPE_RING_STAR);
    for (int k = 0; k < RING_STAR_FRAMES; k++)
        sheet.Add(12, 12, [k](cairo_t* cr) { RingStar(cr, k, 0); });
    sheet.PadTo(SHAPE_RING_FADE);
    for (int k = 0; k < RING_FADE_FRAMES; k++)
        sheet.Add(12, 12, [k](cairo_t* cr) { RingStar(cr, k, (k + 1) / 5.0); });
    sheet.PadTo(SHAPE_DEBRIS);
    for (int k = 0; k < DEBRIS_FRAMES; k++)
        sheet.Add(16, 16, [k](cairo_t* cr) { Debris(cr, k); });
    sheet.PadTo(SHAPE_PLASMA_BOLT);
    for (int d = 0; d < 32; d++)
        sheet.Add(23, 23, [d](cairo_t* cr) { PlasmaBolt(cr, d); });
}

// The width of the end-of-wave title's plate, rounded up to an even number of pixels.
int TitleWidth(const char* title) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(s);
    const int width = (static_cast<int>(PlateWidth(cr, title, 28, 56)) + 1) / 2 * 2;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return width;
}

// The statistics page: the end-of-wave title, which is one plate cut into an upper and a lower
// half (they slide in from above and below and meet with their centres TITLE_HALF_HEIGHT
// pixels apart), the three labels and the percent mark.
void AddStatistics(SheetBuilder& sheet) {
    const char* title = "BRA JOBBAT!";
    const int titleW = TitleWidth(title);
    auto titleHalf = [&](int half) {
        return [=](cairo_t* cr) {
            cairo_translate(cr, 0, -static_cast<double>(TITLE_HALF_HEIGHT) * half);
            SignPlate(cr, 0, 0, titleW, 2 * TITLE_HALF_HEIGHT, title, 28);
        };
    };
    // A statistics label whose frame ends at STAT_LABEL_RIGHT when its centre rests in place.
    auto label = [&](int sign, const char* text) {
        const int w = 2 * (STAT_LABEL_RIGHT - STAT_SIGN_REST[sign].x);
        sheet.PadTo(STAT_SIGN_REST[sign].shape);
        sheet.Add(w, LABEL_HEIGHT, [w, text](cairo_t* cr) { Label(cr, w, text); });
    };
    sheet.PadTo(SHAPE_TITLE_TOP);
    sheet.Add(titleW, TITLE_HALF_HEIGHT, titleHalf(0));
    label(0, "SKOTT");
    label(1, "TRÄFFAR");
    label(2, "FÅNGAT");
    sheet.PadTo(SHAPE_PERCENT);
    sheet.Add(16, 20, [](cairo_t* cr) { ScoreGlyph(cr, "%", 16); });
    sheet.PadTo(SHAPE_TITLE_BOTTOM);
    sheet.Add(titleW, TITLE_HALF_HEIGHT, titleHalf(1));
}

// The emblem and the game-over sign, the last shapes of the sheet.
void AddEmblemAndGameOver(SheetBuilder& sheet) {
    sheet.PadTo(SHAPE_EMBLEM);
    for (int k = 0; k < EMBLEM_FRAMES; k++)
        sheet.Add(24, 24, [k](cairo_t* cr) { Emblem(cr, k); });
    sheet.PadTo(SHAPE_GAME_OVER);
    sheet.Add(360, 60, [](cairo_t* cr) { SignPlate(cr, 0, 0, 360, 60, "SPELET ÄR SLUT", 36); });
}

} // namespace

Picture MakeSnackBasic() {
    SheetBuilder sheet(SNACK_BASIC_SHEET, SHEET_KEY, SPACE_COLOUR);
    AddShotsAndSparks(sheet);
    AddIconsAndBolts(sheet);
    AddStatistics(sheet);
    AddEmblemAndGameOver(sheet);
    sheet.Expect(BASIC_SHAPES);
    return sheet.Finish();
}
