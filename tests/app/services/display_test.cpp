// display_test.cpp - the display service on the headless platform: pages and flipping, the
// surface table, locks, opaque and keyed copies (checked against a plain pixel loop), the
// 5-5-5 fallback and the failure texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/program/app.h"
#include "app/services/display.h"
#include "backends/headless/headless.h"
#include "core/report.h"

namespace {

// Gives each test a display service with nothing open and a depth request of 16. The service and
// the headless platform keep their state in globals, so the same cleanup runs before and after a
// test: a test that halts the program or leaves surfaces behind does not affect the next one.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetAppState();
        HeadlessReset();
        FreeUserSurfaces();
        ReleaseDisplay();
        // Opening a display can lower this global to 15, through a refused mode or a 5-5-5 pixel
        // format, so it has to be put back by hand or the next test would begin by asking for 15.
        displayDepth = 16;
    }
    void TearDown() override {
        FreeUserSurfaces();
        ReleaseDisplay();
        displayDepth = 16;
        HeadlessReset();
        ResetAppState();
    }
    // The order matters: the mode is taken first, then the pages are made, then the table of user
    // surfaces is set up. A failed ASSERT here only leaves this helper; the calling test goes on.
    static void OpenDisplay() {
        ASSERT_EQ(InitDisplay(), 1);
        ASSERT_EQ(CreateDisplaySurfaces(), 1);
        InitSurfaceTable();
    }
};

// Locks the whole surface, so width and height must be the surface's own; a larger rectangle gives
// null. Callers index the result as row * width + x, which holds because rows lie exactly width
// pixels apart.
uint16_t* Pixels(int slot, int width, int height) {
    return static_cast<uint16_t*>(LockSurface(slot, 0, 0, width, height));
}

void FillSurface(int slot, int width, int height, uint16_t value) {
    uint16_t* p = Pixels(slot, width, height);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < width * height; i++)
        p[i] = value;
    UnlockSurface(slot);
}

// Shows that a flip exchanges the two pages instead of copying one onto the other. After the first
// flip the back page reads 0, the old empty front page, where a copy would have left 0x1111; after
// the second it reads 0x1111 while 0x2222 is on view.
TEST_F(DisplayTest, FlipShowsTheBackPageAndKeepsTheShownPictureBehind) {
    OpenDisplay();
    const int w = displayWidth, h = displayHeight;
    FillSurface(SURFACE_BACK, w, h, 0x1111);
    FlipDisplay();
    ASSERT_NE(VisiblePage(), nullptr);
    EXPECT_EQ(VisiblePage()[0], 0x1111);
    EXPECT_EQ(VisiblePage()[w * h - 1], 0x1111);
    EXPECT_EQ(Pixels(SURFACE_BACK, w, h)[1234], 0) << "the back page holds the first picture";

    FillSurface(SURFACE_BACK, w, h, 0x2222);
    FlipDisplay();
    EXPECT_EQ(VisiblePage()[5000], 0x2222);
    EXPECT_EQ(Pixels(SURFACE_BACK, w, h)[5000], 0x1111)
        << "after a flip the back page holds the picture that was on view";
    // The primary slot follows the flip: locking it gives the page now on view, not a fixed block
    // of memory.
    EXPECT_EQ(static_cast<const void*>(VisiblePage()),
              static_cast<const void*>(Pixels(SURFACE_PRIMARY, w, h)));
}

TEST_F(DisplayTest, FlipDoesNothingWithoutPagesOrOnceHalted) {
    FlipDisplay(); // before any page exists
    EXPECT_EQ(VisiblePage(), nullptr);

    OpenDisplay();
    FillSurface(SURFACE_BACK, displayWidth, displayHeight, 0x4321);
    // The back page already holds 0x4321, so a flip that ignored the halt would bring that value
    // to the visible page.
    RequestQuit();
    FlipDisplay();
    EXPECT_EQ(VisiblePage()[0], 0) << "a halted program shows nothing more";
}

