// How the generated pictures (build/data) read at a glance: what the snack game's player must
// shoot and what it catches differ in colour and stand out from the nebula, the heart keeps its
// shape as it turns, the shots are bright, the score display has a calm band behind it, the
// quiz panel's frame is whole around the marks' lane, and the menu's labels fill their plates;
// while every frame count and every frame size that a rule or a layout reads stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/generated_screens.h"
#include "games/menu/menu_assets.h"
#include "games/quiz/quiz_assets.h"
#include "games/snack/snack_assets.h"

namespace {

// The relative luminance (0 black .. 1 white) of an 8-bit sRGB colour.
double Luminance(const Rgb8& c) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// How far two luminances stand apart: (lighter + 0.05) / (darker + 0.05), 1 for the same.
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double Distance(const Rgb8& a, const Rgb8& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

class Sprites : public GeneratedData {
  protected:
    // The mean colour of every drawn pixel of a sheet's shapes.
    static Rgb8 MeanColour(const Screen* s) {
        double r = 0, g = 0, b = 0, n = 0;
        for (int k = 0; k < s->shapeCount; k++) {
            const ShapeRecord& rec = s->shapeTable[k];
            for (int y = 0; y < rec.height; y++)
                for (int x = 0; x < rec.width; x++) {
                    uint16_t p = Pixel(s, rec.x + x, rec.y + y);
                    if (p == Key(s)) continue;
                    Rgb8 c = ToRgb8(p);
                    r += c.r, g += c.g, b += c.b, n += 1;
                }
        }
        return {r / n, g / n, b / n};
    }

    // The mean luminance of a sheet's silhouettes: the drawn pixels of each shape that lie
    // within two pixels of an undrawn one (what the eye finds the shape's edge by).
    static double EdgeLuminance(const Screen* s) {
        double sum = 0, n = 0;
        for (int k = 0; k < s->shapeCount; k++) {
            const ShapeRecord& rec = s->shapeTable[k];
            auto drawn = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < rec.width && y < rec.height &&
                       Pixel(s, rec.x + x, rec.y + y) != Key(s);
            };
            for (int y = 0; y < rec.height; y++)
                for (int x = 0; x < rec.width; x++) {
                    if (!drawn(x, y)) continue;
                    bool edge = false;
                    for (int dy = -2; dy <= 2 && !edge; dy++)
                        for (int dx = -2; dx <= 2 && !edge; dx++)
                            edge = !drawn(x + dx, y + dy);
                    if (!edge) continue;
                    sum += Luminance(ToRgb8(Pixel(s, rec.x + x, rec.y + y)));
                    n += 1;
                }
        }
        return sum / n;
    }

    // The mean luminance of a picture's pixels in a rectangle.
    static double MeanLuminance(const Screen* s, int x0, int y0, int w, int h) {
        double sum = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++)
                sum += Luminance(ToRgb8(Pixel(s, x, y)));
        return sum / (w * h);
    }

    // The number of pixels of a shape at least as bright as luminance.
    static int BrightPixels(const Screen* s, int n, double luminance) {
        const ShapeRecord& r = s->shapeTable[n];
        int count = 0;
        for (int y = 0; y < r.height; y++)
            for (int x = 0; x < r.width; x++) {
                uint16_t p = Pixel(s, r.x + x, r.y + y);
                count += p != Key(s) && Luminance(ToRgb8(p)) >= luminance;
            }
        return count;
    }
};

const char* const kDangers[] = {"gchipb", "gchipc", "gchipd", "cheez"};
const char* const kRewards[] = {"coin", "heart", "bfire", "bplasma"};

