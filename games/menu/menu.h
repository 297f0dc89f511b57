// menu.h - the main menu game mode and its tasks.
#pragma once

struct Env;

// The game mode function, called by the game shell every frame.
void MenuMode(Env* env);

struct Screen;
struct TaskRegs;

// Menu state: normal frames since the set-up call; clicks count from menuTime 200; the about
// page; a pending flip of it; the chosen game (1 quiz, 2 snack game); the pending exit.
extern int menuTime, menuReady, aboutShown, aboutToggle, menuChoice, menuExit;

// Starts a MoverTask sliding shape `frame` of `shapes` from (x0, y0) to (x1, y1).
void StartMover(Screen* shapes, int frame, int x0, int y0, int x1, int y1, int step);

int CornerLeftTask(TaskRegs* regs);
int CornerRightTask(TaskRegs* regs);
int TitleTask(TaskRegs* regs);
int MenuButtonTask(TaskRegs* regs);
int ExitButtonTask(TaskRegs* regs);
int MoverTask(TaskRegs* regs);
