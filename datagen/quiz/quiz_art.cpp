// quiz_art.cpp - the banana quiz's pictures: the backdrop with its cream question panel, the
// three fonts (questions, answers, the highlighted answer with the pointer), the banana
// character's four animations, the right-answer mark and the spare "water" picture.
//
// Text lines slide across the whole panel, so the fonts are blended over the panel's one flat
// colour; the character and the marks are blended over the backdrop where they are drawn.
// Fonts hold printable ASCII and the Swedish letters at their code page 437 numbers
// (QUIZ_SWEDISH_GLYPHS); every other number up to 0x99 is a blank of zero advance. Where the
// face and the marks are drawn comes from the quiz's layout.
// Depends on: art.h, paint.h, the display size, the game folders (the backdrop's name), the
// quiz's layout, face lengths, screen names and glyph codes (games/quiz/quiz_assets.h), cairo.
#include "datagen/kit/art.h"
#include "datagen/kit/paint.h"
#include "datagen/makers.h"
#include "app/services/display.h"
#include "games/folders.h"
#include "games/quiz/quiz_assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PANEL = 0xFFF8DC;
const int LAST_GLYPH = 0x99;
// The panel's outline as the current path.
void PanelPath(cairo_t* cr) {
    RoundRectPath(cr, QUIZ_PANEL.x, QUIZ_PANEL.y, QUIZ_PANEL.width, QUIZ_PANEL.height,
                  QUIZ_PANEL.radius);
}

void DrawLeaf(cairo_t* cr, double x, double y, double length, double angle, Colour colour) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, length * 0.3, -length * 0.28, length * 0.75, -length * 0.2, length, 0);
    cairo_curve_to(cr, length * 0.75, length * 0.2, length * 0.3, length * 0.28, 0, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    FillOutlined(cr, MixRounded(colour, 0xFFFFFF, 0.25), colour, y - length / 2, y + length / 2,
                 2.5);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 4, 0);
    cairo_line_to(cr, length * 0.85, 0);
    cairo_restore(cr);
    SetColour(cr, MixRounded(colour, 0x000000, 0.35));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// The jungle around the panel: the sky, leaves along the top and the sides, hanging bananas in
// the top corners, and the title.
void DrawJungle(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    FillOutlined(cr, 0x3CC3A8, 0xA8EFD2, 0, DISPLAY_HEIGHT, 0);
    // Leaves along the top and the sides.
    const double leaves[][4] = {{-10, 10, 90, 0.3},   {40, -8, 100, 0.6},  {120, 4, 80, 0.2},
                                {640, 14, 95, 2.8},   {600, -6, 100, 2.5}, {520, 6, 80, 2.9},
                                {-10, 440, 80, -0.4}, {650, 450, 80, 3.5}};
    const Colour greens[] = {0x2E9E44, 0x3DBB52, 0x25803A};
    for (int i = 0; i < 8; i++)
        DrawLeaf(cr, leaves[i][0], leaves[i][1], leaves[i][2], leaves[i][3], greens[i % 3]);
    DrawBanana(cr, 150, 8, 70, 34, 0.5);
    DrawBanana(cr, 424, 8, 70, 34, -0.5);
    // The title.
    UseFont(cr, "Quicksand", true, 40);
    OutlinedText(cr, "Bananquiz", 320, 50, 0xFFD23F, 7);
}

// The panel: one flat colour where the text lines glide, with its shadow and its frame. The
// frame runs down the screen's outer columns, and the row of right-answer marks (from the left
// edge, y MARKS_Y to MARKS_Y + MARK_SIZE) lies inside it on the panel's colour.
void DrawPanel(cairo_t* cr) {
    PanelPath(cr);
    SetColour(cr, 0x1B5E4A, 0.3);
    cairo_save(cr);
    cairo_translate(cr, 3, 4);
    cairo_fill(cr);
    cairo_restore(cr);
    PanelPath(cr);
    SetColour(cr, PANEL);
    cairo_fill_preserve(cr);
    SetColour(cr, INK);
    cairo_set_line_width(cr, QUIZ_PANEL_FRAME);
    cairo_stroke(cr);
}

