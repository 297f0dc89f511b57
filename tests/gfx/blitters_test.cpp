// blitters_test.cpp - copies, keyed copies, fills and pixel reads on real screens: clipping
// (with the rectangle handed on to the restore buffer), the surface and the memory paths,
// single screens cut to their own size, and the cases that must draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/blitters.h"
#include "gfx/screens.h"
#include "screens_fixture.h"

namespace {

class BlitterTest : public ScreenServices {
  protected:
    // A 16-bit single screen whose pixel (x, y) is Source(x, y); bound to a surface on request.
    Screen* OpenSource(const char* name, int w, int h, bool bound) {
        Screen* s = OpenScreen(name, SCREEN_SINGLE, w, h, 16, PREPARE_DISPLAY);
        EXPECT_NE(s, nullptr);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                SetBufferPixel(s, x, y, Source(x, y));
        if (bound) {
            BindScreenSurfaces(s);
            EXPECT_NE(s->drawSurface, -1);
        }
        return s;
    }
    static uint16_t Source(int x, int y) { return uint16_t(0x1000 + y * 64 + x); }

    // Pixel (x, y) of whatever a single screen draws into.
    static uint16_t ScreenPixel(Screen* s, int x, int y) {
        const void* p = LockScreen(s, x, y, 1, 1);
        uint16_t v = p ? *static_cast<const uint16_t*>(p) : 0xDEAD;
        UnlockScreen(s);
        return v;
    }

