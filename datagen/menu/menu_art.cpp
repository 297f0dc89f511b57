// menu_art.cpp - the main menu's pictures: the sunny title page ("backdrop"), its corner
// pictures and title animation ("bdshapes"), the round buttons, label plates, labels and pointer
// ("buttons"), the finished title page ("bdmain"), the about page ("bdabout") and the title
// pictures of the two games ("bananas", "snacks").
//
// Places come from the menu's layout (games/menu/menu_assets.h): where the buttons, the exit
// button and the label plates rest, the title at (0, 13). Shapes that end in one place are
// blended over the title page at that place, so their soft edges match what is under them.
// Depends on: art.h, paint.h, random.h, the display size, the game folders (the backdrop's
// name), the menu's layout and screen names, cairo.
#include "datagen/kit/art.h"
#include "datagen/kit/paint.h"
#include "datagen/kit/random.h"
#include "datagen/makers.h"
#include "app/services/display.h"
#include "games/folders.h"
#include "games/menu/menu_assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Layout of the title page.
const int TITLE_X = MENU_TITLE_AT.x, TITLE_Y = MENU_TITLE_AT.y, TITLE_W = 464, TITLE_H = 58;
const int SUN_X = 470, SUN_W = 170, SUN_H = 150;
const int PICNIC_W = 300, PICNIC_H = 140;
const int PLATE_W = 170, PLATE_H = 34;
// A label's frame: from LABEL_DROP below its plate's top to the plate's bottom.
const int LABEL_H = PLATE_H - LABEL_DROP;
// The plate's frame: a rounded rectangle inset PLATE_INSET, outlined PLATE_OUTLINE wide.
const double PLATE_INSET = 1.5, PLATE_RADIUS = 15, PLATE_OUTLINE = 2.5;
const char* const LABELS[MENU_BUTTONS] = {"Om spelen", "Bananquiz", "Snacksjakten"};

void DrawSky(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    FillOutlined(cr, 0x48B4F4, 0xC4EDFF, 0, 360, 0);
    const double clouds[][3] = {{40, 190, 0.75}, {470, 200, 0.9}, {250, 300, 0.55}};
    for (const auto& c : clouds) {
        CloudPath(cr, c[0], c[1], c[2]);
        FillOutlined(cr, 0xFFFFFF, 0xE3F2FF, c[1], c[1] + 50 * c[2], 0);
    }
}