// A child tells at a glance what to shoot (chips, cheese puffs) from what to catch (coins,
// hearts, weapons): the mean colours of every danger and every reward are at least 60 apart
// (8-bit RGB distance; the gold chips and the gold coins were 13 apart).
TEST_F(Sprites, WhatMustBeShotAndWhatIsCaughtDifferInColour) {
    for (const char* danger : kDangers)
        for (const char* reward : kRewards) {
            SCOPED_TRACE(std::string(danger) + " and " + reward);
            Screen* d = Load(SNACK_DATA_FOLDER, 16, danger);
            Screen* r = Load(SNACK_DATA_FOLDER, 16, reward);
            ASSERT_TRUE(d && r);
            EXPECT_GE(Distance(MeanColour(d), MeanColour(r)), 60.0);
            CloseScreen(d);
            CloseScreen(r);
        }
}

// On the dark nebula every danger and reward shows its outline: the luminance at the edge of
// its silhouettes stands at least 3 : 1 from the backdrop's mean (a dark outline on the dark
// sky was lost).
TEST_F(Sprites, DangersAndRewardsStandOutFromTheNebula) {
    Screen* sky = Load(SNACK_DATA_FOLDER, 16, "backdrop");
    ASSERT_TRUE(sky);
    const double nebula = MeanLuminance(sky, 0, 0, sky->width, sky->height);
    for (const auto* list : {&kDangers, &kRewards})
        for (const char* name : *list) {
            SCOPED_TRACE(name);
            Screen* s = Load(SNACK_DATA_FOLDER, 16, name);
            ASSERT_TRUE(s);
            EXPECT_GE(Contrast(EdgeLuminance(s), nebula), 3.0) << "nebula " << nebula;
            CloseScreen(s);
        }
    CloseScreen(sky);
}

// The heart pulses and sways instead of spinning edge-on: every frame's drawn width is at
// least 60 % of the widest frame's (it was 12 to 28 pixels).
TEST_F(Sprites, TheHeartKeepsItsShapeInEveryFrame) {
    Screen* heart = Load(SNACK_DATA_FOLDER, 16, "heart");
    ASSERT_TRUE(heart);
    int widest = 0;
    for (int k = 0; k < heart->shapeCount; k++)
        widest = std::max(widest, heart->shapeTable[k].width);
    for (int k = 0; k < heart->shapeCount; k++)
        EXPECT_GE(heart->shapeTable[k].width, 0.6 * widest) << "frame " << k;
    CloseScreen(heart);
}

// The shots are bright, with a glow inside their frames: every fire shot, from the biggest
// to the smallest, has a white-hot core (luminance 0.7 and up) of at least 9 pixels and a halo
// of at least 24 round it (the dots were 4 to 27 with halos of 8 to 49), every plasma bolt a
// core of at least 45 and a halo of 100 (37 and 57).
TEST_F(Sprites, TheShotsAreBrightWithAGlow) {
    Screen* basic = Load(SNACK_DATA_FOLDER, 16, SNACK_BASIC_SHEET);
    ASSERT_TRUE(basic);
    struct Run {
        int first, last, core, halo;
    };
    for (const Run& run : {Run{SHAPE_FIRE_SHOT_BIGGEST, SHAPE_FIRE_SHOT_SMALLEST, 9, 24},
                           Run{SHAPE_PLASMA_BOLT, SHAPE_PLASMA_BOLT + 31, 45, 100}})
        for (int n = run.first; n <= run.last; n++) {
            SCOPED_TRACE(n);
            const int core = BrightPixels(basic, n, 0.7);
            EXPECT_GE(core, run.core);
            EXPECT_GE(BrightPixels(basic, n, 0.05) - core, run.halo);
        }
    CloseScreen(basic);
}