// The character's stage: a soft sunny glow on the panel and a grassy mound at the lower right,
// and grass along the bottom edge, over the panel's lower border.
void DrawStage(cairo_t* cr) {
    cairo_save(cr);
    PanelPath(cr);
    cairo_clip(cr);
    cairo_pattern_t* glow = cairo_pattern_create_radial(585, 470, 10, 585, 470, 110);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.87, 0.4, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.87, 0.4, 0.0);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, 470, 362, 170, 118);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
    // Grass along the bottom edge, over the panel's lower border.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, DISPLAY_HEIGHT);
    cairo_line_to(cr, 0, 462);
    for (int i = 0; i <= 32; i++) {
        double x = i * 20;
        cairo_line_to(cr, x + 10, 448 + (i % 3) * 3);
        cairo_line_to(cr, x + 20, 462);
    }
    cairo_line_to(cr, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    cairo_close_path(cr);
    FillOutlined(cr, 0x7ED957, 0x3F9E31, 446, DISPLAY_HEIGHT, 2.5);
    cairo_save(cr);
    cairo_translate(cr, 585, 474);
    cairo_scale(cr, 1, 0.25);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 62, 0, 2 * PI);
    cairo_restore(cr);
    FillOutlined(cr, 0x9BE36B, 0x5DB83F, 458, 490, 2.5);
}

// The quiz's backdrop: the jungle, the panel and the character's stage.
void DrawBackdrop(cairo_t* cr) {
    DrawJungle(cr);
    DrawPanel(cr);
    DrawStage(cr);
}

// ---- The banana character -------------------------------------------------------------------

struct Pose {
    double lift = 0;     // how far the body is lifted (jumps), pixels
    double sink = 0;     // how far it droops (sad), pixels
    double lean = 0;     // tilt in radians
    double blink = 0;    // 0 open eyes, 1 closed
    double mouth = 0;    // 0 closed, 1 wide open
    int mood = 0;        // 0 friendly, 1 delighted, -1 sad
    double armLeft = 0;  // arm angles: 0 down and out, 1 raised high
    double armRight = 0; // likewise
    double tear = -1;    // sad tear's progress 0..1, or none
    double sparkle = -1; // happy sparkles' phase 0..1, or none
};

void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, double bend) {
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    double mx = (x0 + x1) / 2 + bend, my = (y0 + y1) / 2;
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Glove(cairo_t* cr, double x, double y) {
    FillBall(cr, x, y, 6, 0xFFFFFF, 0xF4F4F4, 0xC9CDD6, 2);
}

// Where the character stands in its frame.
const double GROUND = 134;

// The shadow on the ground, smaller while in the air.
void DrawShadow(cairo_t* cr, const Pose& p) {
    double shadow = 22 - p.lift * 0.5;
    cairo_save(cr);
    cairo_translate(cr, 55, GROUND + 1);
    cairo_scale(cr, 1, 0.25);
    cairo_arc(cr, 0, 0, shadow, 0, 2 * PI);
    cairo_restore(cr);
    SetColour(cr, 0x3F6E2A, 0.35);
    cairo_fill(cr);
}

// Legs and shoes (they stay on the ground unless the body jumps); dy moves the hips.
void DrawLegs(cairo_t* cr, double dy, const Pose& p) {
    double hip = 112 + dy;
    double feet = GROUND - 3 - p.lift;
    Limb(cr, 48, hip, 44, feet, -2);
    Limb(cr, 62, hip, 66, feet, 2);
    for (int side = -1; side <= 1; side += 2) {
        double x = 55 + side * 13;
        cairo_save(cr);
        cairo_translate(cr, x + side * 3, feet + 1);
        cairo_scale(cr, 1.6, 1.0);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 5, 0, 2 * PI);
        cairo_restore(cr);
        FillOutlined(cr, 0xE0484E, 0x9E1F2A, feet - 4, feet + 6, 2);
    }
}