void DrawHills(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 350);
    cairo_curve_to(cr, 120, 300, 260, 300, 360, 335);
    cairo_curve_to(cr, 450, 365, 560, 310, DISPLAY_WIDTH, 320);
    cairo_line_to(cr, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    cairo_line_to(cr, 0, DISPLAY_HEIGHT);
    cairo_close_path(cr);
    FillOutlined(cr, 0xA8E27A, 0x86CF58, 300, 420, 0);
    // The front hill is one flat colour and covers the whole lower-left corner picture's
    // place, so the picture slides in over ground that looks the same wherever it is.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 318);
    cairo_curve_to(cr, 120, 308, 270, 314, 330, 345);
    cairo_curve_to(cr, 390, 376, 520, 372, DISPLAY_WIDTH, 366);
    cairo_line_to(cr, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    cairo_line_to(cr, 0, DISPLAY_HEIGHT);
    cairo_close_path(cr);
    SetColour(cr, 0x62C046);
    cairo_fill(cr);
    // A darker rim along the top edge only (an outline down the screen's edge would show
    // inside the sliding corner picture).
    cairo_move_to(cr, -4, 318);
    cairo_line_to(cr, 0, 318);
    cairo_curve_to(cr, 120, 308, 270, 314, 330, 345);
    cairo_curve_to(cr, 390, 376, 520, 372, 644, 366);
    SetColour(cr, 0x3F9E31);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Tiny flowers on the front hill.
    Random rng(RandomAlgorithm::LCG, 7);
    const Colour petals[] = {0xFFFFFF, 0xFF9ECF, 0xFFE14D, 0xB9A7FF};
    for (int i = 0; i < 26; i++) {
        double x = 330 + rng.Unit() * 300, y = 400 + rng.Unit() * 72;
        SetColour(cr, petals[i % 4]);
        for (int k = 0; k < 5; k++) {
            double a = k * 2 * PI / 5;
            cairo_arc(cr, x + 2.6 * std::cos(a), y + 2.6 * std::sin(a), 2.0, 0, 2 * PI);
            cairo_fill(cr);
        }
        SetColour(cr, 0xFFB000);
        cairo_arc(cr, x, y, 1.6, 0, 2 * PI);
        cairo_fill(cr);
    }
}

// The title page without anything that arrives later.
void DrawBackdrop(cairo_t* cr) {
    DrawSky(cr);
    DrawHills(cr);
}

// The smiling sun of the upper-right corner (screen coordinates).
void DrawSun(cairo_t* cr) {
    const double cx = 575, cy = 55;
    // A warm glow that fades out inside the picture's rectangle.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 40, cx, cy, 94);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.8, 0.75);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.8, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, cy, 94, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    for (int i = 0; i < 12; i++) {
        double a = i * PI / 6 + 0.15;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        cairo_move_to(cr, 50, -9);
        cairo_line_to(cr, i % 2 ? 72 : 80, 0);
        cairo_line_to(cr, 50, 9);
        cairo_close_path(cr);
        cairo_restore(cr);
        FillOutlined(cr, 0xFFE45C, 0xFFB02E, cy - 80, cy + 80, 2.5);
    }
    FillBall(cr, cx, cy, 46, 0xFFFBC2, 0xFFD93B, 0xFFA51F, 3);
    // Face.
    SetColour(cr, INK);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * 15, cy - 6);
        cairo_scale(cr, 1, 1.35);
        cairo_arc(cr, 0, 0, 5, 0, 2 * PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    SetColour(cr, 0xFFFFFF);
    cairo_arc(cr, cx - 13.5, cy - 9, 1.8, 0, 2 * PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 16.5, cy - 9, 1.8, 0, 2 * PI);
    cairo_fill(cr);
    SetColour(cr, 0xFF7A6B, 0.6);
    cairo_arc(cr, cx - 27, cy + 8, 7, 0, 2 * PI);
    cairo_fill(cr);
    cairo_arc(cr, cx + 27, cy + 8, 7, 0, 2 * PI);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + 6, 18, 0.15 * PI, 0.85 * PI);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// A wavy paprika chip centred at (cx, cy) of radius r, orange as the chips of the snack game.
void DrawChip(cairo_t* cr, double cx, double cy, double r, double turn) {
    cairo_new_path(cr);
    for (int i = 0; i <= 48; i++) {
        double a = i * 2 * PI / 48 + turn;
        double rr = r * (1.0 + 0.08 * std::sin(5 * a) + 0.05 * std::sin(3 * a + 1));
        double x = cx + rr * std::cos(a), y = cy + rr * 0.8 * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    FillOutlined(cr, 0xF8A866, 0xDC6430, cy - r, cy + r, std::max(1.5, r / 9));
    SetColour(cr, 0x8E2A1C, 0.7);
    for (int i = 0; i < 4; i++) {
        double a = i * 1.7 + turn;
        cairo_arc(cr, cx + r * 0.45 * std::cos(a), cy + r * 0.35 * std::sin(a), r * 0.07, 0,
                  2 * PI);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx - r * 0.15, cy - r * 0.1, r * 0.5, 1.1 * PI, 1.45 * PI);
    SetColour(cr, 0xFFFFFF, 0.6);
    cairo_set_line_width(cr, std::max(1.0, r / 10));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void DrawBalloon(cairo_t* cr, double cx, double cy, Colour light, Colour colour, Colour dark,
                 double stringEndX, double stringEndY) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + 26);
    cairo_curve_to(cr, cx - 6, cy + 40, cx + 8, cy + 50, stringEndX, stringEndY);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 1.2);
    FillBall(cr, 0, 0, 21, light, colour, dark, 2.5);
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 4, cy + 28);
    cairo_line_to(cr, cx + 4, cy + 28);
    cairo_line_to(cr, cx, cy + 24);
    cairo_close_path(cr);
    FillOutlined(cr, colour, dark, cy + 24, cy + 28, 1.5);
}

