// snack_hud_test.cpp - the score display, the signs and the statistics on the real engine.
// The score display and a sign are turned to a plain canvas screen (a memory picture filled
// with one colour), so that what they draw can be found pixel by pixel and compared with the
// shape records of "basic".
#include "games/snack/snack_fixture.h"

#include <cmath>

#include "gfx/blitters.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"

namespace {

constexpr uint32_t CANVAS = 0x001F; // pure blue: no digit, icon or mark uses it

struct Bounds {
    int x1 = 100000, y1 = 100000, x2 = -1, y2 = -1;
    bool Empty() const { return x2 < 0; }
};

// The bounds of everything drawn on the canvas inside the rectangle.
Bounds DrawnIn(Screen* canvas, int x1, int y1, int x2, int y2) {
    Bounds b;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (GetPixel(canvas, x, y) != CANVAS) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
    return b;
}

class SnackHudTest : public SnackTest {
  protected:
    Screen* canvas = nullptr;
    Screen* basic = nullptr;
    void OpenCanvas() {
        canvas = OpenScreen("canvas", SCREEN_SINGLE, 640, 480, displayDepth, PREPARE_DISPLAY);
        basic = FindScreen("basic");
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(basic, nullptr);
    }
    void ClearCanvas() { FillRect(canvas, 0, 0, 640, 480, CANVAS); }
    // Where shape n's visible rectangle lands when the shape is drawn at x.
    int Left(int n, int x) { return x + basic->shapeTable[n].offsetX; }
    int Right(int n, int x) {
        return x + basic->shapeTable[n].offsetX + basic->shapeTable[n].width - 1;
    }
};

// Score digits are right-aligned on x = 632 (13 pixels each); life icons one per life at
// (12 + 30 i, 25), bomb icons at (12 + 30 i, 450); no icons for 0.
TEST_F(SnackHudTest, ScoreEndsAt632AndIconRowsFollowTheCounts) {
    struct Case {
        int score, lives, bombs;
        int firstDigit; // shape of the leftmost digit
        int digits;
    } cases[] = {{0, 0, 0, 10, 1}, {1500, 3, 2, 11, 4}, {100, 1, 3, 11, 3}};
    Boot();
    RunFramesUntil(3);
    OpenCanvas();
    TaskRegs* hud = FindTask(&layerTop, HudTask);
    ASSERT_NE(hud, nullptr);
    hud->screen = canvas;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ClearCanvas();
        respawnTimer = 1000; // keep the game itself from changing the counts
        score = c.score;
        lives = c.lives;
        bombs = c.bombs;
        RunFrame();
        Bounds number = DrawnIn(canvas, 500, 0, 639, 24);
        ASSERT_FALSE(number.Empty());
        EXPECT_EQ(number.x2, Right(10, 632 - 13)) << "the last digit is a 0 ending at 632";
        EXPECT_EQ(number.x1, Left(c.firstDigit, 632 - 13 * c.digits));
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(!DrawnIn(canvas, 12 + 30 * i, 30, 12 + 30 * i + 29, 40).Empty(), i < c.lives)
                << "life " << i;
            EXPECT_EQ(!DrawnIn(canvas, 12 + 30 * i, 452, 12 + 30 * i + 29, 470).Empty(),
                      i < c.bombs)
                << "bomb " << i;
        }
    }
}

