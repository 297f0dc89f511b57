// boxes_test.cpp - collision boxes: the overlap rule, the one-frame delay of the double
// buffer, killed tasks, the key range and a full list.
#include <vector>

#include "runtime_fixture.h"

namespace {

// A box-only record: position (x, y), hot spot 0, box offset 0 and size w x h.
TaskRegs BoxAt(float x, float y, int w, int h, int key = 0) {
    TaskRegs regs{};
    regs.x = x;
    regs.y = y;
    regs.boxW = w;
    regs.boxH = h;
    regs.boxKey = key;
    return regs;
}

int BoxTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_BOX_ONLY; // box only
        regs->boxKey = 3;
        regs->boxW = regs->boxH = 10;
    }
    return TASKSTATUS_CONTINUE;
}

using BoxesTest = RuntimeTest;

TEST_F(BoxesTest, OverlapRuleAndTruncation) {
    struct Case {
        const char* what;
        float ax, ay;
        int aw, ah;
        float bx, by;
        bool hit;
    } cases[] = {
        // b is a 10 x 10 box; a is tested against it.
        {"same place", 0, 0, 10, 10, 0, 0, true},
        {"corner pixel shared", 9, 9, 10, 10, 0, 0, true},
        {"right edge touches", 9, 0, 5, 5, 0, 0, true},
        {"one pixel to the right", 10, 0, 5, 5, 0, 0, false},
        {"one pixel below", 0, 10, 5, 5, 0, 0, false},
        {"one pixel left", -5, 0, 5, 5, 0, 0, false},
        {"one pixel above", 0, -5, 5, 5, 0, 0, false},
        {"inside", 3, 3, 2, 2, 0, 0, true},
        {"around", -5, -5, 30, 30, 0, 0, true},
        // Positions are truncated toward zero, not floored: -0.9 is column 0.
        {"b at -0.9 spans 0..9", 9, 0, 5, 5, -0.9f, 0, true},
        {"a at 9.9 starts at 9", 9.9f, 0, 5, 5, 0, 0, true},
        {"b at -10.5 spans -10..-1", -1, 0, 5, 5, -10.5f, 0, true},
        {"b at -11.5 spans -11..-2", -1, 0, 5, 5, -11.5f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InitBoxes();
        TaskRegs b = BoxAt(c.bx, c.by, 10, 10);
        TaskRegs a = BoxAt(c.ax, c.ay, c.aw, c.ah);
        AddBox(&b);
        SwapBoxes();
        EXPECT_EQ(TestBox(&a, 0), c.hit ? &b : nullptr);
    }
    EXPECT_FALSE(AppHalted());
}

TEST_F(BoxesTest, BoxOffsetAndHotSpotMoveTheBox) {
    TaskRegs b = BoxAt(100, 100, 4, 4);
    b.hotX = 10; // drawn top-left at (90, 100)
    b.boxX = 2;  // box from x = 92 to 95
    AddBox(&b);
    SwapBoxes();
    TaskRegs probe = BoxAt(95, 100, 1, 1);
    EXPECT_EQ(TestBox(&probe, 0), &b);
    probe.x = 96;
    EXPECT_EQ(TestBox(&probe, 0), nullptr);
    probe.x = 91;
    EXPECT_EQ(TestBox(&probe, 0), nullptr);
}

TEST_F(BoxesTest, OwnBoxIsNeverHitOthersUnderTheSameKeyAre) {
    TaskRegs a = BoxAt(0, 0, 10, 10);
    TaskRegs b = BoxAt(5, 5, 10, 10);
    AddBox(&a);
    AddBox(&b);
    SwapBoxes();
    EXPECT_EQ(TestBox(&a, 0), &b);
    EXPECT_EQ(TestBox(&b, 0), &a);
    TaskRegs alone = BoxAt(100, 100, 10, 10);
    AddBox(&alone);
    SwapBoxes();
    EXPECT_EQ(TestBox(&alone, 0), nullptr);
}

TEST_F(BoxesTest, EarliestRegisteredBoxWins) {
    TaskRegs first = BoxAt(0, 0, 10, 10), second = BoxAt(0, 0, 10, 10);
    AddBox(&first);
    AddBox(&second);
    SwapBoxes();
    TaskRegs probe = BoxAt(0, 0, 1, 1);
    EXPECT_EQ(TestBox(&probe, 0), &first);
}

TEST_F(BoxesTest, BoxIsSeenOnlyInTheNextFrame) {
    TaskRegs a = BoxAt(0, 0, 10, 10, 2);
    TaskRegs probe = BoxAt(0, 0, 10, 10, -1);
    AddBox(&a);
    EXPECT_EQ(TestBox(&probe, 2), nullptr); // this frame
    SwapBoxes();
    EXPECT_EQ(TestBox(&probe, 2), &a);      // next frame
    EXPECT_EQ(TestBox(&probe, 1), nullptr); // only under its own key
    SwapBoxes();
    EXPECT_EQ(TestBox(&probe, 2), nullptr); // gone unless registered again
}

// A killed task is never hit again, in this frame or the next, under any key it registered:
// whether its box lies in both sets (two frames run) or under two keys of the read set (a
// second AddBox under another key).
TEST_F(BoxesTest, KilledTaskIsNeverHitAgain) {
    struct Case {
        const char* what;
        int frames;    // frames run, each registering the task's box under key 3
        int secondKey; // a second box under this key before the last swap; -1: none
    } cases[] = {
        {"in both sets", 2, -1},
        {"under two keys", 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Layer layer{};
        OpenLayer(&layer);
        Start(BoxTask, &layer);
        TaskRegs* task = LayerTask(&layer, 0);
        ASSERT_NE(task, nullptr);
        for (int f = 0; f < c.frames; f++) {
            SwapBoxes();
            RunTasks();
        }
        if (c.secondKey >= 0) {
            task->boxKey = c.secondKey;
            AddBox(task);
            SwapBoxes();
        }
        std::vector<int> keys = {3};
        if (c.secondKey >= 0) keys.push_back(c.secondKey);
        TaskRegs probe = BoxAt(0, 0, 10, 10, -1);
        for (int key : keys)
            ASSERT_EQ(TestBox(&probe, key), task) << key;
        KillTask(task);
        for (const char* frame : {"this frame", "next frame"}) {
            for (int key : keys)
                EXPECT_EQ(TestBox(&probe, key), nullptr) << frame << ", key " << key;
            SwapBoxes();
        }
        TearDown();
    }
}

TEST_F(BoxesTest, KeySevenIsAlwaysEmptyAndKeysOutsideZeroToSixAreRefused) {
    for (int key : {7, 8, -2, 1000}) {
        SCOPED_TRACE(key);
        ResetAppState();
        TaskRegs a = BoxAt(0, 0, 10, 10, key);
        AddBox(&a);
        EXPECT_TRUE(Reported("AddBox() - Key is out of range"));
    }
    ResetAppState();
    TaskRegs none = BoxAt(0, 0, 10, 10, -1);
    AddBox(&none);
    EXPECT_FALSE(AppHalted());
    SwapBoxes();
    TaskRegs probe = BoxAt(0, 0, 10, 10, -1);
    for (int key = 0; key < BOX_KEYS; key++)
        EXPECT_EQ(TestBox(&probe, key), nullptr) << key;
    EXPECT_EQ(TestBox(&probe, -1), nullptr);
    EXPECT_EQ(TestBox(&probe, BOX_KEYS), nullptr);
}

TEST_F(BoxesTest, TheBoxBeyondAFullListIsRefused) {
    static TaskRegs tasks[BOX_ENTRIES];
    for (int i = 0; i < BOX_ENTRIES - 1; i++) {
        tasks[i] = BoxAt((float)(i * 20), 0, 10, 10, 6);
        AddBox(&tasks[i]);
    }
    EXPECT_FALSE(AppHalted());
    tasks[BOX_ENTRIES - 1] = BoxAt(-1000, -1000, 10, 10, 6);
    AddBox(&tasks[BOX_ENTRIES - 1]);
    EXPECT_TRUE(Reported("AddBox() - Out of boxes"));
    SwapBoxes();
    TaskRegs probe = BoxAt(0, 0, 1, 1, -1);
    probe.x = (float)((BOX_ENTRIES - 2) * 20);
    EXPECT_EQ(TestBox(&probe, 6), &tasks[BOX_ENTRIES - 2]);
    probe.x = probe.y = -1000;
    EXPECT_EQ(TestBox(&probe, 6), nullptr);
    // The next frame has room for a full list again.
    ResetAppState();
    for (int i = 0; i < BOX_ENTRIES - 1; i++)
        AddBox(&tasks[i]);
    EXPECT_FALSE(AppHalted());
}

} // namespace
