// envs.h - envs: named program units with a frame function that own every screen, text and
// bank made while they are current.
//
// The env table holds ENV_SLOTS records; a slot is free when its name starts with NUL.
// Restarting an env frees what it owns (screens, then samples, texts, banks) and calls its
// frame function again from its load call.
// Depends on: the report (error report), the owner token, screens, restore, sound, texts,
// banks.
#pragma once

#include "core/owner.h"

struct Screen;
struct Env;

constexpr int ENV_SLOTS = 32;
constexpr int ENV_NAME_SIZE = 32;

constexpr int ENVSTATUS_ERROR = 0;
constexpr int ENVSTATUS_CONTINUE = 1;
constexpr int ENVSTATUS_RESTART = 3;

typedef int (*EnvFunc)(Env* env);

struct Env {
    char name[ENV_NAME_SIZE];
    EnvFunc func;
    int init;
    int setup;
    int restore;
    Screen* screen;
};

// The env current now: the owner token (core/owner.h) under the env table's name, read-only here;
// the env table sets it whenever an env becomes current.
inline Env* const& currentEnv = currentOwner;
extern Env* systemEnv;

// Opens an env and runs its first frame; the env becomes current. Null after a report.
Env* OpenEnv(const char* name, EnvFunc func);
// Calls the env's frame function (after a requested restore); its status, 0 for none.
int PlayEnv(Env* env);
void StartEnv(Env* env);
void FreeEnvResources(Env* env);
void SetCurrentEnv(Env* env);
void RequestEnvRestore(Env* env);
// Empties the whole env table (tests).
void ResetEnvs();
