// tasks.cpp - layers and tasks (stubs).
#include "runtime/tasks.h"

void InitLayers() {}
void InitTaskBuffer() {}
void OpenLayer(Layer*) {}
void* AllocTaskRegs(int) { return nullptr; }
void FreeTaskRegs(void*, int) {}
void Start(TaskFunc, Layer*) {}
void KillTask(TaskRegs*) {}
void RunTasks() {}
void DrawTask(TaskRegs*) {}
int UsedTaskBlocks() { return 0; }
int LayerHighWater(Layer*) { return 0; }
TaskRegs* LayerTask(Layer*, int) { return nullptr; }
