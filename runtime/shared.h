// shared.h - the variables that starters, tasks and all three game modes share: task
// parameters, the frame counters, the sine and cosine tables and the score.
#pragma once

#include "runtime/tasks.h"

struct Screen;

// Task parameters, set just before Start and copied by the task's init call.
extern int parmStep, parmFrame, parmSize, parmKind, parmDelay, parmVoice, parmAnswer, parmPercent,
    parmPhase;
extern float parmX, parmY, parmX2, parmY2, parmVX, parmVY;
extern int* parmValue;
extern Screen* parmShapes;
extern const char* parmText; // a line of text (the quiz's text-line tasks)

// Frame counters with periods 2, 3, 4 and 5, advanced once per frame by the game mode.
extern int tick2, tick3, tick4, tick5;
void AdvanceTicks();

extern float *sin32, *cos32, *sin512, *cos512, *sin4096, *cos4096;

extern int score;

// The layer records of the game modes, opened in each mode's load call (the menu and the quiz
// use layerMain and layerHits; the snack game all five).
extern Layer layerBack, layerShots, layerMain, layerHits, layerTop;
