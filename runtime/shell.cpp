// shell.cpp - the game shell env (stubs).
#include "runtime/shell.h"

#include "runtime/envs.h"

Env* OpenShellEnv() { return nullptr; }
int ShellEnvFrame(Env*) { return ENVSTATUS_CONTINUE; }
void ResetRuntime() {}
void SetGameMode(GameMode) {}
void SetDefaultMode() {}
void RequestTransition(Screen*) {}
void SetPointer(Screen*, int, int, int) {}
void DrawPointer(Screen*) {}
void NameGameMode(GameMode, const char*) {}
GameMode CurrentGameMode() { return nullptr; }
