// scaler_test.cpp - the scaler that draws the page into a window's framebuffer: where the
// picture lies, exact colours where no filtering is needed, and that redrawing only a changed
// rectangle gives the same framebuffer as scaling the whole changed page.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "backends/desktop/scaler.h"

namespace {

constexpr uint32_t XRGB_R = 0xFF0000, XRGB_G = 0xFF00, XRGB_B = 0xFF;

// Owns the pixels a scaler draws into. `pixels` must stay declared before `target`, because
// members initialise in declaration order and `target` takes `pixels.data()`. A copy's `target`
// would still point at the source object's pixels, so pass it by reference. Pitch counts pixels,
// not bytes, and the 0xDEADBEEF fill makes any pixel the scaler never wrote stand out.
struct Framebuffer {
    std::vector<uint32_t> pixels;
    ScaleTarget target;
    Framebuffer(int width, int height, int pitch, uint32_t r = XRGB_R, uint32_t g = XRGB_G,
                uint32_t b = XRGB_B, uint32_t a = 0)
        : pixels(size_t(pitch) * size_t(height), 0xDEADBEEF),
          target{pixels.data(), pitch, width, height, r, g, b, a} {}
    // Steps by pitch rather than width, so an x from width up to pitch - 1 reads the padding after
    // a row. There is no bounds check.
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(target.pitch) + x]; }
};

// The standard fixes the output of mt19937, so a seed gives the same page on every platform and a
// failure can be repeated. Only the low 16 bits of each number are kept.
std::vector<uint16_t> RandomPage(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint16_t> page(size_t(width) * size_t(height));
    for (uint16_t& p : page)
        p = uint16_t(random());
    return page;
}

// The 5-6-5 (or 5-5-5) pixel widened to 8-bit channels in 0x00RRGGBB.
uint32_t Widened565(uint16_t v, int depth = 16) {
    // In 5-5-5 the top bit is ignored and green has five bits like the others.
    if (depth == 15) {
        uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
        return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
    }
    // Repeating a channel's top bits in the freed low bits makes full scale reach 255: 31 gives
    // 248 | 7 = 255, and six-bit green 63 gives 252 | 3 = 255. A plain shift would stop at 248 or
    // 252.
    uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

TEST(Scaler, ThePictureTakesTheLargestFactorThatFitsWithBlackBars) {
    // The factor is the smaller of width / 640 and height / 480, and the rest is split evenly. For
    // 1280x720 that is min(2, 1.5) = 1.5, so the picture is 960x720 and left is (1280 - 960) / 2 =
    // 160.
    struct Case {
        int width, height;
        int left, top, pictureWidth, pictureHeight;
    } cases[] = {
        {640, 480, 0, 0, 640, 480},     {1280, 960, 0, 0, 1280, 960},
        {1280, 720, 160, 0, 960, 720},  {1920, 1080, 240, 0, 1440, 1080},
        {1024, 768, 0, 0, 1024, 768},   {800, 1200, 0, 300, 800, 600},
        {1366, 768, 171, 0, 1024, 768},
    };
    // An all-white page makes the picture's outline exact: blending white with white stays white,
    // so any other value inside the picture is an error.
    const std::vector<uint16_t> page(640 * 480, 0xFFFF);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Three padding pixels per row keep pitch and width apart, so code that confuses them
        // shows up.
        Framebuffer fb(c.width, c.height, c.width + 3);
        Scaler scaler;
        ASSERT_TRUE(OpenScaler(&scaler, 640, 480, 16, fb.target, ScaleFilter::Bilinear));
        ScaleWholePage(&scaler, page.data());
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                const bool inside = x >= c.left && x < c.left + c.pictureWidth && y >= c.top &&
                                    y < c.top + c.pictureHeight;
                // The bars must be written as 0; left alone they would still hold the 0xDEADBEEF
                // fill.
                const uint32_t expected = inside ? 0xFFFFFF : 0;
                // Stops the whole test at the first bad pixel, since one wrong edge could
                // otherwise report thousands.
                if (fb.At(x, y) != expected) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << fb.At(x, y);
                    return;
                }
            }
        EXPECT_EQ(fb.At(c.width + 1, 0), 0xDEADBEEF) << "nothing is written past a row's width";
        // The pointer maps back onto the page at the picture's corners and is held inside.
        int px, py;
        ScalerTargetToPage(&scaler, c.left, c.top, &px, &py);
        EXPECT_EQ(px, 0);
        EXPECT_EQ(py, 0);
        // This is the window's last pixel, not the picture's. At 1280x720 it is x = 1279, beyond
        // the picture's last column 1119, so the result has to be clamped to 639.
        ScalerTargetToPage(&scaler, c.width - 1, c.height - 1, &px, &py);
        EXPECT_EQ(px, 639);
        EXPECT_EQ(py, 479);
        ScalerTargetToPage(&scaler, -50, -50, &px, &py);
        EXPECT_EQ(px, 0);
        EXPECT_EQ(py, 0);
        CloseScaler(&scaler);
    }
}