    static void FillSurface(int slot, uint16_t v) {
        auto* p = static_cast<uint16_t*>(LockSurface(slot, 0, 0, displayWidth, displayHeight));
        ASSERT_NE(p, nullptr);
        std::fill(p, p + displayWidth * displayHeight, v);
        UnlockSurface(slot);
    }
};

constexpr uint16_t BACKDROP = 0x00AA;
constexpr uint16_t PAGE = 0x00BB;

// A 10 x 10 copy from a 10 x 10 source onto the system screen's backdrop with a given clip
// rectangle. The drawn rectangle must hold the source's pixels shifted by the clipping, and
// (restore code 3) exactly that rectangle must reach the back page at once.
TEST_F(BlitterTest, CopiesAreClippedInOrderAndRestoreWhatTheyDrew) {
    struct Case {
        const char* what;
        int clipX1, clipY1, clipX2, clipY2;
        int x, y;
        int drawnX, drawnY, drawnW, drawnH; // drawnW 0: nothing drawn
        int firstSx, firstSy;               // source pixel at the drawn rectangle's corner
    } cases[] = {
        {"left edge at 0", 0, 0, 639, 479, -4, 20, 0, 20, 6, 10, 4, 0},
        {"clip from x 10", 10, 0, 639, 479, 6, 20, 10, 20, 6, 10, 4, 0},
        {"last column on clipX2", 0, 0, 109, 479, 100, 20, 100, 20, 10, 10, 0, 0},
        {"one past clipX2", 0, 0, 108, 479, 100, 20, 100, 20, 9, 10, 0, 0},
        {"top edge", 0, 30, 639, 479, 50, 27, 50, 30, 10, 7, 0, 3},
        {"bottom edge", 0, 0, 639, 35, 50, 30, 50, 30, 10, 6, 0, 0},
        {"corner", 5, 5, 639, 479, 0, 1, 5, 5, 5, 6, 5, 4},
        {"fully left", 10, 0, 639, 479, -10, 20, 0, 0, 0, 0, 0, 0},
        {"fully right", 0, 0, 99, 479, 100, 20, 0, 0, 0, 0, 0, 0},
        {"fully above", 0, 40, 639, 479, 10, 30, 0, 0, 0, 0, 0, 0},
        {"fully below", 0, 0, 639, 29, 10, 30, 0, 0, 0, 0, 0, 0},
    };
    for (bool bound : {true, false}) {
        Screen* src = OpenSource("src", 10, 10, bound);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (bound ? " (surface)" : " (memory)"));
            const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
            FillSurface(backdrop, BACKDROP);
            FillSurface(SURFACE_BACK, PAGE);
            SetBufferMode(systemScreen, BUFFER_BACKDROP);
            systemScreen->clipX1 = c.clipX1;
            systemScreen->clipY1 = c.clipY1;
            systemScreen->clipX2 = c.clipX2;
            systemScreen->clipY2 = c.clipY2;
            CopyRect(systemScreen, c.x, c.y, src, 0, 0, 10, 10);
            for (int y = 0; y < 60; y++)
                for (int x = 0; x < 130; x++) {
                    bool in = x >= c.drawnX && x < c.drawnX + c.drawnW && y >= c.drawnY &&
                              y < c.drawnY + c.drawnH;
                    uint16_t want =
                        in ? Source(c.firstSx + x - c.drawnX, c.firstSy + y - c.drawnY) : 0;
                    ASSERT_EQ(BackdropPixel(x, y), in ? want : BACKDROP) << x << "," << y;
                    ASSERT_EQ(BackPixel(x, y), in ? want : PAGE) << x << "," << y;
                }
        }
        CloseScreen(src);
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// Copies, keyed copies and fills onto a single screen never reach beyond its own width and
// height, although its clip rectangle is the whole display.
TEST_F(BlitterTest, SingleScreensAreCutToTheirOwnSize) {
    for (bool destBound : {false, true}) {
        SCOPED_TRACE(destBound ? "surface" : "memory");
        Screen* src = OpenSource("src", 10, 10, destBound);
        Screen* dest = OpenScreen("dest", SCREEN_SINGLE, 8, 6, 16, PREPARE_DISPLAY);
        ASSERT_NE(dest, nullptr);
        if (destBound) BindScreenSurfaces(dest);
        ASSERT_EQ(dest->clipX2, displayWidth - 1);

        CopyRect(dest, 5, 4, src, 0, 0, 10, 10);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(ScreenPixel(dest, x, y), x >= 5 && y >= 4 ? Source(x - 5, y - 4) : 0)
                    << "copy " << x << "," << y;

        FillRect(dest, -3, -2, 100, 100, 0x7777);
        FillRect(dest, 7, 5, 1, 1, 0x1234);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(ScreenPixel(dest, x, y), x == 7 && y == 5 ? 0x1234 : 0x7777);
        EXPECT_EQ(GetPixel(dest, 7, 5), 0x1234u);
        EXPECT_EQ(GetPixel(dest, 8, 5), 0u) << "beyond the screen's own pixels";
        EXPECT_EQ(GetPixel(dest, 0, 6), 0u);

        CloseScreen(dest);
        CloseScreen(src);
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// A keyed copy leaves the destination wherever the source holds its colour key, whether the
// display service copies (both bound) or the pixel loop does (either in memory).
TEST_F(BlitterTest, KeyedCopyLeavesOutTheSourceKey) {
    struct Case {
        bool srcBound, destBound;
    } cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcBound) + std::to_string(c.destBound));
        // Source: black top-left corner and a black diagonal; the key comes from PrepareScreen
        // (the corner pixel) when bound and is set by hand when kept in memory.
        Screen* src = OpenScreen("src", SCREEN_SINGLE, 6, 6, 16, PREPARE_DISPLAY);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++)
                SetBufferPixel(src, x, y, x == y ? 0 : Source(x, y));
        if (c.srcBound)
            PrepareScreen(src);
        else
            SetColourKey(src, GetPixel(src, 0, 0));
        EXPECT_EQ(src->colourKey, 0u);
        Screen* dest = OpenScreen("dest", SCREEN_SINGLE, 6, 6, 16, PREPARE_DISPLAY);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++)
                SetBufferPixel(dest, x, y, 0x5555);
        if (c.destBound) BindScreenSurfaces(dest);

        CopyRectKeyed(dest, 0, 0, src, 0, 0, 6, 6);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++)
                ASSERT_EQ(ScreenPixel(dest, x, y), x == y ? 0x5555 : Source(x, y)) << x << "," << y;
        CloseScreen(dest);
        CloseScreen(src);
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(BlitterTest, GetPixelReadsOnlyInsideTheClipRectangle) {
    Screen* s = OpenSource("s", 20, 20, false);
    s->clipX1 = 2;
    s->clipY1 = 3;
    s->clipX2 = 10;
    s->clipY2 = 12;
    struct Case {
        int x, y;
        uint32_t want;
    } cases[] = {
        {2, 3, Source(2, 3)},
        {10, 12, Source(10, 12)},
        {1, 5, 0},
        {11, 5, 0},
        {5, 2, 0},
        {5, 13, 0},
        {-1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPixel(s, c.x, c.y), c.want) << c.x << "," << c.y;
}

// Records that may not be drawn on, and locks that give nothing, draw nothing and do not crash.
TEST_F(BlitterTest, NothingIsDrawnWithoutATarget) {
    Screen* src = OpenSource("src", 10, 10, false);

    Screen never{}; // a record that was never opened: buffer mode 0
    std::vector<uint16_t> pixels(100, 0x4444);
    never.width = never.height = 10;
    never.bytesPerPixel = 2;
    never.bufferA = never.drawBuffer = pixels.data();
    never.drawSurface = -1;
    never.clipX2 = never.clipY2 = 9;
    never.type = SCREEN_SINGLE;
    FillRect(&never, 0, 0, 10, 10, 0x1111);
    CopyRect(&never, 0, 0, src, 0, 0, 10, 10);
    CopyRectKeyed(&never, 0, 0, src, 0, 0, 10, 10);
    EXPECT_EQ(pixels, std::vector<uint16_t>(100, 0x4444));

    // A drawing surface whose slot is empty: the lock gives null.
    Screen* lost = OpenSource("lost", 10, 10, true);
    FreeUserSurface(lost->drawSurface);
    FillRect(lost, 0, 0, 10, 10, 0x1111);
    CopyRect(lost, 0, 0, src, 0, 0, 10, 10);
    CopyRectKeyed(lost, 0, 0, src, 0, 0, 10, 10);
    EXPECT_EQ(GetPixel(lost, 1, 1), 0u);
    // ... and as the source of a copy into memory.
    Screen* dest = OpenSource("dest", 10, 10, false);
    CopyRect(dest, 0, 0, lost, 0, 0, 10, 10);
    EXPECT_EQ(ScreenPixel(dest, 3, 3), Source(3, 3));

    // A source rectangle beyond the source's pixels is not read from memory.
    CopyRect(dest, 0, 0, src, 5, 5, 10, 10);
    EXPECT_EQ(ScreenPixel(dest, 0, 0), Source(0, 0));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(BlitterTest, FillRectOnTheDisplayFollowsTheBufferMode) {
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    FillSurface(backdrop, BACKDROP);
    FillSurface(SURFACE_BACK, PAGE);
    SetBufferMode(systemScreen, BUFFER_FRAME);
    FillRect(systemScreen, 630, 470, 20, 20, 0x0F0F);
    EXPECT_EQ(BackPixel(639, 479), 0x0F0F);
    EXPECT_EQ(BackPixel(629, 479), PAGE);
    EXPECT_EQ(BackdropPixel(639, 479), BACKDROP) << "mode 2 leaves the backdrop alone";
    SetBufferMode(systemScreen, BUFFER_BACKDROP);
    FillRect(systemScreen, 0, 0, 3, 3, 0x0A0A);
    EXPECT_EQ(BackdropPixel(2, 2), 0x0A0A);
    EXPECT_EQ(BackPixel(2, 2), 0x0A0A) << "mode 1 reaches the back page at once";
    EXPECT_EQ(GetPixel(systemScreen, 2, 2), 0x0A0Au);
}

} // namespace