// The party picnic of the lower-left corner (screen coordinates): balloons, a bunch of
// bananas and a bowl of chips, kept clear of the exit button at (8, 400).
void DrawPicnic(cairo_t* cr) {
    DrawBalloon(cr, 250, 372, 0xFFB3C7, 0xFF4F7B, 0xC2185B, 228, 430);
    DrawBalloon(cr, 205, 385, 0xB3E5FF, 0x3FA9F5, 0x1C6BB0, 215, 435);
    // Shadow under the bowl.
    SetColour(cr, 0x2E6B22, 0.35);
    cairo_save(cr);
    cairo_translate(cr, 200, 470);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, 80, 0, 2 * PI);
    cairo_restore(cr);
    cairo_fill(cr);
    // Bananas leaning on the bowl.
    DrawBanana(cr, 84, 392, 96, 46, -0.75);
    DrawBanana(cr, 92, 412, 96, 46, -0.45);
    DrawBanana(cr, 98, 428, 90, 42, -0.15);
    // Chips heaped in the bowl.
    DrawChip(cr, 178, 427, 20, 0.3);
    DrawChip(cr, 215, 422, 22, 1.4);
    DrawChip(cr, 248, 430, 18, 2.2);
    DrawChip(cr, 198, 415, 18, 2.9);
    // The bowl.
    cairo_new_path(cr);
    cairo_move_to(cr, 140, 432);
    cairo_line_to(cr, 280, 432);
    cairo_curve_to(cr, 276, 462, 250, 474, 210, 474);
    cairo_curve_to(cr, 170, 474, 144, 462, 140, 432);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFF6B6B, 0xC62828, 432, 474, 3);
    RoundRectPath(cr, 134, 426, 152, 11, 5.5);
    FillOutlined(cr, 0xFF8A80, 0xE53935, 426, 437, 3);
    SetColour(cr, 0xFFFFFF);
    for (int i = 0; i < 5; i++) {
        cairo_arc(cr, 168 + i * 21, 453 + (i % 2) * 5, 3.2, 0, 2 * PI);
        cairo_fill(cr);
    }
}

const Colour LETTER_COLOURS[] = {0xFF4F5A, 0xFF9A1F, 0x2EC4B6, 0x3A86FF, 0x9B45F0, 0xFF3D9A,
                                 0x10C878, 0xFFC400, 0xFF4F5A, 0x3A86FF, 0xFF9A1F};

// The title sign in frame coordinates (0, 0 = the title's place at (0, 13)): a plate of the
// given fraction of its width, opening from the centre, and the first `letters` letters.
void DrawTitle(cairo_t* cr, double plate, int letters) {
    const double w = 440 * plate, x = 12 + (440 - w) / 2;
    RoundRectPath(cr, x, 2, w, 53, 20);
    FillOutlined(cr, 0xFFF6C4, 0xFFC94D, 2, 55, 3.5);
    if (plate >= 1.0) {
        // A glossy stripe along the top.
        RoundRectPath(cr, x + 14, 6, w - 28, 9, 4.5);
        SetColour(cr, 0xFFFFFF, 0.55);
        cairo_fill(cr);
    }
    const char* title = "Spelkalaset";
    UseFont(cr, "Quicksand", true, 54);
    double total = TextWidth(cr, title);
    double pen = 232 - total / 2;
    for (int i = 0; i < 11; i++) {
        char one[2] = {title[i], 0};
        double adv = TextWidth(cr, one);
        if (i < letters) {
            cairo_save(cr);
            double bob = (i % 2 ? -2.0 : 2.0);
            cairo_translate(cr, pen + adv / 2, 46 + bob);
            cairo_rotate(cr, (i % 2 ? 0.06 : -0.06));
            OutlinedText(cr, one, 0, 0, LETTER_COLOURS[i], 6);
            // A small shine on each letter.
            cairo_restore(cr);
        }
        pen += adv;
    }
}