// At whole factors nearest gives every page pixel a block of exactly its colour, and
// bilinear at factor 1 is the page itself; 5-5-5 pages and other channel orders included.
TEST(Scaler, ExactColoursWhereNothingIsMixed) {
    const std::vector<uint16_t> page = RandomPage(64, 48, 7);
    struct Case {
        int factor;
        ScaleFilter filter;
        int depth;
        uint32_t r, g, b, a;
    } cases[] = {
        {1, ScaleFilter::Bilinear, 16, XRGB_R, XRGB_G, XRGB_B, 0},
        {2, ScaleFilter::Nearest, 16, XRGB_R, XRGB_G, XRGB_B, 0},
        {3, ScaleFilter::Nearest, 15, XRGB_R, XRGB_G, XRGB_B, 0},
        {2, ScaleFilter::Nearest, 16, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << " depth " << c.depth);
        // The target is an exact multiple of the page, so there are no bars and target coordinates
        // divide straight back to page coordinates.
        Framebuffer fb(64 * c.factor, 48 * c.factor, 64 * c.factor, c.r, c.g, c.b, c.a);
        Scaler scaler;
        ASSERT_TRUE(OpenScaler(&scaler, 64, 48, c.depth, fb.target, c.filter));
        ScaleWholePage(&scaler, page.data());
        for (int y = 0; y < 48 * c.factor; y++)
            for (int x = 0; x < 64 * c.factor; x++) {
                // Integer division finds the source pixel: at factor 2, target columns 4 and 5
                // both come from page column 2.
                const uint16_t v = page[size_t(y / c.factor) * 64 + x / c.factor];
                const uint32_t rgb = Widened565(v, c.depth);
                const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
                // The trailing zero count of a mask is its channel's shift, 16 for 0xFF0000 and 0
                // for 0xFF. The builtin is undefined for 0, so each colour mask in the table must
                // be nonzero. Alpha is ORed in whole, so every pixel is expected opaque where that
                // mask exists.
                const uint32_t expected = (r << __builtin_ctz(c.r)) | (g << __builtin_ctz(c.g)) |
                                          (b << __builtin_ctz(c.b)) | c.a;
                if (fb.At(x, y) != expected) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << fb.At(x, y)
                                  << " instead of " << expected;
                    return;
                }
            }
        CloseScaler(&scaler);
    }
}

// Bilinear never leaves the range of its neighbours: a flat page stays flat (no dark seams at
// the picture's edges), and a hard edge becomes a ramp between its two colours.
TEST(Scaler, BilinearBlendsOnlyNeighbours) {
    std::vector<uint16_t> page(64 * 48, 0x8410); // grey
    // 96x72 is 1.5 times the page in both directions with pitch equal to width, so `pixels` holds
    // neither bars nor padding and can be checked as a whole.
    Framebuffer flat(96, 72, 96);
    Scaler scaler;
    ASSERT_TRUE(OpenScaler(&scaler, 64, 48, 16, flat.target, ScaleFilter::Bilinear));
    ScaleWholePage(&scaler, page.data());
    for (uint32_t v : flat.pixels)
        ASSERT_EQ(v, Widened565(0x8410));
    // Left half black, right half white.
    for (int y = 0; y < 48; y++)
        for (int x = 0; x < 64; x++)
            page[size_t(y) * 64 + x] = x < 32 ? 0 : 0xFFFF;
    ScaleWholePage(&scaler, page.data());
    for (int x = 1; x < 96; x++)
        EXPECT_GE(flat.At(x, 10) & 0xFF, flat.At(x - 1, 10) & 0xFF) << x;
    EXPECT_EQ(flat.At(0, 10), 0u);
    EXPECT_EQ(flat.At(95, 10), 0xFFFFFFu);
    // Page columns 31 and 32 meet at target x = 32 * 1.5 = 48, so column 47 lies close enough to
    // the edge to need a mix of both colours.
    const uint32_t middle = flat.At(47, 10) & 0xFF;
    EXPECT_GT(middle, 0u);
    EXPECT_LT(middle, 255u);
    CloseScaler(&scaler);
}

