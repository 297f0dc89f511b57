// restore_test.cpp - the restore buffer frame by frame on the render zone: what drawing in each
// buffer mode leaves on the two pages over the following frames, the per-frame record limit,
// screens closed or reopened between drawing and replay, and emptied lists.
#include <gtest/gtest.h>

#include "gfx/blitters.h"
#include "screens_fixture.h"

namespace {

constexpr uint16_t BACKDROP = 0x0101;
constexpr uint16_t SPRITE = 0x7E0F;

class RestoreTest : public ScreenServices {
  protected:
    void SetUp() override {
        ScreenServices::SetUp();
        zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        ASSERT_NE(zone, nullptr);
        // The whole zone's backdrop, restored onto both pages over two frames.
        Frame([&] {
            SetBufferMode(zone, BUFFER_BACKDROP);
            FillRect(zone, 0, 0, displayWidth, displayHeight, BACKDROP);
        });
        Frame();
        ASSERT_EQ(VisiblePixel(300, 200), BACKDROP);
        ASSERT_EQ(BackPixel(300, 200), BACKDROP);
    }

    // One frame as the frame loop runs it: refresh, drawing, flip.
    template <typename Draw> static void Frame(Draw draw) {
        RefreshRestore();
        draw();
        FlipDisplay();
    }
    static void Frame() {
        Frame([] {});
    }
    static uint16_t VisiblePixel(int x, int y) { return VisiblePage()[y * displayWidth + x]; }

    void DrawSprite(int mode) {
        SetBufferMode(zone, mode);
        FillRect(zone, 100, 100, 10, 10, SPRITE);
    }

    Screen* zone = nullptr;
};

// A shape drawn in mode 2 in one frame is on view after that frame, untouched on its page
// through the next frame and gone from its page when that page is drawn again.
TEST_F(RestoreTest, FrameDrawingIsErasedFromItsPageTwoFramesLater) {
    Frame([&] { DrawSprite(BUFFER_FRAME); });
    EXPECT_EQ(VisiblePixel(105, 105), SPRITE);
    EXPECT_EQ(BackdropPixel(105, 105), BACKDROP);

    RefreshRestore();
    EXPECT_EQ(BackPixel(105, 105), BACKDROP) << "the other page never had it";
    EXPECT_EQ(VisiblePixel(105, 105), SPRITE);
    FlipDisplay();
    EXPECT_EQ(BackPixel(105, 105), SPRITE) << "its own page keeps it until drawn again";

    RefreshRestore();
    EXPECT_EQ(BackPixel(105, 105), BACKDROP) << "erased before the page is drawn again";
    EXPECT_EQ(BackPixel(99, 99), BACKDROP);
    FlipDisplay();
}

// Drawn at the same place every frame and then no more: nothing stays behind on either page.
TEST_F(RestoreTest, ARepeatedShapeLeavesNothingBehindWhenItStops) {
    // Long enough that lists never emptied would overflow.
    for (int i = 0; i < 2100; i++) {
        Frame([&] { DrawSprite(BUFFER_FRAME); });
        ASSERT_EQ(VisiblePixel(100, 100), SPRITE);
    }
    ASSERT_FALSE(AppHalted()) << errorMessage;
    Frame();
    Frame();
    EXPECT_EQ(VisiblePixel(100, 100), BACKDROP);
    EXPECT_EQ(BackPixel(100, 100), BACKDROP);
    EXPECT_EQ(VisiblePixel(109, 109), BACKDROP);
    EXPECT_EQ(BackPixel(109, 109), BACKDROP);
}

// Drawn in mode 1: on the back page at once, on the other page after the next refresh.
TEST_F(RestoreTest, BackdropDrawingReachesBothPages) {
    Frame([&] {
        DrawSprite(BUFFER_BACKDROP);
        EXPECT_EQ(BackPixel(105, 105), SPRITE);
        EXPECT_EQ(BackdropPixel(105, 105), SPRITE);
    });
    EXPECT_EQ(BackPixel(105, 105), BACKDROP) << "the other page before the refresh";
    RefreshRestore();
    EXPECT_EQ(BackPixel(105, 105), SPRITE);
    FlipDisplay();
    Frame();
    Frame();
    EXPECT_EQ(VisiblePixel(105, 105), SPRITE);
    EXPECT_EQ(BackPixel(105, 105), SPRITE);
}

// Drawn in mode 3: on its page for good, never on the other.
TEST_F(RestoreTest, NoRestoreDrawingStaysOnItsPageOnly) {
    Frame([&] { DrawSprite(BUFFER_FRAME_ONLY); });
    for (int i = 0; i < 3; i++) {
        Frame();
        EXPECT_EQ(VisiblePixel(105, 105), BACKDROP);
        Frame();
        EXPECT_EQ(VisiblePixel(105, 105), SPRITE);
    }
}

TEST_F(RestoreTest, WholeZoneRestoreCopiesTheBackdropNowAndToTheOtherPageNextFrame) {
    const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
    auto* p = static_cast<uint16_t*>(LockSurface(backdrop, 0, 0, displayWidth, displayHeight));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < displayWidth * displayHeight; i++)
        p[i] = uint16_t(i * 7);
    UnlockSurface(backdrop);
    SetBufferMode(zone, BUFFER_BACKDROP);
    RefreshRestore();
    ASSERT_EQ(Restore(zone, 0, 0, displayWidth, displayHeight), 1);
    EXPECT_EQ(BackPixel(639, 479), uint16_t((479 * 640 + 639) * 7));
    FlipDisplay();
    EXPECT_EQ(BackPixel(17, 3), BACKDROP);
    RefreshRestore();
    EXPECT_EQ(BackPixel(17, 3), uint16_t((3 * 640 + 17) * 7));
}

