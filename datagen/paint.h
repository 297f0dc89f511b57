// paint.h - small cairo helpers for the cartoon look shared by the menu and quiz pictures:
// colours from 0xRRGGBB, rounded shapes, gradient fills with dark outlines, outlined text.
// Depends on: cairo, art.h (UseFont).
#pragma once

#include <cairo.h>

#include <cstdint>

// The dark outline colour of every drawn object.
const uint32_t kInk = 0x2B1D3A;

void SetRgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
// Path helpers (they only add to the path).
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double turn);
void CloudPath(cairo_t* cr, double x, double y, double scale);
// Fills the current path with a vertical gradient from top to bottom colour (over y0..y1),
// then strokes it with the ink colour at the given width (0: no outline). Clears the path.
void FillOutlined(cairo_t* cr, uint32_t top, uint32_t bottom, double y0, double y1, double outline);
// A radial "ball" fill: light at the upper left, the colour, darker at the edge; then outline.
void FillBall(cairo_t* cr, double cx, double cy, double r, uint32_t light, uint32_t colour,
              uint32_t dark, double outline);
// Text centred on (cx, baseline y) with a dark outline of the given width under its fill.
void OutlinedText(cairo_t* cr, const char* utf8, double cx, double y, uint32_t fill,
                  double outline);
// The advance width of a text in the current font.
double TextWidth(cairo_t* cr, const char* utf8);
// Mixes two colours: t = 0 gives a, t = 1 gives b.
uint32_t Mix(uint32_t a, uint32_t b, double t);
// The friendly arrow pointer with its tip at (1, 1) of a 24 x 32 frame.
void DrawPointer(cairo_t* cr);
// A banana lying across a box (x, y, w, h), curved upwards, tips brown.
void DrawBanana(cairo_t* cr, double x, double y, double w, double h, double angle);