// One round menu button in an 82 x 84 frame (centre (41, 42)); kind 0 about, 1 quiz, 2 snack.
void DrawMenuButton(cairo_t* cr, int kind, bool lit) {
    const double cx = 41, cy = 42;
    const Colour light[3] = {0x9FE0FF, 0xD4F7A0, 0xEBC4FF};
    const Colour colour[3] = {0x2F8CEB, 0x49B83A, 0x9B4DDB};
    const Colour dark[3] = {0x1C5DB0, 0x2D7F26, 0x5E2A9A};
    if (lit) {
        cairo_arc(cr, cx, cy, 39, 0, 2 * PI);
        SetColour(cr, 0xFFE13B);
        cairo_fill(cr);
    }
    FillBall(cr, cx, cy, lit ? 35 : 36, lit ? 0xFFFFFF : light[kind],
             lit ? MixRounded(colour[kind], 0xFFFFFF, 0.25) : colour[kind], dark[kind], 3);
    // Gloss.
    cairo_save(cr);
    cairo_translate(cr, cx - 10, cy - 21);
    cairo_scale(cr, 1.6, 0.7);
    cairo_arc(cr, 0, 0, 8, 0, 2 * PI);
    cairo_restore(cr);
    SetColour(cr, 0xFFFFFF, 0.5);
    cairo_fill(cr);
    if (kind == 0) {
        UseFont(cr, "Quicksand", true, 50);
        OutlinedText(cr, "?", cx, cy + 18, 0xFFFFFF, 5);
    } else if (kind == 1) {
        DrawBanana(cr, cx - 27, cy - 14, 56, 30, -0.35);
        UseFont(cr, "Quicksand", true, 24);
        OutlinedText(cr, "?", cx + 17, cy + 27, 0xFFFFFF, 4);
    } else {
        DrawChip(cr, cx + 2, cy + 4, 21, 0.5);
        SetColour(cr, 0xFFFFFF);
        StarPath(cr, cx - 18, cy - 14, 7, 3, 4, 0);
        cairo_fill(cr);
        StarPath(cr, cx + 20, cy - 17, 5, 2, 4, 0);
        cairo_fill(cr);
    }
}

// The exit button in a 70 x 70 frame: a red ball with a door and an arrow going out.
void DrawExitButton(cairo_t* cr, bool lit) {
    const double c = 35;
    if (lit) {
        cairo_arc(cr, c, c, 34, 0, 2 * PI);
        SetColour(cr, 0xFFE13B);
        cairo_fill(cr);
    }
    FillBall(cr, c, c, lit ? 30 : 31, lit ? 0xFFFFFF : 0xFFA49A, lit ? 0xFF6F61 : 0xE84135,
             0xA11F1F, 3);
    // The door.
    RoundRectPath(cr, 20, 18, 20, 34, 3);
    FillOutlined(cr, 0xFFE6B8, 0xE9B872, 18, 52, 2.5);
    SetColour(cr, INK);
    cairo_arc(cr, 35, 36, 2, 0, 2 * PI);
    cairo_fill(cr);
    // The arrow out of it.
    cairo_new_path(cr);
    cairo_move_to(cr, 32, 32);
    cairo_line_to(cr, 44, 32);
    cairo_line_to(cr, 44, 26);
    cairo_line_to(cr, 55, 36);
    cairo_line_to(cr, 44, 46);
    cairo_line_to(cr, 44, 40);
    cairo_line_to(cr, 32, 40);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFFFFFF, 0xFFF0A0, 26, 46, 2.5);
}

void DrawPlate(cairo_t* cr) {
    RoundRectPath(cr, PLATE_INSET, PLATE_INSET, PLATE_W - 2 * PLATE_INSET,
                  PLATE_H - 2 * PLATE_INSET, PLATE_RADIUS);
    FillOutlined(cr, 0xFFFFFF, 0xFFE9A8, 1, PLATE_H - 1, PLATE_OUTLINE);
}

