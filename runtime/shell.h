// shell.h - the game shell env "Xub": the render zone "Xub V1.0", the game mode's three-phase
// start (load, set up, run), the tasks and the software pointer each frame, and mode switches
// by restarting itself, behind a wipe when one was requested.
//
// The trace names a mode by its function name ("F mode MenuMode load"); the three game modes
// are known by name, others (tests) are named with NameGameMode.
// Depends on: app (quit request, trace), input, the three game modes, screens, shapes, transitions,
// envs, tasks, boxes.
#pragma once

struct Env;
struct Screen;

typedef void (*GameMode)(Env* env);

// Opens the shell env (its first frame runs inside).
Env* OpenShellEnv();
int ShellEnvFrame(Env* env);
void ResetRuntime();
void SetGameMode(GameMode mode);
// The game mode becomes MenuMode, the main menu.
void SetDefaultMode();
void RequestTransition(Screen* source);
void SetPointer(Screen* shapes, int frame, int hotX, int hotY);
void DrawPointer(Screen* screen);
// Gives a mode its function name for the trace.
void NameGameMode(GameMode mode, const char* name);
// The current game mode (tests).
GameMode CurrentGameMode();
// Forgets the game mode, a pending switch, the transition request and the pointer (tests).
void ResetShell();
