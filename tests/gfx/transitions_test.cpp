// transitions_test.cpp - the staircase wipe tick by tick through the system tick and the page
// flip: its length, the frozen picture, the staircase on the visible page, the revealed
// picture, and its trace lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/transitions.h"
#include "screens_fixture.h"

namespace {

constexpr uint16_t SHOWN = 0xFFFF; // the picture on view when the wipe starts
constexpr uint16_t STALE = 0x001F; // an older backdrop that must not show through

class TransitionTest : public ScreenServices {
  protected:
    void SetUp() override {
        ScreenServices::SetUp();
        Fill(systemScreen->pageSurfaces[PAGE_BACKDROP], STALE);
        Fill(SURFACE_BACK, SHOWN);
        Fill(SURFACE_PRIMARY, SHOWN);
        HeadlessClearTrace();
    }
    void TearDown() override {
        transitionRunning = 0;
        ScreenServices::TearDown();
    }
    static void Fill(int slot, uint16_t v) {
        auto* p = static_cast<uint16_t*>(LockSurface(slot, 0, 0, displayWidth, displayHeight));
        ASSERT_NE(p, nullptr);
        std::fill(p, p + displayWidth * displayHeight, v);
        UnlockSurface(slot);
    }
    // One frame of the loop while the wipe runs: the system tick, then the flip.
    static void Tick() {
        SystemTick();
        FlipDisplay();
    }
    static uint16_t Visible(int x, int y) { return VisiblePage()[y * displayWidth + x]; }
    static bool Traced(const char* suffix) {
        for (int i = 0; i < HeadlessTraceCount() && i < HEADLESS_TRACE_LINES; i++) {
            std::string line = HeadlessTraceLine(i);
            if (line.size() >= std::strlen(suffix) &&
                line.compare(line.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
                return true;
        }
        return false;
    }
};

// A wipe to black: the first tick freezes the picture on view, and from the second tick on the
// visible page shows, in band b after wipe frame s, lines 0..s-b black over the frozen picture.
TEST_F(TransitionTest, WipeToBlackDrawsAStaircaseOverTheFrozenPictureIn46Ticks) {
    StartTransition(nullptr);
    EXPECT_TRUE(Traced(" transition start"));
    const int bands = displayHeight / TRANSITION_BAND_LINES;
    ASSERT_EQ(bands, 20);
    int ticks = 0;
    while (transitionRunning && ticks < 100) {
        Tick();
        ticks++;
        const int s = ticks - 2; // wipe frame drawn in this tick; -1 in the freezing tick
        for (int b = 0; b < bands; b++)
            for (int line = 0; line < TRANSITION_BAND_LINES; line++) {
                const int y = b * TRANSITION_BAND_LINES + line;
                const uint16_t want = line <= s - b ? 0 : SHOWN;
                ASSERT_EQ(Visible(0, y), want) << "tick " << ticks << " line " << y;
                ASSERT_EQ(Visible(639, y), want) << "tick " << ticks << " line " << y;
                ASSERT_EQ(Visible(320, y), want) << "tick " << ticks << " line " << y;
            }
        if (ticks == 45) {
            EXPECT_FALSE(Traced(" transition end"));
        }
    }
    EXPECT_EQ(ticks, 46);
    EXPECT_TRUE(Traced(" transition end"));
    for (int y = 0; y < displayHeight; y += 7) {
        ASSERT_EQ(BackdropPixel(637, y), 0) << y;
        ASSERT_EQ(BackPixel(3, y), 0) << "both pages end black, line " << y;
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// A wipe to a picture leaves that picture on both pages and as the backdrop, whether the
// picture draws from a surface or from memory.
TEST_F(TransitionTest, WipeToAPictureRevealsItWhole) {
    for (bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "surface" : "memory");
        Screen* pic = OpenScreen("snacks", SCREEN_SINGLE, 640, 480, 16, PREPARE_DISPLAY);
        ASSERT_NE(pic, nullptr);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                SetBufferPixel(pic, x, y, uint16_t(x * 3 + y * 5 + 1));
        if (bound) BindScreenSurfaces(pic);
        StartTransition(pic);
        int ticks = 0;
        while (transitionRunning && ticks < 100) {
            Tick();
            ticks++;
            if (ticks == 12) { // wipe frame 10: band 0 has lines 0..10, band 11 nothing yet
                EXPECT_EQ(Visible(100, 10), uint16_t(100 * 3 + 10 * 5 + 1));
                EXPECT_EQ(Visible(100, 11), SHOWN);
                EXPECT_EQ(Visible(100, 24 * 10), uint16_t(100 * 3 + 240 * 5 + 1));
                EXPECT_EQ(Visible(100, 24 * 11), SHOWN);
            }
        }
        EXPECT_EQ(ticks, 46);
        for (int y = 0; y < 480; y += 5)
            for (int x = 0; x < 640; x += 13) {
                const uint16_t want = uint16_t(x * 3 + y * 5 + 1);
                ASSERT_EQ(Visible(x, y), want) << x << "," << y;
                ASSERT_EQ(BackPixel(x, y), want) << x << "," << y;
                ASSERT_EQ(BackdropPixel(x, y), want) << x << "," << y;
            }
        CloseScreen(pic);
        Fill(SURFACE_BACK, SHOWN);
        Fill(SURFACE_PRIMARY, SHOWN);
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

} // namespace