// Whether the point (x, y) of a plate lies at least margin inside the plate's fill.
bool OnPlateFill(double x, double y, double margin) {
    const double inset = PLATE_INSET + PLATE_OUTLINE / 2 + margin;
    const double r = PLATE_RADIUS - PLATE_OUTLINE / 2 - margin;
    const double left = inset, right = PLATE_W - inset, top = inset, bottom = PLATE_H - inset;
    if (x < left || x > right || y < top || y > bottom) return false;
    const double cx = std::clamp(x, left + r, right - r), cy = std::clamp(y, top + r, bottom - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

// The labels' font size and the baseline in plate coordinates: the largest size at which every
// label, centred across the plate and with the three labels' ink centred between the top of its
// frame and the bottom of the plate's fill, keeps a pixel of the fill round its ink.
void LabelFit(cairo_t* cr, double* size, double* baseline) {
    const double top = LABEL_DROP + 0.5, bottom = PLATE_H - PLATE_INSET - PLATE_OUTLINE / 2 - 1;
    for (*size = 30; *size > 10; *size -= 0.5) {
        UseFont(cr, "Andika", true, *size);
        cairo_text_extents_t e[MENU_BUTTONS];
        double high = 0, low = 0;
        for (int i = 0; i < MENU_BUTTONS; i++) {
            cairo_text_extents(cr, LABELS[i], &e[i]);
            high = std::min(high, e[i].y_bearing);
            low = std::max(low, e[i].y_bearing + e[i].height);
        }
        *baseline = (top + bottom) / 2 - (high + low) / 2;
        bool fits = *baseline + high >= top;
        for (const cairo_text_extents_t& x : e) {
            const double x0 = PLATE_W / 2.0 - x.width / 2, y0 = *baseline + x.y_bearing;
            for (double fx : {0.0, 0.5, 1.0})
                for (double fy : {0.0, 1.0})
                    fits = fits && OnPlateFill(x0 + fx * x.width, y0 + fy * x.height, 1.0);
        }
        if (fits) return;
    }
}

// A button's label, as large as the plate allows, in the frame LABEL_DROP below the plate's top.
void DrawLabel(cairo_t* cr, const char* text, Colour colour) {
    double size, baseline;
    LabelFit(cr, &size, &baseline);
    UseFont(cr, "Andika", true, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    cairo_move_to(cr, PLATE_W / 2.0 - e.width / 2 - e.x_bearing, baseline - LABEL_DROP);
    SetColour(cr, colour);
    cairo_show_text(cr, text);
}

// The about page's writing: a heading, a line of text, and a key (on a key cap) with what it
// does, each starting at the text column ABOUT_TEXT_X with its baseline at y.
const double ABOUT_TEXT_X = 180;

void AboutHeading(cairo_t* cr, const char* text, double y, Colour colour) {
    UseFont(cr, "Quicksand", true, 25);
    cairo_move_to(cr, ABOUT_TEXT_X, y);
    SetColour(cr, colour);
    cairo_show_text(cr, text);
}

void AboutLine(cairo_t* cr, const char* text, double y) {
    UseFont(cr, "Andika", false, 17);
    cairo_move_to(cr, ABOUT_TEXT_X, y);
    SetColour(cr, INK);
    cairo_show_text(cr, text);
}

void AboutKey(cairo_t* cr, const char* keys, const char* what, double y) {
    UseFont(cr, "Andika", true, 17);
    double w = TextWidth(cr, keys);
    RoundRectPath(cr, ABOUT_TEXT_X - 2, y - 16, w + 12, 22, 6);
    FillOutlined(cr, 0xFFFFFF, 0xE6ECF5, y - 16, y + 6, 1.5);
    cairo_move_to(cr, ABOUT_TEXT_X + 4, y);
    SetColour(cr, 0x1F4FA8);
    cairo_show_text(cr, keys);
    UseFont(cr, "Andika", false, 17);
    cairo_move_to(cr, ABOUT_TEXT_X + 4 + w + 16, y);
    SetColour(cr, INK);
    cairo_show_text(cr, what);
}

// The about page: the backdrop, a paper panel (leaving the lower-left corner to the exit
// button) and how each game is played.
void DrawAbout(cairo_t* cr) {
    DrawBackdrop(cr);
    RoundRectPath(cr, 96, 20, 528, 446, 24);
    SetColour(cr, 0x1B3D5C, 0.25);
    cairo_save(cr);
    cairo_translate(cr, 5, 6);
    cairo_fill(cr);
    cairo_restore(cr);
    RoundRectPath(cr, 96, 20, 528, 446, 24);
    FillOutlined(cr, 0xFFFDF2, 0xFFF3CF, 20, 466, 3.5);

    UseFont(cr, "Quicksand", true, 36);
    OutlinedText(cr, "Så spelar du", 360, 66, 0xFFC400, 6);

    // The snack game.
    FillBall(cr, 140, 118, 26, 0xEBC4FF, 0x9B4DDB, 0x5E2A9A, 3);
    DrawChip(cr, 141, 121, 16, 0.5);
    AboutHeading(cr, "Snacksjakten", 112, 0x9B2FC9);
    AboutLine(cr, "Flyg ditt rymdskepp och skjut sönder alla chips!", 138);
    AboutKey(cr, "Piltangenterna", "svänger och gasar", 166);
    AboutKey(cr, "Shift", "skjuter", 192);
    AboutKey(cr, "Mellanslag", "släpper en bomb", 218);
    AboutKey(cr, "F1  F2", "byter vapen", 244);
    AboutLine(cr, "Fånga mynt, hjärtan och nya vapen. Se upp för ufot!", 272);

    // The banana quiz.
    FillBall(cr, 140, 326, 26, 0xD4F7A0, 0x49B83A, 0x2D7F26, 3);
    DrawBanana(cr, 120, 312, 42, 24, -0.3);
    AboutHeading(cr, "Bananquiz", 320, 0x2E8B22);
    AboutLine(cr, "Svara på åtta frågor om bananer.", 346);
    AboutLine(cr, "Klicka på rätt svar med musen.", 370);
    AboutLine(cr, "Bananen berättar om du svarade rätt!", 394);

    AboutKey(cr, "Esc", "i ett spel: tillbaka till menyn", 432);
}

// A sunburst of rays from (cx, cy) in two colours.
void Sunburst(cairo_t* cr, double cx, double cy, Colour a, Colour b, int rays) {
    SetColour(cr, a);
    cairo_paint(cr);
    SetColour(cr, b);
    for (int i = 0; i < rays; i++) {
        double a0 = i * 2 * PI / rays, a1 = a0 + PI / rays;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + 1200 * std::cos(a0), cy + 1200 * std::sin(a0));
        cairo_line_to(cr, cx + 1200 * std::cos(a1), cy + 1200 * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_fill(cr);
}

// A wide soft-coloured stroke around a centred text, under its outline.
void Halo(cairo_t* cr, const char* text, double cx, double y, Colour colour, double width) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - TextWidth(cr, text) / 2, y);
    cairo_text_path(cr, text);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void DrawBananasTitle(cairo_t* cr) {
    Sunburst(cr, 320, 230, 0xFFE36E, 0xFFD23F, 24);
    cairo_pattern_t* glow = cairo_pattern_create_radial(320, 230, 30, 320, 230, 420);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.85, 0.3, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    const double bananas[][5] = {{40, 40, 130, 64, -0.5},   {470, 50, 130, 64, 0.4},
                                 {30, 360, 140, 70, 0.3},   {460, 370, 150, 70, -0.3},
                                 {250, 370, 140, 66, 0.05}, {200, 30, 100, 48, -0.15}};
    for (const auto& b : bananas)
        DrawBanana(cr, b[0], b[1], b[2], b[3], b[4]);
    UseFont(cr, "Quicksand", true, 92);
    // A white halo, a drop shadow, then the letters.
    Halo(cr, "Bananquiz", 320, 242, 0xFFFFFF, 24);
    OutlinedText(cr, "Bananquiz", 325, 248, INK, 10);
    OutlinedText(cr, "Bananquiz", 320, 242, 0xFFC400, 10);
    UseFont(cr, "Andika", true, 28);
    OutlinedText(cr, "Åtta frågor om bananer!", 320, 306, 0x1F6FD1, 6);
}

// Space: a deep purple gradient with stars, a few of them golden.
void DrawStarrySpace(cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    FillOutlined(cr, 0x120B3A, 0x3A1464, 0, DISPLAY_HEIGHT, 0);
    Random rng(RandomAlgorithm::LCG, 99);
    for (int i = 0; i < 140; i++) {
        double x = rng.Unit() * DISPLAY_WIDTH, y = rng.Unit() * DISPLAY_HEIGHT,
               r = 0.6 + rng.Unit() * 1.4;
        SetColour(cr, i % 7 ? 0xFFFFFF : 0xFFE68A, 0.5 + rng.Unit() * 0.5);
        cairo_arc(cr, x, y, r, 0, 2 * PI);
        cairo_fill(cr);
    }
}

// A pink planet with the front half of a golden ring.
void DrawRingedPlanet(cairo_t* cr) {
    FillBall(cr, 540, 380, 58, 0xFFB3D1, 0xFF5FA2, 0x9C2463, 3);
    cairo_save(cr);
    cairo_translate(cr, 540, 380);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1, 0.28);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 92, 0.02 * PI, 0.98 * PI);
    cairo_restore(cr);
    SetColour(cr, INK);
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    SetColour(cr, 0xFFD45C);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// A little rocket ship flying up to the right, with its flame, window and fins.
void DrawRocket(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, 300, 345);
    cairo_rotate(cr, 0.8);
    cairo_new_path(cr);
    cairo_move_to(cr, -9, 26);
    cairo_curve_to(cr, -12, 40, 0, 52, 0, 58);
    cairo_curve_to(cr, 0, 52, 12, 40, 9, 26);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFFF3A0, 0xFF7A1F, 26, 58, 2);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -34);
    cairo_curve_to(cr, 22, -18, 20, 16, 14, 28);
    cairo_line_to(cr, -14, 28);
    cairo_curve_to(cr, -20, 16, -22, -18, 0, -34);
    cairo_close_path(cr);
    FillOutlined(cr, 0xFFFFFF, 0xB8C6DA, -34, 28, 3);
    FillBall(cr, 0, -6, 8, 0xD9F4FF, 0x4FB8F4, 0x1C6BB0, 2.5);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 14, 8);
        cairo_line_to(cr, side * 24, 30);
        cairo_line_to(cr, side * 12, 28);
        cairo_close_path(cr);
        FillOutlined(cr, 0xFF6B6B, 0xC62828, 8, 30, 2.5);
    }
    cairo_restore(cr);
}

