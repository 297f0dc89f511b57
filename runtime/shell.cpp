// shell.cpp - the game shell env "Xub": runs the game mode in three phases (load, set up,
// run), then the tasks and the software pointer every frame, and switches modes by restarting
// itself, behind a wipe when one was requested.
//
// Owns the game mode, the pending mode switch, the transition request and its source, the
// pointer (shapes, frame, hot spot), the program's mode table (kept by address) and a table
// of MODE_NAMES further names for the trace (modes named with NameGameMode).
// Depends on: the report (quit request, trace, AppHalted), the display size, input, screens,
// shapes, transitions, envs, tasks, boxes.
#include "runtime/shell.h"

#include "app/services/display.h"
#include "app/services/input.h"
#include "core/report.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "gfx/transitions.h"
#include "runtime/boxes.h"
#include "runtime/envs.h"
#include "runtime/tasks.h"

namespace {

GameMode gameMode;
int modeSwitchPending;
int transitionRequested;
Screen* transitionSource;

Screen* pointerShapes;
int pointerFrame, pointerHotX, pointerHotY;

struct ModeName {
    GameMode mode;
    const char* name;
};

constexpr int MODE_NAMES = 16;
ModeName modeNames[MODE_NAMES];

const ShellMode* shellModes;
int shellModeCount;

const char* GameModeName(GameMode mode) {
    for (int i = 0; i < shellModeCount; i++)
        if (shellModes[i].mode && shellModes[i].mode == mode) return shellModes[i].name;
    for (const ModeName& entry : modeNames)
        if (entry.mode && entry.mode == mode) return entry.name;
    return "UnnamedMode";
}

void CallGameMode(Env* env) {
    if (gameMode) gameMode(env);
}

} // namespace

Env* OpenShellEnv() {
    return OpenEnv("Xub", ShellEnvFrame);
}

// First call: render zone, fresh runtime, the mode's load call. Second: its set-up call.
// Later: a pending switch restarts the env; otherwise boxes, the mode, tasks, the pointer,
// and the wipe when this frame both switched modes and asked for one.
int ShellEnvFrame(Env* env) {
    if (!env) return ENVSTATUS_CONTINUE;
    if (env->init) {
        // This start enters the mode that is set, so a switch asked for before it (a mode
        // chosen before the shell first opened) is done by it and needs no second restart.
        modeSwitchPending = 0;
        Screen* zone = OpenRenderZone("Xub V1.0", 0, 0, displayWidth, displayHeight);
        if (!zone) return ENVSTATUS_CONTINUE;
        env->screen = zone;
        ResetRuntime();
        if (AppHalted()) return ENVSTATUS_CONTINUE;
        Trace("mode %s load", GameModeName(gameMode));
        CallGameMode(env);
        RequestEnvRestore(env);
        return ENVSTATUS_CONTINUE;
    }
    if (env->setup) {
        Trace("mode %s setup", GameModeName(gameMode));
        CallGameMode(env);
        FlushKeys();
        return ENVSTATUS_CONTINUE;
    }
    if (modeSwitchPending) {
        modeSwitchPending = 0;
        return ENVSTATUS_RESTART;
    }
    SwapBoxes();
    CallGameMode(env);
    if (quitRequest || AppHalted()) return ENVSTATUS_CONTINUE;
    RunTasks();
    if (AppHalted()) return ENVSTATUS_CONTINUE;
    DrawPointer(env->screen);
    if (modeSwitchPending && transitionRequested) StartTransition(transitionSource);
    return ENVSTATUS_CONTINUE;
}

// Empty boxes, layers and task buffer, no pointer, no transition request; the menu when no
// mode is set.
void ResetRuntime() {
    transitionRequested = 0;
    InitBoxes();
    InitLayers();
    InitTaskBuffer();
    SetPointer(nullptr, 0, 0, 0);
    if (!gameMode) SetDefaultMode();
}

void SetGameMode(GameMode mode) {
    gameMode = mode;
    modeSwitchPending = 1;
}

void SetShellModes(const ShellMode* modes, int count) {
    shellModes = modes;
    shellModeCount = modes ? count : 0;
}

void SwitchMode(int id) {
    if (id < 0 || id >= shellModeCount) {
        ReportErrorf("SwitchMode() - No game mode %d", id);
        return;
    }
    SetGameMode(shellModes[id].mode);
}

void SetDefaultMode() {
    gameMode = shellModeCount > 0 ? shellModes[0].mode : nullptr;
}

void RequestTransition(Screen* source) {
    transitionRequested = 1;
    transitionSource = source;
}

void SetPointer(Screen* shapes, int frame, int hotX, int hotY) {
    pointerShapes = shapes;
    pointerFrame = frame;
    pointerHotX = hotX;
    pointerHotY = hotY;
}

// The pointer on the frame being composed, its hot spot at the mouse position.
void DrawPointer(Screen* screen) {
    if (!pointerShapes || !screen) return;
    SetBufferMode(screen, BUFFER_FRAME);
    Shape(screen, pointerShapes, mouseX - pointerHotX, mouseY - pointerHotY, pointerFrame);
}

void NameGameMode(GameMode mode, const char* name) {
    if (!mode || !name) return;
    for (ModeName& entry : modeNames) {
        if (entry.mode == mode || !entry.mode) {
            entry = ModeName{mode, name};
            return;
        }
    }
}

GameMode CurrentGameMode() {
    return gameMode;
}

void ResetShell() {
    gameMode = nullptr;
    modeSwitchPending = 0;
    transitionRequested = 0;
    transitionSource = nullptr;
    SetPointer(nullptr, 0, 0, 0);
}