// Arms behind the body: from the shoulders, angle by pose.
void DrawArms(cairo_t* cr, const Pose& p) {
    auto arm = [&](int side, double raise) {
        double sx = 55 + side * 19, sy = 70;
        double reach = 26;
        double angle = PI / 2 - side * (0.55 + raise * 2.0);
        double hx = sx + reach * std::cos(angle);
        double hy = sy + reach * std::sin(angle);
        Limb(cr, sx, sy, hx, hy, side * 3);
        Glove(cr, hx, hy);
    };
    arm(-1, p.armLeft);
    arm(1, p.armRight);
}

// The body: an upright banana, bent a little to the right, with its ridge highlight, stem
// and tip.
void DrawBananaBody(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 52, 22);
    cairo_curve_to(cr, 28, 40, 24, 96, 46, 120);
    cairo_curve_to(cr, 49, 123, 54, 123, 57, 121);
    cairo_curve_to(cr, 86, 104, 92, 48, 62, 22);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFFF27A, 0xF4B41A, 22, 122, 3);
    // Ridge highlight and the stem and tip.
    cairo_new_path(cr);
    cairo_move_to(cr, 44, 40);
    cairo_curve_to(cr, 34, 64, 36, 92, 46, 108);
    SetColour(cr, 0xFFFCD6, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    RoundRectPath(cr, 52, 10, 9, 15, 3);
    FillOutlined(cr, 0x9A6B33, 0x6B4A22, 10, 25, 2.5);
    SetColour(cr, 0x6B4A22);
    cairo_arc(cr, 51.5, 120, 3, 0, 2 * PI);
    cairo_fill(cr);
}

// Cheeks.
void DrawCheeks(cairo_t* cr) {
    SetColour(cr, 0xFF8A6B, 0.45);
    cairo_arc(cr, 40, 72, 6, 0, 2 * PI);
    cairo_fill(cr);
    cairo_arc(cr, 74, 72, 6, 0, 2 * PI);
    cairo_fill(cr);
}

// Eyes, open by the blink and the mood, and brows raised when delighted, slanted when sad.
void DrawEyes(cairo_t* cr, const Pose& p) {
    for (int side = -1; side <= 1; side += 2) {
        double ex = 57 + side * 10.5, ey = 56;
        double open = 1.0 - p.blink;
        if (p.mood < 0) open *= 0.75;
        if (open > 0.15) {
            cairo_save(cr);
            cairo_translate(cr, ex, ey);
            cairo_scale(cr, 1, std::max(0.15, open) * 1.3);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 7, 0, 2 * PI);
            cairo_restore(cr);
            SetColour(cr, 0xFFFFFF);
            cairo_fill_preserve(cr);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            double py = ey + (p.mood < 0 ? 2.5 : 1);
            cairo_save(cr);
            cairo_rectangle(cr, ex - 8, ey - 9.1 * open, 16, 18.2 * open);
            cairo_clip(cr);
            SetColour(cr, INK);
            cairo_arc(cr, ex + 1, py, 4, 0, 2 * PI);
            cairo_fill(cr);
            SetColour(cr, 0xFFFFFF);
            cairo_arc(cr, ex + 2.5, py - 1.5, 1.4, 0, 2 * PI);
            cairo_fill(cr);
            cairo_restore(cr);
        } else {
            cairo_new_path(cr);
            cairo_move_to(cr, ex - 6, ey);
            cairo_curve_to(cr, ex - 3, ey + 3, ex + 3, ey + 3, ex + 6, ey);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
        }
        // Brows: raised when delighted, slanted when sad.
        cairo_new_path(cr);
        double tilt = p.mood < 0 ? -side * 3 : 0;
        double up = p.mood > 0 ? 4 : 0;
        cairo_move_to(cr, ex - 5, ey - 12 - up + tilt);
        cairo_line_to(cr, ex + 5, ey - 12 - up - tilt);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
}