TEST_F(DisplayTest, UserSurfaceTableHolds126SurfacesThenAnswersMinusOneSilently) {
    EXPECT_EQ(CreateUserSurface(8, 8), -1) << "no display yet";
    OpenDisplay();
    // Slots are handed out in ascending order, lowest free one first, until the table is full.
    for (int slot = FIRST_USER_SURFACE; slot < SURFACE_SLOTS; slot++)
        ASSERT_EQ(CreateUserSurface(4, 3), slot);
    EXPECT_EQ(CreateUserSurface(4, 3), -1);
    EXPECT_FALSE(AppHalted()) << "a full table is not reported";

    // Slots 0 and 1 and empty slots are left alone; a freed slot is the next one taken.
    FreeUserSurface(SURFACE_BACK);
    FreeUserSurface(SURFACE_PRIMARY);
    FreeUserSurface(-1);
    FreeUserSurface(SURFACE_SLOTS);
    EXPECT_NE(LockSurface(SURFACE_BACK, 0, 0, 1, 1), nullptr);
    EXPECT_NE(LockSurface(SURFACE_PRIMARY, 0, 0, 1, 1), nullptr);
    FreeUserSurface(40);
    // Freeing an already empty slot is a no-op; neither call may halt the program or disturb slot
    // 41, which is checked below.
    FreeUserSurface(40);
    EXPECT_EQ(LockSurface(40, 0, 0, 1, 1), nullptr);
    // Every other slot is still taken, so 40 is the one possible answer, and the new surface may
    // have a different size from the old one.
    EXPECT_EQ(CreateUserSurface(5, 5), 40);
    EXPECT_NE(LockSurface(41, 0, 0, 4, 3), nullptr);
    EXPECT_FALSE(AppHalted());
}

// The odd width of 13 would reveal padding at the end of rows. Pixel (3, 2) must lie (2 * 13 + 3)
// * 2 = 58 bytes after the start, and the last pixel (12, 6) 180 bytes after it.
TEST_F(DisplayTest, LockGivesPixelAddressesWithRowsWidthTimesTwoApart) {
    OpenDisplay();
    const int slot = CreateUserSurface(13, 7);
    ASSERT_GE(slot, FIRST_USER_SURFACE);
    auto* base = static_cast<uint8_t*>(LockSurface(slot, 0, 0, 13, 7));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(LockSurface(slot, 3, 2, 4, 4)), base + (2 * 13 + 3) * 2);
    EXPECT_EQ(static_cast<uint8_t*>(LockSurface(slot, 12, 6, 1, 1)), base + (6 * 13 + 12) * 2);

    // Rectangles and slots that a lock must refuse, among them an empty width and the unused slot
    // after this one. In the last row 0x7FFFFFF0 + 0x20 exceeds the int range, so a bounds test
    // that simply adds x and w could wrap to a negative number and let it through.
    struct Case {
        int slot, x, y, w, h;
    } outside[] = {
        {slot, -1, 0, 2, 2},
        {slot, 0, -1, 2, 2},
        {slot, 12, 0, 2, 1},
        {slot, 0, 6, 1, 2},
        {slot, 13, 0, 1, 1},
        {slot, 0, 0, 0, 1},
        {slot, 0, 0, 14, 7},
        {slot + 1, 0, 0, 1, 1},
        {SURFACE_SLOTS, 0, 0, 1, 1},
        {-1, 0, 0, 1, 1},
        {slot, 0x7FFFFFF0, 0, 0x20, 1},
    };
    for (const Case& c : outside)
        EXPECT_EQ(LockSurface(c.slot, c.x, c.y, c.w, c.h), nullptr)
            << c.slot << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
}

// A surface of w x h whose pixels are given, and a copy of them.
struct Pic {
    int slot = -1, w = 0, h = 0;
    // Row by row, w values to a row. It stays equal to the surface only if each drawing on the
    // surface is repeated here, by ReferenceCopy or by hand.
    std::vector<uint16_t> pixels;
};

Pic MakePic(int w, int h, std::mt19937* rng, int keyPercent, uint16_t key) {
    Pic p;
    p.w = w;
    p.h = h;
    p.slot = CreateUserSurface(w, h);
    p.pixels.resize(size_t(w) * h);
    for (uint16_t& v : p.pixels) {
        // Opaque values run from 1 to 0xFFFE, so with key 0 just the chosen share of pixels is
        // transparent. With another key an opaque value may equal it by chance, which does no harm
        // because ReferenceCopy compares values too.
        v = int((*rng)() % 100) < keyPercent ? key : uint16_t(1 + (*rng)() % 0xFFFE);
    }
    uint16_t* mem = Pixels(p.slot, w, h);
    if (mem) std::memcpy(mem, p.pixels.data(), p.pixels.size() * 2);
    UnlockSurface(p.slot);
    return p;
}

