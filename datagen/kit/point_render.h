// point_render.h - a little 3D point renderer for the tumbling chips, the cheese puffs, the coin
// and the heart of the snack game.
//
// The renderer samples a surface densely, rotates and projects each sample orthographically
// into a supersampled depth buffer, shades it with a fixed light from the upper left and then
// reduces the buffer to an anti-aliased ARGB image with a dark cartoon outline.
// Depends on: paint.h (Colour), cairo.
#pragma once

#include "datagen/kit/paint.h"

#include <cairo.h>

#include <vector>

// A 3x3 rotation matrix.
struct Mat3 {
    double m[3][3];
    void Apply(const double in[3], double out[3]) const;
};
Mat3 RotX(double a);
Mat3 RotY(double a);
Mat3 Mul(const Mat3& a, const Mat3& b);

// The supersampled point renderer. Coordinates of Plot are output pixels (x right, y down) and
// depth z grows toward the viewer; the normal is used for shading.
class PointRender {
  public:
    PointRender(int width, int height, int supersample = 3);
    // Plots one surface sample with its base colour and normal (after rotation).
    void Plot(double x, double y, double z, const double normal[3], Colour base,
              double gloss = 0.3);
    // Plots a sample with a finished colour (no shading).
    void PlotFlat(double x, double y, double z, Colour colour);
    // The finished image as a cairo ARGB surface (caller destroys it): silhouettes and depth
    // jumps get an outline of the given colour and width in output pixels.
    cairo_surface_t* Finish(Colour outline, double outlineWidth, double depthJump);
    int Sub() const { return ss; }

  private:
    int w, h, ss, sw, sh;
    std::vector<float> depth;
    std::vector<Colour> colour;
};

// One sample of a model's surface: position, normal and colour.
struct Sample {
    float p[3], n[3];
    Colour colour;
};

// Turns every sample of a model by m and plots it with the model's origin at (cx, cy).
void PlotModel(PointRender& pr, const std::vector<Sample>& model, const Mat3& m, double cx,
               double cy, double gloss);

// Paints a surface made by PointRender::Finish into a frame at (x, y) and destroys it.
void PaintSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y);

// Like PaintSurface, with a rim of the colour round the outside of the surface's silhouette,
// width output pixels wide: a dark-outlined shape so stands out on a dark ground.
void PaintSurfaceRimmed(cairo_t* cr, cairo_surface_t* surface, double x, double y, Colour rim,
                        double width);
