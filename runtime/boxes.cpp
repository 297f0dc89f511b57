// boxes.cpp - collision boxes (stubs).
#include "runtime/boxes.h"

void InitBoxes() {}
void SwapBoxes() {}
void AddBox(TaskRegs*) {}
TaskRegs* TestBox(TaskRegs*, int) { return nullptr; }
void DisableBoxes(TaskRegs*) {}