// Needs a live surface of the recorded size, since the lock result is used unchecked. The lock
// counts as drawing on the surface, so reading a source between keyed copies changes what the next
// copy can reuse.
std::vector<uint16_t> Read(const Pic& p) {
    const uint16_t* mem = Pixels(p.slot, p.w, p.h);
    return std::vector<uint16_t>(mem, mem + size_t(p.w) * p.h);
}

// The copy as a plain pixel loop over the pictures held in the test.
void ReferenceCopy(Pic* d, int x, int y, const Pic& s, int sx, int sy, int w, int h, bool keyed,
                   uint16_t key) {
    std::vector<uint16_t> src = s.pixels; // a copy: the same surface may be both ends
    for (int row = 0; row < h; row++)
        for (int i = 0; i < w; i++) {
            // Each picture is indexed with its own width: with s.w = 30, sx = 3 and sy = 2, row 1
            // and i = 4 read src[3 * 30 + 7], which is src[97].
            uint16_t v = src[size_t(sy + row) * s.w + sx + i];
            if (!keyed || v != key) d->pixels[size_t(y + row) * d->w + x + i] = v;
        }
}

TEST_F(DisplayTest, CopiesMatchAPixelLoopWhateverTheRectangle) {
    OpenDisplay();
    std::mt19937 rng(7);
    const uint16_t key = 0xF81F;
    for (int round = 0; round < 60; round++) {
        // Even rounds copy plainly from sources that also hold many key pixels, so a plain copy
        // that skipped them would be caught.
        const bool keyed = round % 2 == 1;
        Pic src = MakePic(1 + rng() % 90, 1 + rng() % 40, &rng, 20 + rng() % 70, key);
        Pic dst = MakePic(1 + rng() % 90, 1 + rng() % 40, &rng, 0, key);
        SetSurfaceColorKey(src.slot, key);
        // The size is limited by the smaller surface, and the positions below by what is left
        // over. With widths 50 and 20 and w = 20, sx lies in 0..30 and x can only be 0.
        const int w = 1 + rng() % std::min(src.w, dst.w);
        const int h = 1 + rng() % std::min(src.h, dst.h);
        const int sx = rng() % (src.w - w + 1), sy = rng() % (src.h - h + 1);
        const int x = rng() % (dst.w - w + 1), y = rng() % (dst.h - h + 1);
        int ok = keyed ? BltSurfaceKeyed(dst.slot, x, y, src.slot, sx, sy, w, h)
                       : BltSurface(dst.slot, x, y, src.slot, sx, sy, w, h);
        ASSERT_EQ(ok, 1);
        ReferenceCopy(&dst, x, y, src, sx, sy, w, h, keyed, key);
        ASSERT_EQ(Read(dst), dst.pixels) << "round " << round;
        ASSERT_EQ(Read(src), src.pixels) << "the source is never changed";
        // Freed slots are taken again in the next round by pictures of other sizes, so anything
        // remembered about the old surface in that slot would spoil the new copy.
        FreeUserSurface(src.slot);
        FreeUserSurface(dst.slot);
    }
}

// Source and destination overlap here. Moved right by 3, pixel 3 takes pixel 0; a simple
// left-to-right loop would then give pixel 6 that new value instead of the old pixel 3. The cases
// shift in both directions, along rows, columns and both at once.
TEST_F(DisplayTest, CopiesWithinOneSurfaceReadTheSourceAsItWasBefore) {
    OpenDisplay();
    std::mt19937 rng(11);
    const uint16_t key = 0;
    struct Case {
        int x, y, sx, sy, w, h;
    } cases[] = {
        {3, 0, 0, 0, 20, 10}, {0, 0, 3, 0, 20, 10}, {0, 2, 0, 0, 20, 10},
        {0, 0, 0, 2, 20, 10}, {2, 3, 0, 0, 25, 9},  {0, 0, 2, 3, 25, 9},
    };
    for (bool keyed : {false, true})
        for (const Case& c : cases) {
            Pic p = MakePic(30, 14, &rng, 40, key);
            SetSurfaceColorKey(p.slot, key);
            int ok = keyed ? BltSurfaceKeyed(p.slot, c.x, c.y, p.slot, c.sx, c.sy, c.w, c.h)
                           : BltSurface(p.slot, c.x, c.y, p.slot, c.sx, c.sy, c.w, c.h);
            ASSERT_EQ(ok, 1);
            // The same picture is passed as both ends, which works because ReferenceCopy takes its
            // own copy of the source pixels first.
            ReferenceCopy(&p, c.x, c.y, p, c.sx, c.sy, c.w, c.h, keyed, key);
            EXPECT_EQ(Read(p), p.pixels)
                << (keyed ? "keyed " : "") << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
            FreeUserSurface(p.slot);
        }
}

