// point_render.cpp - rotations and the supersampled point renderer of the tumbling chips, the
// cheese puffs, the coin and the heart (point_render.h).
// Depends on: point_render.h, paint.h (Colour, SetColour), art.h (PI), cairo.
#include "datagen/kit/point_render.h"

#include "datagen/kit/art.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// out must not be the same array as in, because out[0] is written before in[0] is read for the
// next rows.
void Mat3::Apply(const double in[3], double out[3]) const {
    for (int i = 0; i < 3; i++)
        out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

Mat3 RotX(double a) {
    double c = std::cos(a), s = std::sin(a);
    // A quarter turn takes a vector pointing down the picture (0, 1, 0) to (0, 0, 1), toward the
    // viewer.
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}

Mat3 RotY(double a) {
    double c = std::cos(a), s = std::sin(a);
    // A quarter turn takes a vector pointing right (1, 0, 0) to (0, 0, -1), away from the viewer.
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}

Mat3 Mul(const Mat3& a, const Mat3& b) {
    // The sums are built up in place, so r must start at zero. The product applies b first and
    // then a.
    Mat3 r{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// The buffers are sized from sw and sh, so those two must stay declared before them in the class.
// A depth of -1e30 marks a sub-pixel that nothing was plotted on; Finish tells it apart by
// comparing with -1e29.
PointRender::PointRender(int width, int height, int supersample)
    : w(width), h(height), ss(supersample), sw(width * supersample), sh(height * supersample),
      depth(static_cast<size_t>(sw) * sh, -1e30f),
      colour(static_cast<size_t>(sw) * sh, Colour{0, 0, 0}) {}

void PointRender::PlotFlat(double x, double y, double z, Colour c) {
    // floor and not a plain cast: x = -0.1 at 3 sub-pixels gives -1 and is rejected, while a cast
    // would give 0 and smear it into the first column. A sample fills one sub-pixel, so a model
    // must be sampled more finely than 1 / ss pixel or holes remain.
    int px = static_cast<int>(std::floor(x * ss)), py = static_cast<int>(std::floor(y * ss));
    if (px < 0 || py < 0 || px >= sw || py >= sh) return;
    size_t i = static_cast<size_t>(py) * sw + px;
    // The nearest sample wins, and at equal depth the one plotted first stays.
    if (z <= depth[i]) return;
    depth[i] = static_cast<float>(z);
    colour[i] = c;
}

void PointRender::Plot(double x, double y, double z, const double normal[3], Colour base,
                       double gloss) {
    double n[3] = {normal[0], normal[1], normal[2]};
    double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len < 1e-9) {
        // A normal without length has no direction; it is taken to face the viewer, which avoids
        // dividing by zero.
        n[0] = 0, n[1] = 0, n[2] = 1;
    } else {
        n[0] /= len, n[1] /= len, n[2] /= len;
    }
    // Normals pointing away are turned round, so a model may give them on either side of a thin
    // surface. It also keeps n[2] in 0..1 for the rim factor below.
    if (n[2] < 0) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
    // Light from the upper left and a little in front.
    const double L[3] = {-0.48, -0.62, 0.62};
    // The direction halfway between L and the viewer (0, 0, 1), rounded: the highlight is
    // strongest where the normal points along it.
    const double H[3] = {-0.27, -0.35, 0.90};
    // Wrapped diffuse light keeps the shadow side bright and soft.
    double lambert = (n[0] * L[0] + n[1] * L[1] + n[2] * L[2]) * 0.5 + 0.5;
    double diffuse = lambert * lambert;
    double spec = std::max(0.0, n[0] * H[0] + n[1] * H[1] + n[2] * H[2]);
    for (int i = 0; i < 5; i++) // the 32nd power: a small, sharp highlight
        spec *= spec;
    // The light factor runs from 0.62 to about 1.12, and the rim factor darkens surfaces seen
    // edge-on to 0.8. A normal straight at the viewer gives about 0.95 of the base colour, and its
    // highlight is only 0.9 to the 32nd power, about 0.03.
    double k = 0.62 + 0.5 * diffuse;
    double rim = 0.8 + 0.2 * n[2];
    Colour c = {base.r * k * rim, base.g * k * rim, base.b * k * rim};
    // The same amount is added to all three components, so the highlight tends to white; the limit
    // stops it at full brightness.
    c.r = std::min(1.0, c.r + gloss * spec);
    c.g = std::min(1.0, c.g + gloss * spec);
    c.b = std::min(1.0, c.b + gloss * spec);
    PlotFlat(x, y, z, c);
}

namespace {

// The maximum of each pixel's neighbours up to radius away along one axis (dx, dy: 1, 0 across,
// 0, 1 down), over a w x h plane of 0/1 values.
std::vector<uint8_t> RunningMax(const std::vector<uint8_t>& in, int w, int h, int radius, int dx,
                                int dy) {
    std::vector<uint8_t> out(in.size(), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t v = 0;
            // The values are only 0 or 1, so the search can stop at the first 1 it meets.
            for (int d = -radius; d <= radius && !v; d++) {
                const int xx = x + d * dx, yy = y + d * dy;
                if (xx >= 0 && xx < w && yy >= 0 && yy < h)
                    v = in[static_cast<size_t>(yy) * static_cast<size_t>(w) +
                           static_cast<size_t>(xx)];
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = v;
        }
    return out;
}

} // namespace

cairo_surface_t* PointRender::Finish(Colour outline, double outlineWidth, double depthJump) {
    const size_t n = static_cast<size_t>(sw) * sh;
    std::vector<uint8_t> mask(n, 0), seed(n, 0);
    for (size_t i = 0; i < n; i++)
        mask[i] = depth[i] > -1e29f;
    const float jump = static_cast<float>(depthJump);
    for (int y = 0; y < sh; y++)
        for (int x = 0; x < sw; x++) {
            size_t i = static_cast<size_t>(y) * sw + x;
            if (!mask[i]) continue;
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; k++) {
                // A shape cut off by the edge of the image gets an outline there too.
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= sw || ny[k] >= sh) {
                    seed[i] = 1;
                    break;
                }
                size_t j = static_cast<size_t>(ny[k]) * sw + nx[k];
                // depthJump is in the units of z. The test holds from both sides, so a jump inside
                // the shape is outlined on the near and the far surface.
                if (!mask[j] || std::fabs(depth[j] - depth[i]) > jump) {
                    seed[i] = 1;
                    break;
                }
            }
        }
    // Widen the seeds into a band (square kernel, separable running maximum).
    int radius = std::max(0, static_cast<int>(std::lround(outlineWidth * ss)) - 1);
    // The seed itself counts as one sub-pixel, hence the 1 taken off the radius: width 2 at 3
    // sub-pixels gives radius 5, a band of 6 sub-pixels or 2 output pixels. Running down over the
    // result of running across gives the full square at far less cost.
    const std::vector<uint8_t> across = RunningMax(seed, sw, sh, radius, 1, 0);
    std::vector<uint8_t> band = RunningMax(across, sw, sh, radius, 0, 1);
    for (size_t i = 0; i < n; i++)
        band[i] = band[i] && mask[i];

    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // cairo asks for a flush before its pixels are written directly, and for
    // cairo_surface_mark_dirty afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const double inv = 1.0 / (ss * ss);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; j++)
                for (int i = 0; i < ss; i++) {
                    size_t k = static_cast<size_t>(y * ss + j) * sw + x * ss + i;
                    // Empty sub-pixels add nothing, yet the sums are divided by all of them, which
                    // gives the premultiplied colour that ARGB32 needs. With 3 of 9 covered by red
                    // 0.6, alpha is 85 and red is 51.
                    if (!mask[k]) continue;
                    Colour c = band[k] ? outline : colour[k];
                    r += c.r, g += c.g, b += c.b, a += 1;
                }
            uint32_t A = static_cast<uint32_t>(std::lround(a * inv * 255));
            uint32_t R = static_cast<uint32_t>(std::lround(std::min(1.0, r * inv) * 255));
            uint32_t G = static_cast<uint32_t>(std::lround(std::min(1.0, g * inv) * 255));
            uint32_t B = static_cast<uint32_t>(std::lround(std::min(1.0, b * inv) * 255));
            // A premultiplied component may not be larger than alpha.
            R = std::min(R, A), G = std::min(G, A), B = std::min(B, A);
            uint32_t px = (A << 24) | (R << 16) | (G << 8) | B;
            // The format is a 32-bit word in the machine's byte order, so the whole word is
            // copied.
            std::memcpy(data + static_cast<size_t>(y) * stride + 4 * x, &px, 4);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

void PlotModel(PointRender& pr, const std::vector<Sample>& model, const Mat3& m, double cx,
               double cy, double gloss) {
    for (const Sample& s : model) {
        double p[3] = {s.p[0], s.p[1], s.p[2]}, n[3] = {s.n[0], s.n[1], s.n[2]}, q[3], nq[3];
        // The matrix only turns, so normals go through it unchanged in length. The shift to (cx,
        // cy) comes after the turn and touches positions alone.
        m.Apply(p, q);
        m.Apply(n, nq);
        pr.Plot(cx + q[0], cy + q[1], q[2], nq, s.colour, gloss);
    }
}

void PaintSurface(cairo_t* cr, cairo_surface_t* surface, double x, double y) {
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
    // The restore has already put the caller's source back. The surface belongs to this function,
    // so the caller must not use it again.
    cairo_surface_destroy(surface);
}

void PaintSurfaceRimmed(cairo_t* cr, cairo_surface_t* surface, double x, double y, Colour rim,
                        double width) {
    // The silhouette stamped in the rim's colour at sixteen points round a circle of the rim's
    // width, and at half of it so that no gap opens at narrow spikes.
    cairo_save(cr);
    SetColour(cr, rim);
    for (double r : {width * 0.5, width})
        for (int k = 0; k < 16; k++) {
            const double a = 2 * PI * k / 16;
            // Only the surface's alpha counts as the mask, so its own colours do not show in the
            // rim. For width 4 the stamps lie at distances 2 and 4, every 22.5 degrees.
            cairo_mask_surface(cr, surface, x + r * std::cos(a), y + r * std::sin(a));
        }
    cairo_restore(cr);
    // This must come last: it covers the inner part of the stamps and destroys the surface they
    // are made from.
    PaintSurface(cr, surface, x, y);
}
