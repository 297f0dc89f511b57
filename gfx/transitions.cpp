// transitions.cpp - the staircase wipe (stub bodies; filled in next).
#include "gfx/transitions.h"

int transitionRunning = 0;

void StartTransition(Screen*) {}
void PrepareTransition() {}
void StepTransition() {}
