// shell_test.cpp - the game shell driven through the real engine and the headless platform:
// the three phases of a game mode, mode switches with and without a wipe, the quit request,
// tasks started by a mode, and what the tasks and the pointer draw on the display.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/services/display.h"
#include "app/services/input.h"
#include "platform/engine.h"
#include "backends/headless/headless.h"
#include "core/banks.h"
#include "core/report.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "gfx/transitions.h"
#include "runtime/envs.h"
#include "runtime/shell.h"
#include "runtime/tasks.h"
#include "support/engine.h"

namespace {

std::vector<std::string> events; // "tick who what", in call order

// Per-test behaviour of the test modes: called in the set-up call and in run calls.
void (*onSetup)(Env* env);
void (*onRun)(Env* env);

Layer modeLayer;
Screen* dot; // a 4 x 4 picture whose shape 0 is a 2 x 2 red square

constexpr uint16_t RED = 0xF800;

void Log(const char* who, const char* what) {
    char line[64];
    std::snprintf(line, sizeof line, "%d %s %s", systemTickCount, who, what);
    events.push_back(line);
}

bool Logged(const std::string& line) {
    for (const std::string& e : events)
        if (e == line) return true;
    return false;
}

// Load: a layer, a marker bank and the dot picture; then the per-test hooks.
void Mode(const char* who, Env* env) {
    if (env->init) {
        Log(who, "load");
        OpenLayer(&modeLayer);
        AllocBank("modebank", 16);
        dot = OpenScreen("dot", SCREEN_SINGLE, 4, 4, 16, PREPARE_DISPLAY);
        if (!dot) return;
        uint16_t* pixels = static_cast<uint16_t*>(dot->bufferA);
        for (int i = 1; i < 16; i++)
            pixels[i] = RED; // pixel (0, 0) stays 0: the transparent colour
        dot->shapeTable = static_cast<ShapeRecord*>(AllocBank("dotshapes", sizeof(ShapeRecord)));
        if (!dot->shapeTable) return;
        *dot->shapeTable = ShapeRecord{1, 1, 2, 2, 0, 0, 2, 2};
        dot->shapeCount = 1;
    } else if (env->setup) {
        Log(who, "setup");
        if (onSetup) onSetup(env);
    } else {
        Log(who, "run");
        if (onRun) onRun(env);
    }
}

void ModeA(Env* env) {
    Mode("A", env);
}
void ModeB(Env* env) {
    Mode("B", env);
}

int LoggingTask(TaskRegs* regs) {
    Log("task", regs->init ? "init" : "call");
    return TASKSTATUS_CONTINUE;
}

bool BankNamed(const char* name) {
    for (int i = 0; i < BANK_SLOTS; i++)
        if (std::strcmp(BankSlot(i)->name, name) == 0) return true;
    return false;
}

uint16_t VisiblePixel(int x, int y) {
    const uint16_t* page = VisiblePage();
    return page ? page[y * displayWidth + x] : 0;
}

uint16_t BackPagePixel(int x, int y) {
    const void* p = LockSurface(SURFACE_BACK, x, y, 1, 1);
    uint16_t v = p ? *static_cast<const uint16_t*>(p) : 0;
    UnlockSurface(SURFACE_BACK);
    return v;
}

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEngine();
        events.clear();
        onSetup = nullptr;
        onRun = nullptr;
        modeLayer = Layer{};
        dot = nullptr;
        NameGameMode(ModeA, "ModeA");
        NameGameMode(ModeB, "ModeB");
    }
    void TearDown() override { StopEngine(); }
};