// The mouth: a frown when sad; a smile, or open by the pose (wider when happy).
void DrawMouth(cairo_t* cr, const Pose& p) {
    const double mx = 57, my = 78;
    if (p.mood < 0) {
        cairo_new_path(cr);
        cairo_move_to(cr, mx - 9, my + 4);
        cairo_curve_to(cr, mx - 4, my - 3, mx + 4, my - 3, mx + 9, my + 4);
        SetColour(cr, INK);
        cairo_set_line_width(cr, 2.8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    } else {
        double open = p.mood > 0 ? std::max(0.7, p.mouth) : p.mouth;
        double width = p.mood > 0 ? 12 : 9;
        if (open < 0.08) {
            cairo_new_path(cr);
            cairo_move_to(cr, mx - width, my - 2);
            cairo_curve_to(cr, mx - 4, my + 5, mx + 4, my + 5, mx + width, my - 2);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 2.8);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        } else {
            double depth = 3 + open * 10;
            cairo_new_path(cr);
            cairo_move_to(cr, mx - width, my - 2);
            cairo_curve_to(cr, mx - width * 0.6, my - 2 + open * 2, mx + width * 0.6,
                           my - 2 + open * 2, mx + width, my - 2);
            cairo_curve_to(cr, mx + width * 0.8, my + depth, mx - width * 0.8, my + depth,
                           mx - width, my - 2);
            cairo_close_path(cr);
            SetColour(cr, 0x7A1E2C);
            cairo_fill_preserve(cr);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            SetColour(cr, 0xFF7A8A);
            cairo_arc(cr, mx, my + depth, depth * 0.55, 0, 2 * PI);
            cairo_fill(cr);
            cairo_restore(cr);
            SetColour(cr, INK);
            cairo_set_line_width(cr, 2.4);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    }
}

// A tear running down the cheek (tear 0..1 of its way down; dy moves the face).
void DrawTear(cairo_t* cr, double dy, const Pose& p) {
    double tx = 45, ty = 64 + dy + p.tear * 34;
    cairo_new_path(cr);
    cairo_move_to(cr, tx, ty - 6);
    cairo_curve_to(cr, tx + 4, ty - 1, tx + 4, ty + 4, tx, ty + 4);
    cairo_curve_to(cr, tx - 4, ty + 4, tx - 4, ty - 1, tx, ty - 6);
    cairo_close_path(cr);
    FillOutlined(cr, 0xD9F4FF, 0x4FB8F4, ty - 6, ty + 4, 1.5);
}

// Four sparkles round the character, each at its own phase.
void DrawSparkles(cairo_t* cr, const Pose& p) {
    const double spots[4][2] = {{14, 30}, {96, 26}, {10, 80}, {100, 74}};
    for (int i = 0; i < 4; i++) {
        double phase = std::fmod(p.sparkle + i * 0.25, 1.0);
        double size = 7 * std::sin(PI * phase);
        if (size < 1) continue;
        StarPath(cr, spots[i][0], spots[i][1] - 6 * phase, size, size * 0.4, 4, phase);
        FillOutlined(cr, 0xFFFFFF, 0xFFD23F, spots[i][1] - 8, spots[i][1] + 8, 1.2);
    }
}

void DrawCharacter(cairo_t* cr, const Pose& p) {
    DrawShadow(cr, p);
    const double dy = -p.lift + p.sink;
    DrawLegs(cr, dy, p);
    // The upper body leans about the hips.
    cairo_save(cr);
    cairo_translate(cr, 55, 112 + dy);
    cairo_rotate(cr, p.lean);
    cairo_translate(cr, -55, -112);
    DrawArms(cr, p);
    DrawBananaBody(cr);
    DrawCheeks(cr);
    DrawEyes(cr, p);
    DrawMouth(cr, p);
    cairo_restore(cr);
    if (p.tear >= 0) DrawTear(cr, dy, p);
    if (p.sparkle >= 0) DrawSparkles(cr, p);
}

void AddAnimation(SheetBuilder& sheet, int frames, Pose (*pose)(int, int)) {
    for (int f = 0; f < frames; f++) {
        Pose p = pose(f, frames);
        sheet.Add(FACE_WIDTH, FACE_HEIGHT, [&](cairo_t* cr) { DrawCharacter(cr, p); });
    }
}

Pose NormalPose(int f, int n) {
    Pose p;
    double t = static_cast<double>(f) / n;
    p.lift = 1.5 + 1.5 * std::sin(2 * PI * t);
    p.armLeft = 0.05 + 0.05 * std::sin(2 * PI * t);
    p.armRight = 0.05 - 0.05 * std::sin(2 * PI * t);
    if (f == 20 || f == 22) p.blink = 0.6;
    if (f == 21) p.blink = 1;
    return p;
}

Pose TalkPose(int f, int n) {
    Pose p;
    double t = static_cast<double>(f) / n;
    // Syllables of different lengths, so the talking does not look mechanical.
    const double mouth[8] = {0.2, 0.9, 0.5, 1.0, 0.3, 0.8, 0.1, 0.6};
    p.mouth = mouth[(f / 2) % 8] * (f % 2 ? 0.75 : 1.0);
    if (f >= 30) p.mouth = 0; // the loop starts and ends with the mouth shut
    p.lift = 1 + 1.0 * std::sin(4 * PI * t);
    p.armRight = 0.25 + 0.2 * std::sin(2 * PI * t);
    p.armLeft = 0.05;
    p.lean = 0.03 * std::sin(2 * PI * t);
    return p;
}

Pose HappyPose(int f, int n) {
    Pose p;
    p.mood = 1;
    // Two jumps, a big one and a small one, and a calm landing.
    if (f < 18)
        p.lift = 9 * std::sin(PI * f / 18);
    else if (f < 30)
        p.lift = 4 * std::sin(PI * (f - 18) / 12);
    double arms = f < 32 ? 1.0 : 1.0 - (f - 32) / 7.0;
    p.armLeft = p.armRight = 0.05 + 0.95 * arms;
    p.sparkle = f < 34 ? static_cast<double>(f) / 17 : -1;
    p.mouth = 0.9;
    (void)n;
    return p;
}

Pose SadPose(int f, int n) {
    Pose p;
    p.mood = -1;
    double in = std::min(1.0, f / 6.0), out = f > 28 ? (n - f) / 8.0 : 1.0;
    double droop = in * out;
    p.sink = 5 * droop;
    p.lean = -0.12 * droop;
    p.armLeft = p.armRight = 0;
    p.tear = (f >= 6 && f < 30) ? (f - 6) / 24.0 : -1;
    if (f > 32) p.mood = 0;
    return p;
}

// ---- Fonts ----------------------------------------------------------------------------------

const char* GlyphText(int code) {
    static char ascii[2];
    for (const SwedishGlyph& g : QUIZ_SWEDISH_GLYPHS)
        if (g.code == code) return g.utf8;
    if (code < 32 || code > 126) return nullptr;
    ascii[0] = static_cast<char>(code);
    ascii[1] = 0;
    return ascii;
}

struct FontStyle {
    int height;
    const char* family;
    bool bold;
    Colour ink;
    uint32_t band; // 0: none; else a marker band behind the glyphs
};

// Picks the font size at which every glyph's ink fits the frame height with a pixel to spare,
// and the baseline that goes with it.
void FitFont(cairo_t* cr, const FontStyle& style, double* size, double* baseline) {
    double s = style.height;
    UseFont(cr, style.family, style.bold, s);
    double top = 0, bottom = 0;
    for (int c = 0; c <= LAST_GLYPH; c++) {
        const char* text = GlyphText(c);
        if (!text) continue;
        cairo_text_extents_t e;
        cairo_text_extents(cr, text, &e);
        if (e.width <= 0) continue;
        top = std::min(top, e.y_bearing);
        bottom = std::max(bottom, e.y_bearing + e.height);
    }
    double k = (style.height - 2.0) / (bottom - top);
    *size = s * k;
    *baseline = 1.0 - top * k;
}

// The font `name` in the style; with the pointer at QUIZ_POINTER_SHAPE when pointer is true.
Picture MakeFont(const char* name, const FontStyle& style, bool pointer) {
    // Ink that overhangs a glyph's advance lies on the neighbour's ground: the band, or the panel.
    SheetBuilder sheet(name, SHEET_KEY, style.band ? style.band : PANEL);
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* measure = cairo_create(scratch);
    double size, baseline;
    FitFont(measure, style, &size, &baseline);
    UseFont(measure, style.family, style.bold, size);
    for (int c = 0; c <= LAST_GLYPH; c++) {
        if (pointer && c == QUIZ_POINTER_SHAPE) {
            sheet.Expect(QUIZ_POINTER_SHAPE);
            sheet.SetBlend(PANEL);
            sheet.Add(24, 32, DrawPointer);
            sheet.SetBlend(style.band ? style.band : PANEL);
            continue;
        }
        const char* text = GlyphText(c);
        if (!text) {
            sheet.Add(0, style.height, [](cairo_t*) {});
            continue;
        }
        std::string glyph = text;
        cairo_text_extents_t e;
        cairo_text_extents(measure, glyph.c_str(), &e);
        // The frame is the font's advance, so text is spaced as the font spaces it; ink that
        // overhangs the advance (the hook of "j") reaches into the neighbours' room.
        int advance = std::max(static_cast<int>(std::lround(e.x_advance)), 1);
        int overLeft = e.width > 0 ? std::max(0, static_cast<int>(-std::floor(e.x_bearing))) : 0;
        int overRight =
            e.width > 0 ? std::max(0, static_cast<int>(std::ceil(e.x_bearing + e.width)) - advance)
                        : 0;
        sheet.Add(
            advance, style.height,
            [&](cairo_t* cr) {
                if (style.band) {
                    cairo_rectangle(cr, 0, 0, advance, style.height);
                    SetColour(cr, style.band);
                    cairo_fill(cr);
                }
                UseFont(cr, style.family, style.bold, size);
                cairo_move_to(cr, 0, baseline);
                SetColour(cr, style.ink);
                cairo_show_text(cr, glyph.c_str());
            },
            overLeft, overRight);
    }
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    return sheet.Finish();
}

// The right-answer mark: a golden star turning and pulsing, 50 frames that loop.
void DrawMark(cairo_t* cr, int f) {
    double t = f / 50.0;
    double pulse = 1.0 + 0.1 * std::sin(2 * PI * t * 2);
    // The star keeps clear of its cell's left edge, where the first mark meets the panel's frame.
    StarPath(cr, 16, 16.5, 10.5 * pulse, 4.9 * pulse, 5, t * 2 * PI / 5);
    FillOutlined(cr, 0xFFF3A0, 0xFFB000, 4, 29, 2);
    SetColour(cr, 0xFFFFFF, 0.5 + 0.5 * std::sin(2 * PI * t));
    StarPath(cr, 12, 13, 3.2, 1.2, 4, 0);
    cairo_fill(cr);
}

// The character's animation `name` of frames frames, each blended over the backdrop where the
// face is drawn.
Picture MakeFace(const char* name, int frames, Pose (*pose)(int, int), const Picture& backdrop) {
    SheetBuilder sheet(name, SHEET_KEY, PANEL);
    sheet.SetBlendPicture(backdrop, FACE_X, FACE_Y);
    AddAnimation(sheet, frames, pose);
    return sheet.Finish();
}

// The right-answer marks: the star's 50 frames, blended over the start of the marks' row.
Picture MakeMarks(const Picture& backdrop) {
    SheetBuilder marks(QUIZ_MARKS_SHEET, SHEET_KEY, PANEL);
    marks.SetBlendPicture(backdrop, 0, MARKS_Y);
    for (int f = 0; f < 50; f++)
        marks.Add(MARK_SIZE, MARK_SIZE, [f](cairo_t* cr) { DrawMark(cr, f); });
    return marks.Finish();
}

// The spare "water" sheet: one drop.
Picture MakeWater() {
    SheetBuilder water(QUIZ_WATER_SHEET, SHEET_KEY, PANEL);
    water.Add(24, 32, [](cairo_t* cr) {
        cairo_new_path(cr);
        cairo_move_to(cr, 12, 2);
        cairo_curve_to(cr, 18, 12, 22, 18, 22, 22);
        cairo_arc(cr, 12, 22, 10, 0, PI);
        cairo_curve_to(cr, 2, 18, 6, 12, 12, 2);
        cairo_close_path(cr);
        FillOutlined(cr, 0xD9F4FF, 0x3FA9F5, 2, 32, 2);
    });
    return water.Finish();
}

// The quiz's three fonts.
struct QuizFonts {
    Picture font30, font22b, font22a;
};

// A composed question as the quiz shows it, to judge the fonts in place (when previews are on):
// the question, its answers with the middle one highlighted, a second question, the result line,
// the talking face, three marks and the pointer.
void SaveSamplePreview(const Picture& backdrop, const QuizFonts& fonts, const Picture& talk,
                       const Picture& small) {
    std::vector<Placement> items;
    auto text = [&](const Picture& font, const char* bytes, int y) {
        int width = 0;
        for (const char* c = bytes; *c; c++)
            width += font.shapes[static_cast<uint8_t>(*c)].frameWidth;
        int x = DISPLAY_WIDTH / 2 - width / 2;
        for (const char* c = bytes; *c; c++) {
            items.push_back({&font, static_cast<uint8_t>(*c), x, y});
            x += font.shapes[static_cast<uint8_t>(*c)].frameWidth;
        }
    };
    text(fonts.font30, "BANANER \x8ER MOGNA", 80);
    text(fonts.font30, "N\x8ER SKALET \x8ER...", 114);
    text(fonts.font22b, "Gr\x94nt", 194);
    text(fonts.font22a, "Gult", 222);
    text(fonts.font22b, "Brunt", 250);
    text(fonts.font30, "VILKET DJUR \x8FT FLEST BANANER P\x8F EN TIMME?", 290);
    text(fonts.font22b, "Du har klarat 5 av 8 fr\x86gor", 330);
    items.push_back({&talk, 5, FACE_X, FACE_Y});
    for (int i = 0; i < 3; i++)
        items.push_back({&small, i * 4, MARK_SIZE * i, MARKS_Y});
    items.push_back({&fonts.font22a, QUIZ_POINTER_SHAPE, 300, 230});
    SavePreview("banana-sample", backdrop, items);
}

} // namespace