// Behind the score display the backdrop has a translucent dark band: behind the score (six
// digits), the emblem and the gauge, and the rows of three life and three bomb icons no pixel
// is brighter than luminance 0.2 (a star reached 1.0 under the bombs), and the sky still shows
// through (not one flat colour).
TEST_F(Sprites, TheScoreDisplayHasACalmBandBehindIt) {
    Screen* sky = Load(SNACK_DATA_FOLDER, 16, "backdrop");
    ASSERT_TRUE(sky);
    const int digit = 13, digits = 6, iconW = 24, iconH = 22;
    struct Area {
        const char* what;
        int x, y, w, h;
    };
    const Area areas[] = {
        {"score", HUD_SCORE_RIGHT - digits * digit, HUD_SCORE_Y, digits * digit, 20},
        {"emblem and gauge", HUD_EMBLEM_X, HUD_EMBLEM_Y, HUD_GAUGE_X + 100 - HUD_EMBLEM_X, 24},
        {"lives", HUD_ICON_X, HUD_LIFE_Y, (HUD_ICONS - 1) * HUD_ICON_STEP + iconW, 20},
        {"bombs", HUD_ICON_X, HUD_BOMB_Y, (HUD_ICONS - 1) * HUD_ICON_STEP + iconW, iconH}};
    for (const Area& a : areas) {
        SCOPED_TRACE(a.what);
        double brightest = 0;
        std::set<uint16_t> colours;
        for (int y = a.y; y < a.y + a.h; y++)
            for (int x = a.x; x < a.x + a.w; x++) {
                brightest = std::max(brightest, Luminance(ToRgb8(Pixel(sky, x, y))));
                colours.insert(Pixel(sky, x, y));
            }
        EXPECT_LE(brightest, 0.2);
        EXPECT_GE(colours.size(), 8u);
    }
    CloseScreen(sky);
}

// The quiz panel's frame is whole: its left column of ink runs unbroken from the top corner to
// the bottom one (the marks' tab broke it from y 395 to 440), and the row of marks lies inside
// it (TheScoreMarksLieOnThePanelClearOfItsFrame checks that they stay on the panel's colour).
TEST_F(Sprites, TheQuizPanelsFrameIsWhole) {
    Screen* back = Load(QUIZ_DATA_FOLDER, 16, "backdrop");
    ASSERT_TRUE(back);
    const int top = QUIZ_PANEL.y + QUIZ_PANEL.radius;
    const int bottom = QUIZ_PANEL.y + QUIZ_PANEL.height - QUIZ_PANEL.radius;
    EXPECT_LT(top, MARKS_Y);
    EXPECT_GT(bottom, MARKS_Y + MARK_SIZE - 1);
    int wholeColumns = 0;
    for (int x = 0; x < QUIZ_PANEL.x + QUIZ_PANEL_FRAME; x++) {
        bool whole = true;
        for (int y = top; y < bottom; y++)
            whole = whole && Luminance(ToRgb8(Pixel(back, x, y))) < 0.1;
        wholeColumns += whole;
    }
    EXPECT_GE(wholeColumns, 2);
    CloseScreen(back);
}

// The menu's labels are as large as their plates allow: each lies wholly on its plate's fill,
// clear of the plate's frame, and its ink is at least 21 pixels tall (it was 18) or spans at
// least 130 of the plate's 170 pixels.
TEST_F(Sprites, TheMenuLabelsFillTheirPlates) {
    Screen* buttons = Load(MENU_DATA_FOLDER, 16, MENU_BUTTONS_SHEET);
    ASSERT_TRUE(buttons);
    const ShapeRecord& plate = buttons->shapeTable[SHAPE_PLATE];
    for (int n = SHAPE_LABEL; n < SHAPE_LABEL + MENU_BUTTONS; n++) {
        SCOPED_TRACE(n);
        const ShapeRecord& label = buttons->shapeTable[n];
        int off = 0;
        for (int y = 0; y < label.height; y++)
            for (int x = 0; x < label.width; x++) {
                if (Pixel(buttons, label.x + x, label.y + y) == Key(buttons)) continue;
                // Where this pixel lands on the plate: the plate's own colour there must be its
                // fill (white to cream, full red), not its dark frame or the sky outside it.
                const int px = label.offsetX + x, py = LABEL_DROP + label.offsetY + y;
                const Rgb8 under = ToRgb8(Pixel(buttons, plate.x + px, plate.y + py));
                off += under.r < 240;
            }
        EXPECT_EQ(off, 0) << "pixels off the plate's fill";
        EXPECT_TRUE(label.height >= 21 || label.width >= 130)
            << label.width << " x " << label.height;
    }
    CloseScreen(buttons);
}

} // namespace
