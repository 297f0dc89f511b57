// snack_fixture.h - the snack game run in-process on the real engine and the headless
// platform, started straight into SnackGameMode from the build folder's data tree.
//
// Ticks: tick 0 is the load call (inside start-up), tick 1 the set-up call, and from tick 2 on
// every tick is one normal frame. The wave clock reads tick - 1 in the frame of tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/program/app.h"
#include "app/services/display.h"
#include "app/services/input.h"
#include "backends/headless/headless.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/report.h"
#include "games/snack/snack.h"
#include "gfx/screens.h"
#include "runtime/boxes.h"
#include "runtime/envs.h"
#include "runtime/shared.h"
#include "runtime/shell.h"
#include "runtime/tasks.h"
#include "support/engine.h"

class SnackTest : public ::testing::Test {
  public:
    void SetUp() override {
        Clean();
        EnterBuildDir();
    }
    void TearDown() override {
        ShutdownServices();
        Clean();
        LeaveBuildDir();
    }
    // The engine and the game's own frame counters and exhaust state.
    static void Clean() {
        ResetEngine();
        tick2 = tick3 = tick4 = tick5 = 0;
        exhaustOn = exhaustCount = 0;
    }
    // Starts the program with the snack game as its first mode (its load runs inside).
    static void Boot() { BootEngine(SnackGameMode); }
    // Ends the running program and starts a fresh one (for tables of whole games).
    static void Reboot() {
        ShutdownServices();
        Clean();
        Boot();
    }
    static void Key(int key, bool down) { HeadlessKeyEvent(key, down); }

    // The first task with the function on the layer, or null.
    static TaskRegs* FindTask(Layer* layer, TaskFunc func) {
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(layer, i);
            if (t && t->func == func) return t;
        }
        return nullptr;
    }
    static int CountTasks(Layer* layer, TaskFunc func) {
        int n = 0;
        for (int i = 0; i < TASKS_PER_LAYER; i++) {
            TaskRegs* t = LayerTask(layer, i);
            if (t && t->func == func) n++;
        }
        return n;
    }
    static TaskRegs* Ship() { return FindTask(&layerMain, ShipTask); }
    // The wave clock as the next call of the wave controller will see it.
    static int WaveClock() {
        TaskRegs* wave = FindTask(&layerMain, WaveTask);
        return wave ? *static_cast<int*>(wave->extra) : -1;
    }
    // True when a kept trace line equals "<tick> <text>".
    static bool TracedAt(int tick, const char* text) {
        char line[HEADLESS_TRACE_LINE_SIZE];
        std::snprintf(line, sizeof line, "%d %s", tick, text);
        return HeadlessTraced(line);
    }
    // True when a kept trace line starts with "<tick> <prefix>".
    static bool TracedPrefixAt(int tick, const char* prefix) {
        char start[HEADLESS_TRACE_LINE_SIZE];
        int n = std::snprintf(start, sizeof start, "%d %s", tick, prefix);
        int kept = HeadlessTraceCount() < HEADLESS_TRACE_LINES ? HeadlessTraceCount()
                                                               : HEADLESS_TRACE_LINES;
        for (int i = 0; i < kept; i++)
            if (std::strncmp(HeadlessTraceLine(i), start, n) == 0) return true;
        return false;
    }
};

// A test stand-in for a weapon: a real task on layerShots with only a box of key 1 (drawMode
// 2), placed by the test. data1 is its damage, data2 non-zero keeps it from being used up.
inline int BoxOnlyTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_BOX_ONLY;
        regs->boxKey = SNACK_KEY_SHOTS;
        regs->x = parmX;
        regs->y = parmY;
        regs->boxX = -parmSize / 2;
        regs->boxY = -parmSize / 2;
        regs->boxW = parmSize;
        regs->boxH = parmSize;
        regs->data1 = parmKind;
        regs->data2 = parmDelay;
    }
    return TASKSTATUS_CONTINUE;
}

// Starts a BoxOnlyTask: a square box of side size centred on (x, y).
inline TaskRegs* StartBoxOnly(float x, float y, int size, int damage, int keep) {
    parmX = x;
    parmY = y;
    parmSize = size;
    parmKind = damage;
    parmDelay = keep;
    Start(BoxOnlyTask, &layerShots);
    for (int i = TASKS_PER_LAYER - 1; i >= 0; i--) {
        TaskRegs* t = LayerTask(&layerShots, i);
        if (t && t->func == BoxOnlyTask) return t;
    }
    return nullptr;
}