TEST_F(DisplayTest, KeyedCopyFollowsWhatWasDrawnOntoTheSourceSinceTheKeyWasSet) {
    OpenDisplay();
    std::mt19937 rng(3);
    const uint16_t key = 0x0000;
    Pic src = MakePic(40, 12, &rng, 50, key);
    Pic dst = MakePic(40, 12, &rng, 0, key);
    SetSurfaceColorKey(src.slot, key);
    ASSERT_EQ(BltSurfaceKeyed(dst.slot, 0, 0, src.slot, 0, 0, 40, 12), 1);
    ReferenceCopy(&dst, 0, 0, src, 0, 0, 40, 12, true, key);
    ASSERT_EQ(Read(dst), dst.pixels);

    // Drawn on through a lock: key pixels become opaque and opaque ones transparent.
    uint16_t* mem = Pixels(src.slot, 40, 12);
    // Every third pixel changes sides, in the surface and in the test's copy by one assignment: a
    // nonzero value becomes 0, and 0 becomes 0x1234.
    for (int i = 0; i < 40 * 12; i += 3)
        mem[i] = src.pixels[i] = src.pixels[i] ? 0 : 0x1234;
    UnlockSurface(src.slot);
    ASSERT_EQ(BltSurfaceKeyed(dst.slot, 0, 0, src.slot, 0, 0, 40, 12), 1);
    ReferenceCopy(&dst, 0, 0, src, 0, 0, 40, 12, true, key);
    ASSERT_EQ(Read(dst), dst.pixels);

    // Drawn on by a copy onto it.
    Pic other = MakePic(10, 5, &rng, 30, key);
    // The plain copy carries the key pixels of the patch along, so it also makes new transparent
    // holes in the 10 x 5 area at (7, 4).
    ASSERT_EQ(BltSurface(src.slot, 7, 4, other.slot, 0, 0, 10, 5), 1);
    ReferenceCopy(&src, 7, 4, other, 0, 0, 10, 5, false, key);
    ASSERT_EQ(BltSurfaceKeyed(dst.slot, 0, 0, src.slot, 0, 0, 40, 12), 1);
    ReferenceCopy(&dst, 0, 0, src, 0, 0, 40, 12, true, key);
    EXPECT_EQ(Read(dst), dst.pixels);

    // A new key takes effect at once.
    SetSurfaceColorKey(src.slot, 0x1234);
    ASSERT_EQ(BltSurfaceKeyed(dst.slot, 0, 0, src.slot, 0, 0, 40, 12), 1);
    ReferenceCopy(&dst, 0, 0, src, 0, 0, 40, 12, true, 0x1234);
    EXPECT_EQ(Read(dst), dst.pixels);
}

// A sprite sheet: rows of transparent and opaque stretches of 1 to 80 pixels.
Pic MakeSheet(int w, int h, std::mt19937* rng, uint16_t key) {
    // Starts fully random, with no pixel chosen as key; the loop below then overwrites the
    // transparent stretches.
    Pic p = MakePic(w, h, rng, 0, key);
    for (int y = 0; y < h; y++) {
        bool opaque = (*rng)() % 2;
        for (int x = 0; x < w;) {
            const int n = 1 + int((*rng)() % 80);
            // A stretch is clipped at the row's end, so it never runs on into the next row, where
            // the state is drawn anew.
            for (int i = x; i < x + n && i < w; i++)
                if (!opaque) p.pixels[size_t(y) * w + i] = key;
            x += n;
            opaque = !opaque;
        }
    }
    // MakePic has already stored its pixels in the surface, so the changed ones must be stored a
    // second time.
    uint16_t* mem = Pixels(p.slot, w, h);
    std::memcpy(mem, p.pixels.data(), p.pixels.size() * 2);
    UnlockSurface(p.slot);
    return p;
}

