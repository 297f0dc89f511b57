// shared.cpp - the variables shared by starters, tasks and the game modes.
#include "runtime/shared.h"

int parmStep, parmFrame, parmSize, parmKind, parmDelay, parmVoice, parmAnswer, parmPercent,
    parmPhase;
float parmX, parmY, parmX2, parmY2, parmVX, parmVY;
int* parmValue;
Screen* parmShapes;
const char* parmText;

int tick2, tick3, tick4, tick5;

// Each counter wraps on its own: from zero, tick5 runs 1, 2, 3, 4, 0, and all four meet at zero
// again after 60 calls.
void AdvanceTicks() {
    tick2 = (tick2 + 1) % 2;
    tick3 = (tick3 + 1) % 3;
    tick4 = (tick4 + 1) % 4;
    tick5 = (tick5 + 1) % 5;
}

// Null at start-up: these are only pointers, so the tables must be built before anything indexes
// them.
float *sin32, *cos32, *sin512, *cos512, *sin4096, *cos4096;

int score;

Layer layerBack, layerShots, layerMain, layerHits, layerTop;