// The number beside a sign starts 80 pixels right of the sign; the percent mark follows at
// 13 pixels per digit plus 2: 41 pixels for 100, 28 for 66, 15 for 5, whatever the digits'
// real widths.
TEST_F(SnackHudTest, PercentMarkFollowsTheNumberBy13PixelsADigit) {
    struct Case {
        int value, markOffset;
    } cases[] = {{100, 41}, {66, 28}, {5, 15}, {0, 15}};
    Boot();
    RunFramesUntil(3);
    OpenCanvas();
    int value = 0;
    parmX = -250.0f;
    parmY = 270.0f;
    parmX2 = 261.0f;
    parmY2 = 270.0f;
    parmFrame = 138;
    parmValue = &value;
    parmPercent = 1;
    Start(SignTask, &layerTop);
    TaskRegs* sign = FindTask(&layerTop, SignTask);
    ASSERT_NE(sign, nullptr);
    sign->screen = canvas;
    RunFramesUntil(80);
    EXPECT_FLOAT_EQ(sign->x, 261.0f) << "at rest";
    int numberX = (int)(sign->x + (float)sign->hotX + 80);
    int numberY = (int)(sign->y - (float)sign->hotY + 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        value = c.value; // read anew every frame
        ClearCanvas();
        RunFrame();
        Bounds drawn = DrawnIn(canvas, numberX, numberY - 4, 639, numberY + 30);
        ASSERT_FALSE(drawn.Empty());
        EXPECT_EQ(drawn.x1, Left(10 + c.value / (c.value >= 100  ? 100
                                                 : c.value >= 10 ? 10
                                                                 : 1),
                                 numberX));
        EXPECT_EQ(drawn.x2, Right(140, numberX + c.markOffset));
    }
}

// A sign glides from its start to its end along a quarter sine wave in 65 calls, fast at
// first and slowing down, and then stays; the first call (inside Start) puts it at the start.
TEST_F(SnackTest, SignGlidesToRestInSixtyFiveCalls) {
    struct Case {
        float x0, y0, x1, y1;
    } cases[] = {{320.0f, -50.0f, 320.0f, 240.0f}, {-250.0f, 300.0f, 227.0f, 300.0f}};
    Boot();
    RunFramesUntil(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        parmX = c.x0;
        parmY = c.y0;
        parmX2 = c.x1;
        parmY2 = c.y1;
        parmFrame = 150;
        parmValue = nullptr;
        parmPercent = 0;
        Start(SignTask, &layerTop);
        TaskRegs* sign = nullptr;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(&layerTop, i);
            if (t && t->func == SignTask && t->x == c.x0 && t->y == c.y0) sign = t;
        }
        ASSERT_NE(sign, nullptr) << "at the start after the first call";
        float distance = (c.x1 - c.x0) + (c.y1 - c.y0); // one of them is 0
        float done = 0.0f, lastStep = 1e9f;
        for (int call = 2; call <= 70; call++) {
            RunFrame();
            float now = (sign->x - c.x0) + (sign->y - c.y0);
            float step = (now - done) / distance;
            if (call <= 65) {
                EXPECT_GT(step, 0.0f) << "call " << call;
                EXPECT_LE(step, lastStep + 1e-6f) << "slowing down, call " << call;
                lastStep = step;
            } else {
                EXPECT_EQ(step, 0.0f) << "at rest, call " << call;
            }
            if (call == 33) {
                EXPECT_NEAR(now / distance, std::sqrt(0.5f), 1e-4f) << "halfway";
            }
            if (call == 64) {
                EXPECT_LT(now / distance, 1.0f);
            }
            done = now;
        }
        EXPECT_FLOAT_EQ(sign->x, c.x1);
        EXPECT_FLOAT_EQ(sign->y, c.y1);
    }
}

// The statistics recompute their integer percentages every frame.
TEST_F(SnackTest, StatisticsPercentagesAreIntegerDivisions) {
    struct Case {
        int fired, hits, dropped, taken;
        int hitPercent, pickupPercent;
    } cases[] = {
        {3, 2, 18, 1, 66, 5}, {0, 0, 0, 0, 0, 0}, {3, 3, 4, 4, 100, 100}, {7, 1, 18, 17, 14, 94}};
    Boot();
    RunFramesUntil(3);
    Start(StatsTask, &layerTop);
    for (const Case& c : cases) {
        shotsFired = c.fired;
        shotHits = c.hits;
        pickupsDropped = c.dropped;
        pickupsTaken = c.taken;
        RunFrame();
        EXPECT_EQ(hitPercent, c.hitPercent) << c.hits << "/" << c.fired;
        EXPECT_EQ(pickupPercent, c.pickupPercent) << c.taken << "/" << c.dropped;
    }
}

} // namespace
