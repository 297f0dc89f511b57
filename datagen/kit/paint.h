// paint.h - the drawing vocabulary of every picture the generator makes (menu, quiz, snack game
// and icon): one colour type, the cartoon palette's ink, colour arithmetic, cairo path helpers
// (rounded rectangles, stars, clouds, sparkles), gradient fills with dark outlines, glows,
// outlined text, and two small pieces shared by several pictures (the pointer, a banana).
// Depends on: cairo, art.h (UseFont, PI).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>

// A colour with components 0..1. Made from 0xRRGGBB (each byte / 255) or from three components.
struct Colour {
    double r = 0, g = 0, b = 0;
    constexpr Colour() = default;
    constexpr Colour(double red, double green, double blue) : r(red), g(green), b(blue) {}
    // From 0xRRGGBB; not explicit, so that the pictures can name their colours in hex.
    constexpr Colour(uint32_t rgb)
        : r(((rgb >> 16) & 0xFF) / 255.0), g(((rgb >> 8) & 0xFF) / 255.0), b((rgb & 0xFF) / 255.0) {
    }
};

// The dark outline colour of every drawn object of the menu, the quiz and the icon.
constexpr Colour INK = 0x2B1D3A;

// Linear mix: a at t = 0, b at t = 1.
Colour Mix(Colour a, Colour b, double t);
// Like Mix, then each component rounded to a whole 8-bit step (a colour a picture can hold).
Colour MixRounded(Colour a, Colour b, double t);
// Scales the colour (shade > 1 lightens toward white).
Colour Shade(Colour c, double shade);

// Sets the source colour.
void SetColour(cairo_t* cr, Colour c, double alpha = 1.0);
// Adds a colour stop to a gradient.
void Stop(cairo_pattern_t* p, double at, Colour c, double alpha = 1.0);

// Path helpers (they only add to the path).
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
// The angle and the distance from the centre of corner i of a radial polygon.
typedef std::function<void(int i, double& angle, double& radius)> CornerFn;
// A closed polygon of count corners round (cx, cy), each where corner puts it.
void RadialPath(cairo_t* cr, double cx, double cy, int count, const CornerFn& corner);
// A star of points points: tips at outer, notches at inner, the first tip up turned by turn.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn);
void CloudPath(cairo_t* cr, double x, double y, double scale);
// A four-pointed sparkle centred at (x, y): arms of length r and waist w.
void SparklePath(cairo_t* cr, double x, double y, double r, double w, double angle);

// Fills the current path with the pattern and strokes it with the outline colour at the given
// width, round joins. Clears the path.
void FillOutlined(cairo_t* cr, cairo_pattern_t* fill, Colour outline, double width);
// Fills the current path with a vertical gradient from top to bottom colour (over y0..y1),
// then strokes it with the ink colour at the given width (0: no outline). Clears the path.
void FillOutlined(cairo_t* cr, Colour top, Colour bottom, double y0, double y1, double outline);
// A radial "ball" fill: light at the upper left, the colour, darker at the edge; then outline.
void FillBall(cairo_t* cr, double cx, double cy, double r, Colour light, Colour colour, Colour dark,
              double outline);
// A soft glow: a radial gradient from colour (alpha a0) at the centre to nothing at radius r.
void Glow(cairo_t* cr, double x, double y, double r, Colour c, double a0);

// A white oval highlight on glass or metal: a circle of radius r squashed across to squash of
// its height, turned by angle about its centre (x, y), filled at alpha.
void Shine(cairo_t* cr, double x, double y, double angle, double squash, double r, double alpha);

// Text in the current font centred on (cx, baseline y), flat fill, with an ink outline of the
// given width under it.
void OutlinedText(cairo_t* cr, const char* utf8, double cx, double y, Colour fill, double outline);
// A line of text in a bold font of the family (UseFont) with its ink box centred at (cx, cy):
// a vertical gradient fill from top to bottom over an outline outlineWidth wide on each side.
void OutlinedGradientText(cairo_t* cr, const char* utf8, const char* family, double size, double cx,
                          double cy, Colour top, Colour bottom, Colour outline,
                          double outlineWidth);
// The advance width of a text in the current font.
double TextWidth(cairo_t* cr, const char* utf8);
// The ink width and height of a text in a bold font of the family (selects that font).
void MeasureText(cairo_t* cr, const char* utf8, const char* family, double size, double* w,
                 double* h);

// The friendly arrow pointer with its tip at (1, 1) of a 24 x 32 frame.
void DrawPointer(cairo_t* cr);
// A banana lying across a box (x, y, w, h), curved upwards, tips brown.
void DrawBanana(cairo_t* cr, double x, double y, double w, double h, double angle);