// The promise the presenter relies on: after a change inside a page rectangle, redrawing only
// that rectangle leaves the framebuffer as scaling the whole new page would.
TEST(Scaler, RedrawingAChangedRectangleEqualsScalingTheWholePage) {
    struct Case {
        int width, height;
        ScaleFilter filter;
    } cases[] = {
        {1280, 720, ScaleFilter::Bilinear}, {1024, 768, ScaleFilter::Bilinear},
        {700, 500, ScaleFilter::Bilinear},  {1920, 1080, ScaleFilter::Nearest},
        {500, 400, ScaleFilter::Bilinear},
    };
    // Shared by all cases, so each one gets different rectangles; adding or reordering cases
    // changes those that follow.
    std::mt19937 random(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint16_t> page = RandomPage(640, 480, 1);
        Framebuffer partial(c.width, c.height, c.width), whole(c.width, c.height, c.width);
        Scaler a, b;
        ASSERT_TRUE(OpenScaler(&a, 640, 480, 16, partial.target, c.filter));
        ASSERT_TRUE(OpenScaler(&b, 640, 480, 16, whole.target, c.filter));
        // The partial framebuffer needs one complete drawing first, because the later calls
        // refresh only what each rectangle touches.
        ScaleWholePage(&a, page.data());
        for (int round = 0; round < 20; round++) {
            PlatRect r{int(random() % 640), int(random() % 480), 1 + int(random() % 40),
                       1 + int(random() % 40)};
            // The page's first and last pixels are forced in, as the places where a blend has no
            // neighbour on one side.
            if (round == 0) r = PlatRect{0, 0, 1, 1};
            if (round == 1) r = PlatRect{639, 479, 1, 1};
            // Clips to the page: x = 630 with width 40 becomes 10. As x is at most 639, at least
            // one column always remains.
            r.width = std::min(r.width, 640 - r.x);
            r.height = std::min(r.height, 480 - r.y);
            for (int y = r.y; y < r.y + r.height; y++)
                for (int x = r.x; x < r.x + r.width; x++)
                    page[size_t(y) * 640 + x] = uint16_t(random());
            // The page is changed before the call. Even a single page pixel must yield a non-empty
            // target rectangle, including at 500x400, where the picture is shrunk to 500 / 640 =
            // 0.78 of the page.
            PlatRect t = ScaleRect(&a, page.data(), r);
            EXPECT_GT(t.width, 0);
            EXPECT_GT(t.height, 0);
            EXPECT_LE(t.x + t.width, c.width);
            EXPECT_LE(t.y + t.height, c.height);
        }
        // The reference is drawn once, from the final page, so an error left by any round shows
        // unless a later round painted over it.
        ScaleWholePage(&b, page.data());
        size_t differing = 0;
        for (size_t i = 0; i < partial.pixels.size(); i++)
            differing += partial.pixels[i] != whole.pixels[i];
        EXPECT_EQ(differing, 0u);
        CloseScaler(&a);
        CloseScaler(&b);
    }
}

TEST(Scaler, RefusesTargetsItCannotDraw) {
    // Sixteen pixels are enough for a 4x4 target, so each case is refused for its one bad field
    // and not for lack of room.
    std::vector<uint32_t> pixels(16);
    const ScaleTarget cases[] = {
        {pixels.data(), 4, 4, 4, 0xF800, 0x7E0, 0x1F, 0}, // 16-bit channels
        {nullptr, 4, 4, 4, XRGB_R, XRGB_G, XRGB_B, 0},
        {pixels.data(), 2, 4, 4, XRGB_R, XRGB_G, XRGB_B, 0}, // pitch below the width
        {pixels.data(), 4, 0, 4, XRGB_R, XRGB_G, XRGB_B, 0},
    };
    for (const ScaleTarget& t : cases) {
        Scaler scaler;
        EXPECT_FALSE(OpenScaler(&scaler, 640, 480, 16, t, ScaleFilter::Bilinear));
        // A refused open must still leave the scaler in a state where drawing returns an empty
        // rectangle, and does so without reading the page, which is null here.
        EXPECT_EQ(ScaleRect(&scaler, nullptr, PlatRect{0, 0, 1, 1}).width, 0);
    }
}

} // namespace