// Sprites are copied from the same rectangles of a sheet frame after frame: the copies stay
// exact when they are made again and again, after the sheet was drawn on, and when more
// rectangles come than are kept.
TEST_F(DisplayTest, KeyedCopiesOfTheSameRectanglesAgainAndAgainMatchAPixelLoop) {
    OpenDisplay();
    std::mt19937 rng(17);
    const uint16_t key = 0xF81F;
    Pic sheet = MakeSheet(400, 60, &rng, key);
    Pic dst = MakePic(640, 480, &rng, 0, key);
    SetSurfaceColorKey(sheet.slot, key);
    struct Rect {
        int sx, sy, w, h;
    };
    // Edge shapes come first: the whole sheet, its first and last pixel, a single row and a single
    // column. The last tile touches both far edges, as 352 + 48 = 400 and 12 + 48 = 60.
    std::vector<Rect> shapes = {{0, 0, 400, 60}, {0, 0, 1, 1},     {399, 59, 1, 1},
                                {0, 10, 400, 1}, {5, 0, 1, 60},    {0, 0, 48, 48},
                                {48, 0, 48, 48}, {352, 12, 48, 48}};
    for (int i = 0; i < 12; i++) {
        const int w = 1 + int(rng() % 120), h = 1 + int(rng() % 60);
        shapes.push_back({int(rng() % (400 - w + 1)), int(rng() % (60 - h + 1)), w, h});
    }
    auto copyAll = [&](const std::vector<Rect>& rects, const char* what) {
        for (const Rect& r : rects) {
            // A new destination each time, so whatever is kept for a source rectangle must not
            // depend on where it was drawn.
            const int x = int(rng() % (640 - r.w + 1)), y = int(rng() % (480 - r.h + 1));
            ASSERT_EQ(BltSurfaceKeyed(dst.slot, x, y, sheet.slot, r.sx, r.sy, r.w, r.h), 1);
            ReferenceCopy(&dst, x, y, sheet, r.sx, r.sy, r.w, r.h, true, key);
        }
        // Only the destination is read back: a lock of the sheet would count as drawing on it.
        ASSERT_EQ(Read(dst), dst.pixels) << what;
    };
    for (int round = 0; round < 4; round++)
        copyAll(shapes, "the same rectangles again");

    // Drawn on by a copy onto it: the next copies show the new pixels.
    Pic patch = MakeSheet(90, 30, &rng, key);
    // The patch covers x 20..109 and y 5..34 of the sheet. It changes some of the rectangles, such
    // as the first 48 x 48 tile, and leaves the tile at (352, 12) as it was; both kinds must still
    // match.
    ASSERT_EQ(BltSurface(sheet.slot, 20, 5, patch.slot, 0, 0, 90, 30), 1);
    ReferenceCopy(&sheet, 20, 5, patch, 0, 0, 90, 30, false, key);
    for (int round = 0; round < 3; round++)
        copyAll(shapes, "after the sheet was drawn on");

    // More rectangles than are kept, each copied twice, then the first ones again.
    std::vector<Rect> many;
    // All 1200 differ in their corner, and all fit the 400 x 60 sheet: x + w is at most 399 and y
    // + h at most 21 + 13 = 34.
    for (int i = 0; i < 1200; i++)
        many.push_back({i % 380, (i / 380) * 7, 1 + i % 20, 1 + i % 13});
    for (int round = 0; round < 2; round++)
        copyAll(many, "many rectangles");
    for (int round = 0; round < 2; round++)
        copyAll(shapes, "the first rectangles after many others");
}

TEST_F(DisplayTest, CopiesRefusedOutsideEitherSurfaceTouchNothing) {
    OpenDisplay();
    std::mt19937 rng(5);
    Pic src = MakePic(10, 8, &rng, 0, 0);
    Pic dst = MakePic(12, 6, &rng, 0, 0);
    struct Case {
        // Each row breaks one rule. For example 9 + 4 = 13 passes the destination's width of 12, a
        // width of 11 fits the destination but not the 10-pixel source, and 0x7FFFFFFF + 2 would
        // overflow an int.
        int dst, x, y, src, sx, sy, w, h;
    } cases[] = {
        {dst.slot, -1, 0, src.slot, 0, 0, 4, 4},
        {dst.slot, 9, 0, src.slot, 0, 0, 4, 4},
        {dst.slot, 0, 3, src.slot, 0, 0, 4, 4},
        {dst.slot, 0, 0, src.slot, -2, 0, 4, 4},
        {dst.slot, 0, 0, src.slot, 7, 0, 4, 4},
        {dst.slot, 0, 0, src.slot, 0, 5, 4, 4},
        {dst.slot, 0, 0, src.slot, 0, 0, 0, 4},
        {dst.slot, 0, 0, src.slot, 0, 0, 4, -1},
        {dst.slot, 0, 0, 99, 0, 0, 4, 4},
        {99, 0, 0, src.slot, 0, 0, 4, 4},
        {dst.slot, 0, 0, -5, 0, 0, 4, 4},
        {dst.slot, 0, 0, src.slot, 0, 0, 11, 1},
        {dst.slot, 0x7FFFFFFF, 0, src.slot, 0, 0, 2, 1},
    };
    const std::vector<uint16_t> before = Read(dst);
    for (const Case& c : cases) {
        EXPECT_EQ(BltSurface(c.dst, c.x, c.y, c.src, c.sx, c.sy, c.w, c.h), 0);
        EXPECT_EQ(BltSurfaceKeyed(c.dst, c.x, c.y, c.src, c.sx, c.sy, c.w, c.h), 0);
    }
    EXPECT_EQ(Read(dst), before);
    EXPECT_FALSE(AppHalted()) << "a refused copy is not reported";
    // The pages take part like any surface; the whole display at once is inside.
    EXPECT_EQ(BltSurface(SURFACE_BACK, 0, 0, SURFACE_PRIMARY, 0, 0, 640, 480), 1);
}

