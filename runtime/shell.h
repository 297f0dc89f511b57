// shell.h - the game shell env "Xub": the render zone "Xub V1.0", the game mode's three-phase
// start (load, set up, run), the tasks and the software pointer each frame, and mode switches
// by restarting itself, behind a wipe when one was requested.
//
// The modes come from a table the program hands over at start-up (SetShellModes): its first
// entry is the mode the shell starts in, and the games switch by index into it (SwitchMode), so
// the shell knows no game. The trace names a mode by the name in the table ("F mode MenuMode
// load"); modes outside it (tests) are named with NameGameMode, others are "UnnamedMode".
// Depends on: the report (quit request, trace), the display size, input, screens, shapes,
// transitions, envs, tasks, boxes.
#pragma once

struct Env;
struct Screen;

typedef void (*GameMode)(Env* env);

// One entry of the program's mode table: the mode and its name in the trace.
struct ShellMode {
    GameMode mode;
    const char* name;
};

// Opens the shell env (its first frame runs inside).
Env* OpenShellEnv();
int ShellEnvFrame(Env* env);
void ResetRuntime();
void SetGameMode(GameMode mode);
// Takes the program's mode table (count entries, kept, not copied); entry 0 is the first mode.
void SetShellModes(const ShellMode* modes, int count);
// Switches to entry id of the program's mode table (reported when there is no such entry).
void SwitchMode(int id);
// The game mode becomes the first entry of the program's table (the main menu).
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