TEST_F(ShellTest, LoadInsideStartUpThenSetUpThenRun) {
    BootEngine(ModeA);
    EXPECT_EQ(events, (std::vector<std::string>{"0 A load"}));
    ASSERT_NE(currentEnv, nullptr);
    EXPECT_STREQ(currentEnv->name, "Xub");
    Screen* zone = FindScreen("Xub V1.0");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(currentEnv->screen, zone);
    EXPECT_EQ(zone->type, SCREEN_ZONE);
    EXPECT_EQ(zone->zoneWidth, 640);
    EXPECT_EQ(zone->zoneHeight, 480);
    EXPECT_TRUE(HeadlessTraced("0 mode ModeA load"));
    RunFramesUntil(4);
    EXPECT_EQ(events,
              (std::vector<std::string>{"0 A load", "1 A setup", "2 A run", "3 A run", "4 A run"}));
    EXPECT_TRUE(HeadlessTraced("1 mode ModeA setup"));
    EXPECT_EQ(CurrentGameMode(), ModeA);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(ShellTest, KeysPressedBeforeTheFirstRunFrameDoNotCount) {
    onSetup = [](Env*) {
        InputKeyEvent(VK_SPACE, true);
        InputKeyEvent(VK_SPACE, false);
    };
    onRun = [](Env*) {
        Log("space", (KeyDown(VK_SPACE) & 1) ? "pressed" : "not pressed");
        if (systemTickCount == 2) { // a press during a run frame does count
            InputKeyEvent(VK_SPACE, true);
            InputKeyEvent(VK_SPACE, false);
        }
    };
    BootEngine(ModeA);
    InputKeyEvent(VK_LEFT, true); // held down since loading: still down, not a press
    InputKeyEvent(VK_SPACE, true);
    InputKeyEvent(VK_SPACE, false);
    RunFramesUntil(3);
    EXPECT_TRUE(Logged("2 space not pressed"));
    EXPECT_TRUE(Logged("3 space pressed"));
    int left = KeyDown(VK_LEFT);
    EXPECT_LT(left, 0);
    EXPECT_EQ(left & 1, 0);
}

TEST_F(ShellTest, TaskStartedByTheModeIsCalledThreeTimesInThatFrame) {
    onRun = [](Env*) {
        if (systemTickCount == 2) Start(LoggingTask, &modeLayer);
    };
    BootEngine(ModeA);
    RunFramesUntil(3);
    EXPECT_EQ(events,
              (std::vector<std::string>{"0 A load", "1 A setup", "2 A run", "2 task init",
                                        "2 task call", "2 task call", "3 A run", "3 task call"}));
}

TEST_F(ShellTest, ModeSwitchWithoutWipeRestartsAtTheNextTick) {
    onSetup = [](Env*) { Start(LoggingTask, &modeLayer); };
    onRun = [](Env*) {
        if (systemTickCount == 3) SetGameMode(ModeB);
    };
    BootEngine(ModeA);
    RunFramesUntil(3);
    EXPECT_TRUE(Logged("3 task call")); // the old mode's frame completes
    EXPECT_EQ(transitionRunning, 0);
    EXPECT_TRUE(BankNamed("modebank"));
    events.clear();
    onSetup = nullptr;
    onRun = nullptr;
    RunFramesUntil(6);
    EXPECT_EQ(events, (std::vector<std::string>{"4 B load", "5 B setup", "6 B run"}));
    EXPECT_TRUE(HeadlessTraced("4 mode ModeB load"));
    EXPECT_TRUE(HeadlessTraced("5 mode ModeB setup"));
    // The old mode's layer, tasks and banks went with the restart: one marker bank is left,
    // the new mode's.
    int markers = 0;
    for (int i = 0; i < BANK_SLOTS; i++)
        markers += std::strcmp(BankSlot(i)->name, "modebank") == 0;
    EXPECT_EQ(markers, 1);
    EXPECT_EQ(LayerTask(&modeLayer, 0), nullptr);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(ShellTest, ModeSwitchBehindAWipe) {
    onRun = [](Env*) {
        if (systemTickCount == 3) {
            RequestTransition(nullptr);
            SetGameMode(ModeB);
        }
    };
    BootEngine(ModeA);
    RunFramesUntil(3);
    EXPECT_EQ(transitionRunning, 1);
    EXPECT_TRUE(HeadlessTraced("3 transition start"));
    events.clear();
    RunFramesUntil(49); // 46 ticks of wipe, no env plays
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_EQ(transitionRunning, 0);
    EXPECT_TRUE(HeadlessTraced("49 transition end"));
    RunFramesUntil(51);
    EXPECT_EQ(events, (std::vector<std::string>{"50 B load", "51 B setup"}));
    EXPECT_TRUE(HeadlessTraced("50 mode ModeB load"));
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

TEST_F(ShellTest, TransitionWithoutModeSwitchWaitsForTheNextSwitch) {
    onRun = [](Env*) {
        if (systemTickCount == 2) RequestTransition(nullptr);
        if (systemTickCount == 5) SetGameMode(ModeA); // its own mode: a restart from load
    };
    BootEngine(ModeA);
    RunFramesUntil(5);
    EXPECT_EQ(events, (std::vector<std::string>{"0 A load", "1 A setup", "2 A run", "3 A run",
                                                "4 A run", "5 A run"}));
    EXPECT_TRUE(HeadlessTraced("5 transition start"));
    events.clear();
    onRun = nullptr;
    RunFramesUntil(52);
    EXPECT_EQ(events, (std::vector<std::string>{"52 A load"}));
}

TEST_F(ShellTest, QuitRequestSkipsTasksAndPointer) {
    onSetup = [](Env*) {
        SetPointer(dot, 0, 1, 1);
        Start(LoggingTask, &modeLayer);
    };
    onRun = [](Env*) {
        if (systemTickCount == 4) quitRequest = 1;
    };
    BootEngine(ModeA);
    HeadlessSetCursor(100, 100);
    RunFramesUntil(2);
    EXPECT_EQ(VisiblePixel(99, 99), RED) << "the pointer is drawn at the mouse less its hot spot";
    EXPECT_EQ(VisiblePixel(98, 98), 0);
    RunFramesUntil(3);
    HeadlessSetCursor(300, 200); // read at the end of tick 3, drawn at tick 4 if at all
    events.clear();
    RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"4 A run"}));
    EXPECT_TRUE(AppHalted());
    EXPECT_EQ(BackPagePixel(299, 199), 0);
}

TEST_F(ShellTest, TasksAreDrawnAtTheirTruncatedPosition) {
    onSetup = [](Env*) {
        Start(
            [](TaskRegs* regs) {
                if (regs->init) {
                    regs->shapes = dot;
                    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
                    regs->x = 100.9f;
                    regs->y = 50.2f;
                    regs->hotX = 1;
                }
                return TASKSTATUS_CONTINUE;
            },
            &modeLayer);
        Start(
            [](TaskRegs* regs) {
                if (regs->init) {
                    regs->shapes = dot;
                    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
                    regs->wrap = 1;
                    regs->x = 639.0f;
                    regs->y = 300.0f;
                }
                return TASKSTATUS_CONTINUE;
            },
            &modeLayer);
    };
    BootEngine(ModeA);
    RunFramesUntil(2);
    // x: trunc(100.9 - 1) = 99; y: trunc(50.2) = 50.
    EXPECT_EQ(VisiblePixel(99, 50), RED);
    EXPECT_EQ(VisiblePixel(100, 51), RED);
    EXPECT_EQ(VisiblePixel(98, 50), 0);
    EXPECT_EQ(VisiblePixel(101, 50), 0);
    EXPECT_EQ(VisiblePixel(99, 49), 0);
    // The wrapping task shows at the right edge and again at the left.
    EXPECT_EQ(VisiblePixel(639, 300), RED);
    EXPECT_EQ(VisiblePixel(0, 300), RED);
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

} // namespace
