// envs.cpp - the env table: named program units with a frame function that own every screen,
// text and bank made while they are current.
//
// Owns one fixed table of ENV_SLOTS records (a slot is free when its name starts with NUL)
// and the global systemEnv; the env made current is the owner token (core/owner), which banks,
// texts and screens read and envs.h names currentEnv. A frame function learns its load call
// from init (first call) and its set-up call from setup (first two calls); returning
// ENVSTATUS_RESTART frees everything the env owns and starts it again from the load call.
// Depends on: the report (error report, halted state), screens (system screen, CloseEnvScreens,
// PrepareScreen, SetBufferMode), restore (Restore), sound (FreeEnvSamples), texts, banks,
// names (CopyName), tables (FirstFree), the owner token (set whenever an env becomes
// current).
#include "runtime/envs.h"

#include <cstring>

#include "app/services/sound.h"
#include "core/banks.h"
#include "core/names.h"
#include "core/owner.h"
#include "core/report.h"
#include "core/tables.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "image/texts.h"

Env* systemEnv = nullptr;

namespace {

Env envs[ENV_SLOTS];

// The env becomes current, and the owner of what the layers below make from now on.
void MakeCurrent(Env* env) {
    SetCurrentOwner(env, RequestEnvRestore);
}

} // namespace

// Takes the first free slot, starts the env (which runs its first frame) and makes it current.
Env* OpenEnv(const char* name, EnvFunc func) {
    Env* env = FirstFree(envs, [](const Env& slot) { return slot.name[0] == 0; });
    if (!env) {
        ReportErrorf("OpenEnv() - Out of envs");
        return nullptr;
    }
    if (!name || !name[0]) name = "Untitled";
    CopyName(env->name, name);
    env->func = func;
    StartEnv(env);
    MakeCurrent(env);
    return env;
}

// Runs one frame: the requested restore of the env's zone, then the frame function; handles
// its status (0 is fatal, 3 restarts the env, anything else continues and steps the flags).
int PlayEnv(Env* env) {
    if (!env || !env->func || env->name[0] == 0) return 0;
    if (env->restore) {
        Screen* screen = env->screen;
        if (screen) {
            SetBufferMode(screen, BUFFER_BACKDROP);
            Restore(screen, screen->zoneX, screen->zoneY, screen->zoneWidth, screen->zoneHeight);
        }
        env->restore = 0;
    }
    int status = env->func(env);
    if (status == ENVSTATUS_ERROR) {
        ReportErrorf("PlayEnv() returned ENVSTATUS_ERROR");
        return 0;
    }
    if (status == ENVSTATUS_RESTART) {
        FreeEnvResources(env);
        StartEnv(env);
        return status;
    }
    if (env->init)
        env->init = 0;
    else if (env->setup)
        env->setup = 0;
    return status;
}

// Makes the env current, runs its load call and prepares every screen it opened for display.
void StartEnv(Env* env) {
    if (!env) return;
    MakeCurrent(env);
    env->screen = systemScreen;
    env->init = 1;
    env->setup = 1;
    PlayEnv(env);
    for (int i = 0; i < SCREEN_SLOTS && !AppHalted(); ++i) {
        Screen* screen = ScreenSlot(i);
        if (screen && screen->prepare != 0 && screen->env == currentEnv) PrepareScreen(screen);
    }
}

// Frees what the env owns: its screens, every sample, its texts, then its banks.
void FreeEnvResources(Env* env) {
    if (!env) return;
    CloseEnvScreens(env);
    FreeEnvSamples(env);
    FreeEnvTexts(env);
    FreeEnvBanks(env);
}

void SetCurrentEnv(Env* env) {
    MakeCurrent(env);
}

void RequestEnvRestore(Env* env) {
    if (env) env->restore = 1;
}

void ResetEnvs() {
    std::memset(envs, 0, sizeof envs);
    MakeCurrent(nullptr);
    systemEnv = nullptr;
}
