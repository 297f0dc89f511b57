// snack_food.cpp - the enemies of the snack game as 3D models rendered with the point renderer:
// wavy potato chips that tumble through 32 frames (three sizes) and the knobbly cheese puff
// (48 frames: growing in, a wobbly first turn and a looping turn).
// Depends on: snack_art.h, point_render.h (PointRender, rotations), random.h (sequences,
// noise), art.h (SheetBuilder).
#include "datagen/kit/point_render.h"
#include "datagen/kit/random.h"
#include "datagen/snack/snack_art.h"
#include "games/snack/snack_assets.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int CHIP_FRAME = 120;
// The bright red-orange rim round everything that must be shot, so it stands out on the sky.
const Colour DANGER_RIM = 0xFF6A44;
const int CHEESE_FRAME = 64;

// Rotation by angle a about the unit axis (x, y, z) (Rodrigues' formula).
Mat3 RotAxis(double x, double y, double z, double a) {
    double len = std::sqrt(x * x + y * y + z * z);
    x /= len, y /= len, z /= len;
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    return {{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
             {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
             {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

struct Spot {
    double x, y, r; // in units of the chip radius
};

// The chip's surface samples (model space, pixels): a wavy disc with a ragged outline, a saddle
// curl and crinkle ridges; paprika orange, browner at the fried edge, with a few dark spots. The
// outline shape and the spots come from the seed.
std::vector<Sample> ChipModel(double radius, uint32_t seed, double step) {
    Random rnd(RandomAlgorithm::XORSHIFT_SPREAD, seed);
    const double p1 = rnd.Range(0, 6.28), p2 = rnd.Range(0, 6.28), p3 = rnd.Range(0, 6.28);
    std::vector<Spot> spots;
    for (int i = 0; i < 5; i++) {
        double a = rnd.Range(0, 6.28), d = rnd.Range(0.1, 0.75);
        spots.push_back({d * std::cos(a), d * std::sin(a), rnd.Range(0.07, 0.14)});
    }
    const double curl = 0.20, ridgeAmp = 0.035 * radius, ridgeK = 2 * PI / (radius / 2.3);
    // Paprika chips: toasted orange, browner at the fried edge, with dark red spice spots (the
    // snacks to shoot are orange; what is caught is gold, pink, green or blue).
    const Colour gold = Colour(0xE87438), edge = Colour(0xBC4A2A), spotCol = Colour(0x8E2A1C),
                 pale = Colour(0xF6A062);
    std::vector<Sample> model;
    for (double v = -1.2 * radius; v <= 1.2 * radius; v += step)
        for (double u = -1.2 * radius; u <= 1.2 * radius; u += step) {
            double r = std::sqrt(u * u + v * v);
            double t = std::atan2(v, u);
            double rb = radius * (0.9 + 0.06 * std::sin(3 * t + p1) + 0.04 * std::sin(5 * t + p2) +
                                  0.025 * std::sin(9 * t + p3));
            if (r > rb) continue;
            double z = curl * (u * u - v * v) / radius + ridgeAmp * std::sin(ridgeK * u);
            double dzdu = 2 * curl * u / radius + ridgeAmp * ridgeK * std::cos(ridgeK * u);
            double dzdv = -2 * curl * v / radius;
            double rel = r / rb;
            Colour col = Mix(gold, edge, std::clamp((rel - 0.72) / 0.28, 0.0, 1.0) * 0.7);
            double mottle = Noise2(u / radius * 4 + 10, v / radius * 4, seed);
            col = Mix(col, pale, std::max(0.0, mottle - 0.55) * 0.9);
            for (const Spot& s : spots) {
                double dx = u / radius - s.x, dy = v / radius - s.y;
                double d = std::sqrt(dx * dx + dy * dy) / s.r;
                if (d < 1) col = Mix(col, spotCol, (1 - d * d) * 0.75);
            }
            model.push_back({{static_cast<float>(u), static_cast<float>(v), static_cast<float>(z)},
                             {static_cast<float>(-dzdu), static_cast<float>(-dzdv), 1.0f},
                             col});
        }
    return model;
}

// The chip model turned for frame f of 32.
void DrawChip(cairo_t* cr, const std::vector<Sample>& model, double radius, int f) {
    PointRender pr(CHIP_FRAME, CHIP_FRAME, 3);
    const double theta = 2 * PI * f / CHIP_FRAMES;
    // The chip turns about an axis 25 degrees off the line of sight: it spins and its face
    // swings from facing the player to 50 degrees away, squashing to two thirds of its width.
    const Mat3 m = RotAxis(0.34, -0.27, 0.90, theta);
    const double c = CHIP_FRAME / 2.0;
    PlotModel(pr, model, m, c, c, 0.35);
    double outline = radius > 25 ? 1.4 : 1.1;
    PaintSurfaceRimmed(cr, pr.Finish(Colour(0x5A2E12), outline, 2.5), 0, 0, DANGER_RIM, 1.6);
}

// Renders a sphere straight in screen space: every covered subpixel gets the sphere's front
// point. colourAt receives that point relative to the sphere's screen centre (x, y, z).
template <class ColourFn>
void PlotSphere(PointRender& pr, double cx, double cy, double cz, double r, ColourFn colourAt) {
    const int ss = pr.Sub();
    int x0 = static_cast<int>(std::floor((cx - r) * ss)),
        x1 = static_cast<int>(std::ceil((cx + r) * ss));
    int y0 = static_cast<int>(std::floor((cy - r) * ss)),
        y1 = static_cast<int>(std::ceil((cy + r) * ss));
    for (int py = y0; py <= y1; py++)
        for (int px = x0; px <= x1; px++) {
            double x = (px + 0.5) / ss, y = (py + 0.5) / ss;
            double dx = x - cx, dy = y - cy, d2 = dx * dx + dy * dy;
            if (d2 > r * r) continue;
            double dz = std::sqrt(r * r - d2);
            double n[3] = {dx / r, dy / r, dz / r};
            pr.Plot(x, y, cz + dz, n, colourAt(dx, dy, dz), 0.25);
        }
}

struct Ball {
    double x, y, z, r;
};

// The cheese puff's balls in model space: a C-shaped curl of overlapping balls with knobs.
std::vector<Ball> CheeseModel() {
    std::vector<Ball> balls;
    Random rnd(RandomAlgorithm::XORSHIFT_SPREAD, 99);
    const int count = 30;
    for (int i = 0; i < count; i++) {
        double s = static_cast<double>(i) / (count - 1);
        double phi = -2.3 + 4.6 * s;
        double taper = 0.72 + 0.28 * std::sin(PI * s);
        double r = 7.6 * taper + rnd.Range(-0.6, 0.6);
        balls.push_back({12.2 * std::cos(phi), 11.2 * std::sin(phi), 3.7 * std::sin(phi * 1.5), r});
    }
    // Knobs on the surface.
    const size_t core = balls.size();
    for (int i = 0; i < 44; i++) {
        const Ball& b = balls[rnd.Next() % core];
        double a = rnd.Range(0, 2 * PI), e = rnd.Range(-1.2, 1.2);
        double dist = b.r * 0.78;
        balls.push_back({b.x + dist * std::cos(a) * std::cos(e),
                         b.y + dist * std::sin(a) * std::cos(e), b.z + dist * std::sin(e),
                         rnd.Range(2.2, 3.8)});
    }
    return balls;
}

void DrawCheese(cairo_t* cr, const std::vector<Ball>& balls, int f) {
    PointRender pr(CHEESE_FRAME, CHEESE_FRAME, 3);
    // Turning: one turn in 16 frames, from the first appearing frame on.
    double theta = 2 * PI * (f - 16) / 16.0;
    Mat3 m = Mul(RotAxis(0.35, 1.0, 0.45, theta), RotX(0.5));
    Mat3 inv{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            inv.m[i][j] = m.m[j][i];
    // Growing in (frames 0..15, overshooting a little), a jelly wobble in the first turn.
    double scale = 1, sx = 1, sy = 1, ghost = 0;
    if (f < 16) {
        double t = (f + 1) / 16.0, c1 = 1.70158, c3 = c1 + 1;
        scale = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        ghost = (1 - t) * 0.6;
    } else if (f < 32) {
        double k = f - 16;
        sx = 1 + 0.14 * std::exp(-k / 5.0) * std::sin(k * 1.4 + 1.0);
        sy = 1 / sx;
    }
    const Colour orange = Colour(0xFFA632), deep = Colour(0xF27A1E), dust = Colour(0xFFD760),
                 white = Colour(0xFFF6E0);
    auto colourAt = [&](const double p[3]) {
        double n = Noise3(p[0] * 0.35, p[1] * 0.35, p[2] * 0.35, 5);
        double speck = Noise3(p[0] * 1.3 + 7, p[1] * 1.3, p[2] * 1.3, 8);
        Colour c = Mix(orange, deep, std::clamp((n - 0.35) * 2.0, 0.0, 1.0) * 0.8);
        if (speck > 0.72) c = Mix(c, dust, std::min(1.0, (speck - 0.72) * 5));
        return Mix(c, white, ghost);
    };
    const double cx = CHEESE_FRAME / 2.0, cy = CHEESE_FRAME / 2.0;
    for (const Ball& b : balls) {
        double p[3] = {b.x, b.y, b.z}, q[3];
        m.Apply(p, q);
        double r = b.r * scale * std::sqrt(sx * sy);
        if (r < 0.15) continue;
        // The wobble squeezes positions; balls stay round so the puff looks soft.
        double x = cx + q[0] * scale * sx, y = cy + q[1] * scale * sy, z = q[2] * scale;
        // The texture follows the model: map the surface point back into model space.
        PlotSphere(pr, x, y, z, r, [&](double dx, double dy, double dz) {
            double s = 1.0 / std::max(scale, 0.05);
            double view[3] = {q[0] + dx * s / sx, q[1] + dy * s / sy, q[2] + dz * s}, model[3];
            inv.Apply(view, model);
            return colourAt(model);
        });
    }
    PaintSurfaceRimmed(cr, pr.Finish(Colour(0x6B2A0A), f < 4 ? 0.8 : 1.2, 2.2), 0, 0, DANGER_RIM,
                       f < 4 ? 0.8 : 1.6);
}

} // namespace

Picture MakeChipSheet(int size) {
    const double radius = size == 1 ? 33.5 : size == 2 ? 23.5 : 16.5;
    const uint32_t seed = 300 + size;
    // About two samples per subpixel along each axis: no gaps even where the surface is steep.
    const std::vector<Sample> model = ChipModel(radius, seed, 0.45 / 3);
    const char* const names[] = {SNACK_BIG_CHIP_SHEET, SNACK_MEDIUM_CHIP_SHEET,
                                 SNACK_SMALL_CHIP_SHEET};
    SheetBuilder sheet(names[size - 1], SHEET_KEY, SPACE_COLOUR);
    for (int f = 0; f < CHIP_FRAMES; f++)
        sheet.Add(CHIP_FRAME, CHIP_FRAME, [&](cairo_t* cr) { DrawChip(cr, model, radius, f); });
    return sheet.Finish();
}

Picture MakeCheeseSheet() {
    const std::vector<Ball> balls = CheeseModel();
    SheetBuilder sheet(SNACK_CHEESE_SHEET, SHEET_KEY, SPACE_COLOUR);
    for (int f = 0; f < 48; f++)
        sheet.Add(CHEESE_FRAME, CHEESE_FRAME, [&](cairo_t* cr) { DrawCheese(cr, balls, f); });
    return sheet.Finish();
}