// The depth is settled in two steps: InitDisplay leaves the depth of the mode it set, and
// CreateDisplaySurfaces lowers it to 15 when the pixels turn out to be 5-5-5.
TEST_F(DisplayTest, DepthFollowsWhatTheDisplayDelivers) {
    OpenDisplay();
    EXPECT_EQ(displayDepth, 16);
    ReleaseDisplay();

    // A display that takes the 16-bit mode but delivers 5-5-5 pixels: the system draws at 15.
    HeadlessSetDisplayDepth(15);
    ASSERT_EQ(InitDisplay(), 1);
    EXPECT_EQ(displayDepth, 16) << "the mode is set at 16; the pixel format decides";
    ASSERT_EQ(CreateDisplaySurfaces(), 1);
    EXPECT_EQ(displayDepth, 15);
    EXPECT_NE(VisiblePage(), nullptr);
}

// A display that refuses the 16-bit mode is asked for 15; one that refuses both is reported.
TEST_F(DisplayTest, RefusedModeFallsBackToThePartnerDepth) {
    struct Case {
        // A refused value of -1 turns down both depths. The first row shows that after a fallback
        // to 15 the depth stays 15 even though 16 is delivered.
        int refused, delivered;
        int init, depth;
        const char* message;
    } cases[] = {
        {16, 16, 1, 15, ""},
        {16, 15, 1, 15, ""},
        {15, 16, 1, 16, ""},
        {-1, 16, 0, 15, "Set Display Mode Failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        ResetAppState();
        HeadlessReset();
        HeadlessRefuseDisplayDepth(c.refused);
        HeadlessSetDisplayDepth(c.delivered);
        // The previous row may have left 15 here, and InitDisplay starts from this value.
        displayDepth = 16;
        ASSERT_EQ(InitDisplay(), c.init);
        EXPECT_STREQ(errorMessage, c.message);
        if (c.init) {
            ASSERT_EQ(CreateDisplaySurfaces(), 1);
            EXPECT_NE(VisiblePage(), nullptr);
        }
        EXPECT_EQ(displayDepth, c.depth);
        ReleaseDisplay();
    }
}

TEST_F(DisplayTest, FailuresReportTheirTexts) {
    EXPECT_EQ(CreateDisplaySurfaces(), 0) << "no display taken yet";
    EXPECT_STREQ(errorMessage, "Create lpDDSPrimary Failed");
    // Clears the halt and the text, so that the next check cannot pass on an old message.
    ResetAppState();

    OpenDisplay();
    EXPECT_EQ(CreateUserSurface(0, 10), -1);
    EXPECT_STREQ(errorMessage, "Create User Surface Failed");
    ResetAppState();

    // Slot 77 is empty. Unlike a lock or copy on an empty slot, which just fails quietly, setting
    // a key there halts the program with a message.
    SetSurfaceColorKey(77, 0);
    EXPECT_STREQ(errorMessage, "SetColorKey Failed");
    EXPECT_TRUE(AppHalted());
}

// After release, locks give null and copies return 0, even for the two page slots; a second
// opening runs all three steps again.
TEST_F(DisplayTest, ReleasedDisplayEmptiesThePagesAndCanBeTakenAgain) {
    OpenDisplay();
    ReleaseDisplay();
    EXPECT_EQ(VisiblePage(), nullptr);
    EXPECT_EQ(LockSurface(SURFACE_BACK, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(BltSurface(SURFACE_BACK, 0, 0, SURFACE_PRIMARY, 0, 0, 1, 1), 0);
    OpenDisplay();
    EXPECT_NE(VisiblePage(), nullptr);
}

} // namespace