// Per list and frame 1022 rectangles are recorded; the 1023rd is refused and reported. The
// next frame takes a full list again.
TEST_F(RestoreTest, ListsTake1022RectanglesAFrame) {
    for (int mode : {BUFFER_BACKDROP, BUFFER_FRAME}) {
        SCOPED_TRACE(mode);
        SetBufferMode(zone, mode);
        for (int frame = 0; frame < 2; frame++) {
            RefreshRestore();
            for (int i = 0; i < RESTORE_LIMIT; i++)
                ASSERT_EQ(Restore(zone, i % 600, 7, 1, 1), 1) << "rectangle " << i + 1;
            ASSERT_FALSE(AppHalted()) << errorMessage;
            EXPECT_EQ(Restore(zone, 1, 1, 1, 1), 0);
            EXPECT_STREQ(errorMessage, "Restore() - Out of restore buffer");
            ResetAppState();
            FlipDisplay();
        }
    }
    // Drawing on a single screen records nothing however much is drawn.
    Screen* single = OpenScreen("single", SCREEN_SINGLE, 4, 4, 16, PREPARE_DISPLAY);
    ASSERT_NE(single, nullptr);
    RefreshRestore();
    for (int i = 0; i < 3000; i++)
        FillRect(single, 0, 0, 2, 2, 5);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// A record replays onto its screen only while that screen is open: a zone reopened in the same
// record (an env restart) is restored, a closed one is skipped.
TEST_F(RestoreTest, RecordsOfClosedScreensAreSkipped) {
    for (bool reopen : {true, false}) {
        SCOPED_TRACE(reopen ? "reopened" : "closed");
        Screen* record = zone;
        Frame([&] { DrawSprite(BUFFER_FRAME); });
        CloseScreen(zone);
        zone = reopen ? OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight) : nullptr;
        if (reopen) {
            ASSERT_EQ(zone, record);
        }
        Frame();
        RefreshRestore();
        EXPECT_EQ(BackPixel(105, 105), reopen ? BACKDROP : SPRITE);
        FlipDisplay();
    }
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(RestoreTest, ClearedListsReplayNothing) {
    Frame([&] { DrawSprite(BUFFER_FRAME); });
    ClearRestore();
    Frame();
    RefreshRestore();
    EXPECT_EQ(BackPixel(105, 105), SPRITE);
}

} // namespace
