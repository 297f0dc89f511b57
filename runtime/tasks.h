// tasks.h - layers and tasks: the game objects, drawn and boxed by the runtime before their
// function runs each frame.
//
// LAYER_SLOTS layers, each with a task table of TASKS_PER_LAYER entries in a bank "tasklist";
// register blocks and private blocks come from the task buffer, TASK_BLOCKS blocks of
// TASK_BLOCK_SIZE bytes with a first-fit block map and a search start. The buffer holds
// TASK_CAPACITY register blocks, whatever the size of a pointer makes them.
// Depends on: the report (error report, AppHalted), banks, screens, shapes, boxes, envs,
// position (TruncPosition).
#pragma once

#include <cstdint>

// What every task function draws with: its float position made whole.
#include "runtime/position.h"

struct Screen;
struct TaskRegs;

constexpr int LAYER_SLOTS = 16;
constexpr int TASKS_PER_LAYER = 256;
constexpr int TASK_BLOCK_SIZE = 32;
constexpr int TASK_CAPACITY = 1024;

constexpr int TASKSTATUS_CONTINUE = 1;
constexpr int TASKSTATUS_END = 2;

// Draw modes: what RunTasks does for a task before calling it (any other value: nothing).
constexpr int DRAWMODE_NONE = 0;
constexpr int DRAWMODE_DRAW_AND_BOX = 1; // DrawTask, then AddBox
constexpr int DRAWMODE_BOX_ONLY = 2;     // AddBox only

typedef int (*TaskFunc)(TaskRegs* regs);

struct TaskRegs {
    TaskFunc func;
    TaskRegs** slot;
    Screen* screen;
    Screen* shapes;
    void* extra;
    int32_t extraSize;
    uint8_t init;
    uint8_t wrap;
    uint8_t drawMode;
    float x, y;
    float dx, dy;
    int32_t hotX, hotY;
    int32_t frame;
    int32_t boxKey;
    int32_t boxX, boxY;
    int32_t boxW, boxH;
    int32_t data0, data1, data2;
};

// Register blocks take whole blocks of the task buffer.
constexpr int TASK_REGS_SIZE =
    static_cast<int>((sizeof(TaskRegs) + TASK_BLOCK_SIZE - 1) / TASK_BLOCK_SIZE * TASK_BLOCK_SIZE);
constexpr int TASK_BLOCKS = TASK_CAPACITY * (TASK_REGS_SIZE / TASK_BLOCK_SIZE);

// A caller-owned record whose address names a layer; it holds nothing.
struct Layer {};

void InitLayers();
void InitTaskBuffer();
void OpenLayer(Layer* layer);
// A zeroed run of (size + 31) / 32 blocks, or null after "AllocTaskRegs() - Out of taskbuffer".
void* AllocTaskRegs(int size);
void FreeTaskRegs(void* address, int size);
// The task's private block: a zeroed run of size bytes recorded in extra and extraSize, which
// KillTask frees; null (extraSize 0) when the task buffer is full.
void* AllocTaskBlock(TaskRegs* regs, int size);
template <typename T> T* AllocTaskBlock(TaskRegs* regs) {
    return static_cast<T*>(AllocTaskBlock(regs, static_cast<int>(sizeof(T))));
}
// Puts the task's hot spot at the middle of shape n of its shapes (integer halves).
void CentreHotSpot(TaskRegs* regs, int n);
void Start(TaskFunc func, Layer* layer);
void KillTask(TaskRegs* regs);
void RunTasks();
void DrawTask(TaskRegs* regs);

// For tests: the number of used blocks, a layer's high-water mark, the task in an entry.
int UsedTaskBlocks();
int LayerHighWater(Layer* layer);
TaskRegs* LayerTask(Layer* layer, int entry);
