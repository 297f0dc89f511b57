// present_test.cpp - a flip hands the platform only what changed, and that is enough.
//
// The real engine runs each game mode on the headless platform, whose presented picture takes
// only the rectangles each flip hands over (as a window would). After every frame that picture
// must equal the page on view; the title page at rest hands over nothing, and the snack game
// only a small part of the page a frame. The display service alone is driven with random
// copies, locks and fills of both pages for the cases the games never make.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "app/program/app.h"
#include "app/services/display.h"
#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "core/report.h"
#include "games/menu/menu.h"
#include "games/quiz/quiz.h"
#include "games/snack/snack.h"
#include "support/engine.h"

namespace {

constexpr int PAGE_PIXELS = 640 * 480;

// Frames (of those run) whose presented picture differs from the page on view.
int FramesShownWrong(int frames, long* pixelsHanded) {
    int wrong = 0;
    long before = 0;
    HeadlessPresentedPicture(nullptr, &before, nullptr);
    for (int i = 0; i < frames && !AppHalted(); i++) {
        RunFrame();
        const uint16_t* shown = HeadlessPresentedPicture(nullptr, nullptr, nullptr);
        if (std::memcmp(shown, VisiblePage(), PAGE_PIXELS * 2) != 0) wrong++;
    }
    long after = 0, bad = 0;
    HeadlessPresentedPicture(nullptr, &after, &bad);
    EXPECT_EQ(bad, 0) << "rectangles outside the page";
    *pixelsHanded = after - before;
    return wrong;
}

using Present = WholeProgramTest;

TEST_F(Present, TheMenuShowsRightAndHandsOverNothingAtRest) {
    BootEngine(MenuMode);
    HeadlessSetCursor(600, 20);
    long handed = 0;
    EXPECT_EQ(FramesShownWrong(300, &handed), 0);
    EXPECT_GT(handed, 0) << "the first frames show the title page";
    // The buttons have flown in: the title page no longer changes.
    EXPECT_EQ(FramesShownWrong(200, &handed), 0);
    EXPECT_EQ(handed, 0) << "a title page at rest hands over nothing";
    // The pointer moves over the page: only around it changes.
    for (int i = 0; i < 40; i++) {
        HeadlessSetCursor(100 + 10 * i, 200 + 3 * i);
        EXPECT_EQ(FramesShownWrong(1, &handed), 0);
        EXPECT_LT(handed, PAGE_PIXELS / 10);
    }
}

TEST_F(Present, TheSnackGameShowsRightAndHandsOverLittle) {
    BootEngine(SnackGameMode);
    long handed = 0;
    EXPECT_EQ(FramesShownWrong(60, &handed), 0);
    HeadlessKeyEvent(VK_UP, true);
    HeadlessKeyEvent(VK_LEFT, true);
    HeadlessKeyEvent(VK_SHIFT, true);
    EXPECT_EQ(FramesShownWrong(400, &handed), 0);
    EXPECT_LT(handed, 400L * PAGE_PIXELS / 4) << "flying and firing changes a small part";
}

TEST_F(Present, TheQuizShowsRight) {
    BootEngine(QuizMode);
    HeadlessSetCursor(320, 300);
    long handed = 0;
    EXPECT_EQ(FramesShownWrong(400, &handed), 0);
    HeadlessKeyEvent(VK_LBUTTON, true);
    HeadlessKeyEvent(VK_LBUTTON, false);
    EXPECT_EQ(FramesShownWrong(300, &handed), 0);
}

// Random drawing on both pages, including the page on view and copies that change nothing.
TEST(PresentDisplay, RandomDrawingIsShownRight) {
    HeadlessReset();
    ResetAppState();
    ASSERT_EQ(InitDisplay(), 1);
    ASSERT_EQ(CreateDisplaySurfaces(), 1);
    const int tile = CreateUserSurface(64, 64);
    ASSERT_GE(tile, 0);
    uint16_t* t = static_cast<uint16_t*>(LockSurface(tile, 0, 0, 64, 64));
    for (int i = 0; i < 64 * 64; i++)
        t[i] = i % 7 == 0 ? 0xF81F : uint16_t(i * 31);
    SetSurfaceColorKey(tile, 0xF81F);
    std::mt19937 random(3);
    int wrong = 0;
    for (int frame = 0; frame < 300; frame++) {
        const int draws = int(random() % 12);
        for (int d = 0; d < draws; d++) {
            const int x = int(random() % 600), y = int(random() % 440);
            const int w = 1 + int(random() % 40), h = 1 + int(random() % 40);
            const int page = random() % 10 == 0 ? SURFACE_PRIMARY : SURFACE_BACK;
            switch (random() % 4) {
            case 0:
                BltSurface(page, x, y, tile, 0, 0, w, h);
                break;
            case 1:
                BltSurfaceKeyed(page, x, y, tile, 3, 5, w, h);
                break;
            case 2: {
                uint16_t* p = static_cast<uint16_t*>(LockSurface(page, x, y, w, h));
                const uint16_t v = uint16_t(random());
                for (int row = 0; row < h; row++)
                    std::fill(p + row * 640, p + row * 640 + w, v);
                UnlockSurface(page);
                break;
            }
            default: // a copy of the page onto itself that changes nothing
                BltSurface(page, x, y, page, x, y, w, h);
                break;
            }
        }
        FlipDisplay();
        const uint16_t* shown = HeadlessPresentedPicture(nullptr, nullptr, nullptr);
        if (std::memcmp(shown, VisiblePage(), PAGE_PIXELS * 2) != 0) wrong++;
    }
    EXPECT_EQ(wrong, 0);
    // Flips with nothing drawn hand over nothing, once both pages hold the same picture.
    for (int i = 0; i < 2; i++) {
        uint16_t* p = static_cast<uint16_t*>(LockSurface(SURFACE_BACK, 0, 0, 640, 480));
        std::fill(p, p + PAGE_PIXELS, uint16_t(0x1234));
        UnlockSurface(SURFACE_BACK);
        FlipDisplay();
    }
    EXPECT_EQ(std::memcmp(HeadlessPresentedPicture(nullptr, nullptr, nullptr), VisiblePage(),
                          PAGE_PIXELS * 2),
              0);
    long before = 0, after = 0;
    HeadlessPresentedPicture(nullptr, &before, nullptr);
    for (int i = 0; i < 5; i++)
        FlipDisplay();
    HeadlessPresentedPicture(nullptr, &after, nullptr);
    EXPECT_EQ(after, before);
    FreeUserSurfaces();
    ReleaseDisplay();
    HeadlessReset();
    ResetAppState();
}

} // namespace
