// snack_draw.h - shared drawing helpers of the snack game's pictures: the palette, the key and
// space colours of its sheets, small cairo helpers (colours, rounded shapes, outlined text) and
// a little 3D point renderer for the tumbling chips, the cheese puffs, the coin and the heart.
//
// The point renderer samples a surface densely, rotates and projects each sample orthographically
// into a supersampled depth buffer, shades it with a fixed light from the upper left and then
// reduces the buffer to an anti-aliased ARGB image with a dark cartoon outline.
// Depends on: art.h (Picture, SheetBuilder), cairo.
#pragma once

#include "datagen/art.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

// The sheets' transparent colour and the dark space colour their edges are blended over.
const uint32_t kSnackKey = 0xFF00FF;
const uint32_t kSpaceColour = 0x0B0C26;

// Number of tumbling / spinning frames per animation.
const int kChipFrames = 32;

// A colour with components 0..1.
struct Rgb {
    double r, g, b;
};

// 0xRRGGBB to an Rgb.
Rgb Hex(uint32_t rgb);
// Linear mix: a at t = 0, b at t = 1.
Rgb Mix(Rgb a, Rgb b, double t);
// Scales the colour (shade > 1 lightens toward white).
Rgb Shade(Rgb c, double shade);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Adds a colour stop to a gradient.
void Stop(cairo_pattern_t* p, double at, Rgb c, double alpha = 1.0);
// A rounded rectangle path.
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
// Fills the current path with the pattern and strokes it with a dark outline, keeping the path
// for neither (the path is consumed).
void FillOutline(cairo_t* cr, cairo_pattern_t* fill, Rgb outline, double width);
// A soft glow: a radial gradient from colour (alpha a0) at the centre to nothing at radius r.
void Glow(cairo_t* cr, double x, double y, double r, Rgb c, double a0);
// A four-pointed sparkle centred at (x, y): arms of length r and waist w.
void SparklePath(cairo_t* cr, double x, double y, double r, double w, double angle);

// A line of text with a dark outline and a vertical gradient fill, its box centred at (cx, cy).
// family and bold choose the font (UseFont); top and bottom are the fill's colours.
void OutlinedText(cairo_t* cr, const char* text, const char* family, double size, double cx,
                  double cy, Rgb top, Rgb bottom, Rgb outline, double outlineWidth);
// The ink width and height of a text in a font.
void MeasureText(cairo_t* cr, const char* text, const char* family, double size, double* w,
                 double* h);

// A deterministic pseudo random generator (fixed seeds keep the data reproducible).
class Rand {
  public:
    explicit Rand(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() % 1000000) / 1e6; }

  private:
    uint32_t state;
};

// Smooth value noise in 2D and 3D, values in [0, 1).
double Noise2(double x, double y, uint32_t seed);
double Noise3(double x, double y, double z, uint32_t seed);

// A 3x3 rotation matrix.
struct Mat3 {
    double m[3][3];
    void Apply(const double in[3], double out[3]) const;
};
Mat3 RotX(double a);
Mat3 RotY(double a);
Mat3 RotZ(double a);
Mat3 Mul(const Mat3& a, const Mat3& b);

// The supersampled point renderer. Coordinates of Plot are output pixels (x right, y down) and
// depth z grows toward the viewer; the normal is used for shading.
class PointRender {
  public:
    PointRender(int width, int height, int supersample = 3);
    // Plots one surface sample with its base colour and normal (after rotation).
    void Plot(double x, double y, double z, const double normal[3], Rgb base, double gloss = 0.3);
    // Plots a sample with a finished colour (no shading).
    void PlotFlat(double x, double y, double z, Rgb colour);
    // The finished image as a cairo ARGB surface (caller destroys it): silhouettes and depth
    // jumps get an outline of the given colour and width in output pixels.
    cairo_surface_t* Finish(Rgb outline, double outlineWidth, double depthJump);
    int Sub() const { return ss; }

  private:
    int w, h, ss, sw, sh;
    std::vector<float> depth;
    std::vector<Rgb> colour;
};

// One sample of a model's surface: position, normal and colour.
struct Sample {
    float p[3], n[3];
    Rgb colour;
};

// Turns every sample of a model by m and plots it with the model's origin at (cx, cy).
void PlotModel(PointRender& pr, const std::vector<Sample>& model, const Mat3& m, double cx,
               double cy, double gloss);

// Paints a surface made by PointRender::Finish into a frame at (x, y) and destroys it.
void PaintSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y);

// The ship in local coordinates (nose toward -y, centre at the origin), lit from the world's
// upper left: angle is the rotation applied by the caller, so highlights stay put on screen.
void DrawShipBody(cairo_t* cr, double angle, double outline);

// The sheets and pictures of the snack game.
Picture MakeSnackBackdrop();
Picture MakeSnackBasic();
Picture MakeChipSheet(int size);
Picture MakeShipSheet();
Picture MakeUfoSheet();
Picture MakePickupSheet(int kind);
Picture MakeCheeseSheet();