// The snack game's title picture: space, a planet, chips tumbling, the rocket and the title.
void DrawSnacksTitle(cairo_t* cr) {
    DrawStarrySpace(cr);
    DrawRingedPlanet(cr);
    DrawChip(cr, 90, 90, 38, 0.4);
    DrawChip(cr, 560, 110, 28, 1.8);
    DrawChip(cr, 120, 380, 30, 2.6);
    DrawChip(cr, 330, 420, 18, 1.1);
    DrawRocket(cr);
    UseFont(cr, "Quicksand", true, 80);
    Halo(cr, "Snacksjakten", 320, 230, 0xFF5FA2, 22);
    OutlinedText(cr, "Snacksjakten", 320, 230, 0xFFD23F, 12);
    UseFont(cr, "Andika", true, 28);
    OutlinedText(cr, "Skjut sönder alla chips!", 320, 290, 0x7FE0FF, 6);
}

// The finished title page: the two corner pictures and the title over the backdrop.
Picture DrawTitlePage() {
    return DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, [](cairo_t* cr) {
        DrawBackdrop(cr);
        DrawPicnic(cr);
        DrawSun(cr);
        cairo_translate(cr, TITLE_X, TITLE_Y);
        DrawTitle(cr, 1.0, 11);
    });
}

// The "bdshapes" sheet: the corner pictures and the finished title, copied from the title page,
// and the title's opening frames.
Picture MakePartsSheet(const Picture& backdrop, const Picture& withCorners) {
    SheetBuilder shapes(MENU_PARTS_SHEET, SHEET_KEY, 0x6BC64A);
    shapes.Expect(SHAPE_PICNIC);
    shapes.AddOpaque(withCorners, 0, DISPLAY_HEIGHT - PICNIC_H, PICNIC_W, PICNIC_H);
    shapes.Expect(SHAPE_SUN);
    shapes.AddOpaque(withCorners, SUN_X, 0, SUN_W, SUN_H);
    // The sign opens from its centre, then the letters arrive; each frame holds everything of
    // the one before, so they can be drawn over each other without erasing.
    const double opening[TITLE_OPENING_FRAMES] = {0.2, 0.45, 0.72, 1.0, 1.0, 1.0, 1.0, 1.0};
    const int letters[TITLE_OPENING_FRAMES] = {0, 0, 0, 2, 4, 6, 9, 11};
    shapes.SetBlendPicture(backdrop, TITLE_X, TITLE_Y);
    shapes.Expect(SHAPE_TITLE_OPENING);
    for (int i = 0; i < TITLE_OPENING_FRAMES; i++)
        shapes.Add(TITLE_W, TITLE_H, [&](cairo_t* cr) { DrawTitle(cr, opening[i], letters[i]); });
    shapes.Expect(SHAPE_TITLE);
    shapes.AddOpaque(withCorners, TITLE_X, TITLE_Y, TITLE_W, TITLE_H);
    shapes.Expect(PARTS_SHAPES);
    return shapes.Finish();
}