void MakeQuizArt(const std::string& modeDir) {
    Picture backdrop = DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, DrawBackdrop);
    SaveScreen(modeDir, BACKDROP_SCREEN, backdrop);

    const QuizFonts fonts = {
        MakeFont(QUIZ_FONT30_SHEET, {30, "Andika", true, 0x1E2F7A, 0}, false),
        MakeFont(QUIZ_FONT22B_SHEET, {22, "Andika", true, 0x3A2414, 0}, false),
        MakeFont(QUIZ_FONT22A_SHEET, {22, "Andika", true, 0xC0311A, 0xFFE066}, true)};
    SaveScreen(modeDir, QUIZ_FONT30_SHEET, fonts.font30);
    SaveScreen(modeDir, QUIZ_FONT22B_SHEET, fonts.font22b);
    SaveScreen(modeDir, QUIZ_FONT22A_SHEET, fonts.font22a);

    struct Animation {
        const char* name;
        int frames;
        Pose (*pose)(int, int);
    };
    const Animation animations[] = {{QUIZ_NORMAL_SHEET, NORMAL_FACE_FRAMES, NormalPose},
                                    {QUIZ_TALK_SHEET, TALK_FACE_FRAMES, TalkPose},
                                    {QUIZ_HAPPY_SHEET, HAPPY_FACE_FRAMES, HappyPose},
                                    {QUIZ_SAD_SHEET, SAD_FACE_FRAMES, SadPose}};
    Picture talk;
    for (const Animation& a : animations) {
        Picture picture = MakeFace(a.name, a.frames, a.pose, backdrop);
        SaveScreen(modeDir, a.name, picture);
        if (std::string(a.name) == QUIZ_TALK_SHEET) talk = picture;
    }
    const Picture small = MakeMarks(backdrop);
    SaveScreen(modeDir, QUIZ_MARKS_SHEET, small);
    SaveSamplePreview(backdrop, fonts, talk, small);
    SaveScreen(modeDir, QUIZ_WATER_SHEET, MakeWater());
}