// The "buttons" sheet: the round buttons plain and lit, each blended over where it rests, the
// exit button, the label plate and the labels, and the pointer.
Picture MakeButtonsSheet(const Picture& backdrop, const Picture& withCorners) {
    SheetBuilder buttons(MENU_BUTTONS_SHEET, SHEET_KEY, 0x8CD3F7);
    for (int lit = 0; lit < 2; lit++) {
        buttons.Expect(lit ? SHAPE_BUTTON_LIT : SHAPE_BUTTON);
        for (int kind = 0; kind < MENU_BUTTONS; kind++) {
            const MenuPoint at = MENU_BUTTON_REST[kind];
            buttons.SetBlendPicture(backdrop, at.x, at.y);
            buttons.Add(MENU_BUTTON_WIDTH, MENU_BUTTON_HEIGHT,
                        [&](cairo_t* cr) { DrawMenuButton(cr, kind, lit == 1); });
        }
    }
    buttons.SetBlendPicture(withCorners, MENU_EXIT_REST.x, MENU_EXIT_REST.y);
    buttons.Expect(SHAPE_EXIT);
    buttons.Add(MENU_EXIT_SIZE, MENU_EXIT_SIZE, [](cairo_t* cr) { DrawExitButton(cr, false); });
    buttons.Expect(SHAPE_EXIT_LIT);
    buttons.Add(MENU_EXIT_SIZE, MENU_EXIT_SIZE, [](cairo_t* cr) { DrawExitButton(cr, true); });
    buttons.PadTo(SHAPE_PLATE);
    buttons.SetBlendPicture(backdrop, MENU_PLATE_REST[0].x, MENU_PLATE_REST[0].y);
    buttons.Add(PLATE_W, PLATE_H, DrawPlate);
    Picture plate = DrawPicture(PLATE_W, PLATE_H, [](cairo_t* cr) {
        SetColour(cr, 0x8CD3F7);
        cairo_paint(cr);
        DrawPlate(cr);
    });
    buttons.SetBlendPicture(plate, 0, LABEL_DROP);
    buttons.Expect(SHAPE_LABEL);
    const Colour labelColours[MENU_BUTTONS] = {0x1F4FA8, 0x2E7D22, 0x9B2FC9};
    for (int kind = 0; kind < MENU_BUTTONS; kind++)
        buttons.Add(PLATE_W, LABEL_H,
                    [&](cairo_t* cr) { DrawLabel(cr, LABELS[kind], labelColours[kind]); });
    buttons.SetBlend(0x8CD3F7);
    buttons.Expect(SHAPE_POINTER);
    buttons.Add(24, 32, DrawPointer);
    return buttons.Finish();
}

} // namespace

void MakeMenuArt(const std::string& modeDir) {
    Picture backdrop = DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, DrawBackdrop);
    SaveScreen(modeDir, BACKDROP_SCREEN, backdrop);
    const Picture withCorners = DrawTitlePage();
    SaveScreen(modeDir, MENU_PARTS_SHEET, MakePartsSheet(backdrop, withCorners));
    SaveScreen(modeDir, MENU_BUTTONS_SHEET, MakeButtonsSheet(backdrop, withCorners));
    SaveScreen(modeDir, MENU_MAIN_SCREEN, withCorners);
    SaveScreen(modeDir, MENU_ABOUT_SCREEN, DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, DrawAbout));
    SaveScreen(modeDir, MENU_QUIZ_TITLE_SCREEN,
               DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, DrawBananasTitle));
    SaveScreen(modeDir, MENU_SNACK_TITLE_SCREEN,
               DrawPicture(DISPLAY_WIDTH, DISPLAY_HEIGHT, DrawSnacksTitle));
}
