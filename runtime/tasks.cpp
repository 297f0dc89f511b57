// tasks.cpp - layers and tasks: the game objects of the running game mode.
//
// Owns the layer table (LAYER_SLOTS slots: the caller's layer record, a task table bank
// "tasklist" of TASKS_PER_LAYER task references, a high-water mark) and the task buffer: a bank
// "taskbuffer" of TASK_BLOCKS blocks of TASK_BLOCK_SIZE bytes with a bank "taskbuffermap" of one
// byte per block (0 free, 1 used) and a search start below which no block is free. Register
// blocks and the tasks' private blocks are handed out first fit in block order. All banks
// belong to the current env (the game shell), so its restart frees them; InitLayers and
// InitTaskBuffer make fresh ones.
// Depends on: the report (error report, AppHalted), banks, envs (current env's screen), screens,
// shapes, boxes, tables (FirstFree).
#include "runtime/tasks.h"

#include <cstring>

#include "core/banks.h"
#include "core/report.h"
#include "core/tables.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/boxes.h"
#include "runtime/envs.h"

namespace {

struct LayerSlot {
    Layer* layer;     // null: slot free
    TaskRegs** tasks; // TASKS_PER_LAYER entries, null = free
    int highWater;    // highest entry that has held a task since the reset
    // The Start that filled each entry last: a task killed during its own call may see its
    // entry and even its blocks taken by a new task before the call returns.
    uint32_t serials[TASKS_PER_LAYER];
};

LayerSlot layers[LAYER_SLOTS];
uint32_t startSerial; // counts Start calls that filled an entry

uint8_t* taskBuffer;
uint8_t* taskBufferMap;
int searchStart;

constexpr int TASK_BUFFER_SIZE = TASK_BLOCKS * TASK_BLOCK_SIZE;

LayerSlot* FindLayer(Layer* layer) {
    if (!layer) return nullptr;
    for (LayerSlot& slot : layers)
        if (slot.layer == layer) return &slot;
    return nullptr;
}

// Whether the task that Start put into the entry with this serial still lives there.
bool StillThere(const LayerSlot* slot, int entry, const TaskRegs* regs, uint32_t serial) {
    return slot->tasks[entry] == regs && slot->serials[entry] == serial;
}

int BlocksFor(int size) {
    return (size + TASK_BLOCK_SIZE - 1) / TASK_BLOCK_SIZE;
}

} // namespace

// Frees every layer slot; the old task tables went with the env's banks.
void InitLayers() {
    for (LayerSlot& slot : layers)
        slot = LayerSlot{};
}

// A fresh, empty task buffer and map in banks of the current env.
void InitTaskBuffer() {
    taskBuffer = static_cast<uint8_t*>(AllocBank("taskbuffer", TASK_BUFFER_SIZE));
    taskBufferMap = static_cast<uint8_t*>(AllocBank("taskbuffermap", TASK_BLOCKS));
    searchStart = 0;
}

// Takes the first free layer slot for the record, with an empty task table.
void OpenLayer(Layer* layer) {
    if (!layer) return;
    LayerSlot* slot = FirstFree(layers, [](const LayerSlot& s) { return !s.layer; });
    if (!slot) return;
    TaskRegs** tasks =
        static_cast<TaskRegs**>(AllocBank("tasklist", TASKS_PER_LAYER * sizeof(TaskRegs*)));
    if (!tasks) return;
    slot->layer = layer;
    slot->tasks = tasks;
    slot->highWater = 0;
}

// First fit: the first run of enough free blocks from the search start, zeroed.
void* AllocTaskRegs(int size) {
    if (taskBuffer && taskBufferMap && size > 0 && size <= TASK_BUFFER_SIZE) {
        int n = BlocksFor(size);
        while (searchStart < TASK_BLOCKS && taskBufferMap[searchStart])
            searchStart++;
        int count = 0;
        for (int b = searchStart; b < TASK_BLOCKS; b++) {
            count = taskBufferMap[b] ? 0 : count + 1;
            if (count == n) {
                int first = b - n + 1;
                std::memset(taskBufferMap + first, 1, n);
                uint8_t* address = taskBuffer + first * TASK_BLOCK_SIZE;
                std::memset(address, 0, size);
                return address;
            }
        }
    }
    ReportErrorf("AllocTaskRegs() - Out of taskbuffer");
    return nullptr;
}

// Marks the blocks free again; the memory is cleared when next handed out.
void FreeTaskRegs(void* address, int size) {
    if (!address || !taskBuffer || !taskBufferMap || size <= 0) return;
    uint8_t* p = static_cast<uint8_t*>(address);
    // Only addresses this buffer handed out are given back; anything else would mark
    // foreign memory free or write outside the map.
    if (p < taskBuffer || p >= taskBuffer + TASK_BUFFER_SIZE) return;
    int b = static_cast<int>((p - taskBuffer) / TASK_BLOCK_SIZE);
    if (searchStart > b) searchStart = b;
    int n = BlocksFor(size);
    if (n > TASK_BLOCKS - b) n = TASK_BLOCKS - b;
    std::memset(taskBufferMap + b, 0, n);
}

void* AllocTaskBlock(TaskRegs* regs, int size) {
    regs->extra = AllocTaskRegs(size);
    regs->extraSize = regs->extra ? size : 0;
    return regs->extra;
}

void CentreHotSpot(TaskRegs* regs, int n) {
    regs->hotX = ShapeWidth(regs->shapes, n) / 2;
    regs->hotY = ShapeHeight(regs->shapes, n) / 2;
}

// Puts a task in the layer's first free entry and makes its init call and first frame call.
void Start(TaskFunc func, Layer* layer) {
    LayerSlot* slot = FindLayer(layer);
    if (!slot || !func) return;
    TaskRegs** empty = FirstFree(slot->tasks, TASKS_PER_LAYER, [](TaskRegs* t) { return !t; });
    if (!empty) {
        ReportErrorf("Start() - Out of tasks on layer %d", static_cast<int>(slot - layers));
        return;
    }
    const int entry = static_cast<int>(empty - slot->tasks);
    TaskRegs* regs = static_cast<TaskRegs*>(AllocTaskRegs(TASK_REGS_SIZE));
    if (!regs) return;
    slot->tasks[entry] = regs;
    const uint32_t serial = ++startSerial;
    slot->serials[entry] = serial;
    regs->func = func;
    regs->slot = &slot->tasks[entry];
    regs->screen = currentEnv ? currentEnv->screen : nullptr;
    regs->boxKey = -1;
    regs->init = 1;
    if (func(regs) == TASKSTATUS_END) {
        if (StillThere(slot, entry, regs, serial)) KillTask(regs);
        return;
    }
    // A task killed during its init call (by itself, say) is gone: its blocks may already hold
    // another task's registers, so it gets no first frame call.
    if (!StillThere(slot, entry, regs, serial)) return;
    regs->init = 0;
    if (func(regs) == TASKSTATUS_END && StillThere(slot, entry, regs, serial)) KillTask(regs);
    if (entry > slot->highWater) slot->highWater = entry;
}

// Takes the task's boxes out of reach, frees its entry, its private block and its registers.
void KillTask(TaskRegs* regs) {
    // A task that is already dead (killed by another task and then ending itself, say) is
    // left alone: freeing its blocks twice could take them from a newer task.
    if (!regs || !regs->slot || *regs->slot != regs) return;
    DisableBoxes(regs);
    *regs->slot = nullptr;
    if (regs->extra) FreeTaskRegs(regs->extra, regs->extraSize);
    FreeTaskRegs(regs, TASK_REGS_SIZE);
}

// Every task of every open layer in slot order up to the layer's high-water mark: drawn and
// boxed by its draw mode, then called; a task returning TASKSTATUS_END is killed.
void RunTasks() {
    for (LayerSlot& slot : layers) {
        if (!slot.layer || !slot.tasks) continue;
        int highWater = slot.highWater;
        for (int entry = 0; entry <= highWater; entry++) {
            if (AppHalted()) return;
            TaskRegs* regs = slot.tasks[entry];
            if (!regs) continue;
            if (regs->drawMode == DRAWMODE_DRAW_AND_BOX) {
                DrawTask(regs);
                AddBox(regs);
            } else if (regs->drawMode == DRAWMODE_BOX_ONLY) {
                AddBox(regs);
            }
            const uint32_t serial = slot.serials[entry];
            if (regs->func(regs) == TASKSTATUS_END && StillThere(&slot, entry, regs, serial))
                KillTask(regs);
        }
    }
}

// Draws the task's shape on the frame being composed, its hot spot at (x, y).
void DrawTask(TaskRegs* regs) {
    if (!regs || !regs->shapes || !regs->screen) return;
    SetBufferMode(regs->screen, BUFFER_FRAME);
    int x = TruncPosition(regs->x - static_cast<float>(regs->hotX));
    int y = TruncPosition(regs->y - static_cast<float>(regs->hotY));
    if (regs->wrap)
        ShapeWrapped(regs->screen, regs->shapes, x, y, regs->frame);
    else
        Shape(regs->screen, regs->shapes, x, y, regs->frame);
}

int UsedTaskBlocks() {
    if (!taskBufferMap) return 0;
    int used = 0;
    for (int b = 0; b < TASK_BLOCKS; b++)
        used += taskBufferMap[b];
    return used;
}

int LayerHighWater(Layer* layer) {
    LayerSlot* slot = FindLayer(layer);
    return slot ? slot->highWater : 0;
}

TaskRegs* LayerTask(Layer* layer, int entry) {
    LayerSlot* slot = FindLayer(layer);
    if (!slot || !slot->tasks || entry < 0 || entry >= TASKS_PER_LAYER) return nullptr;
    return slot->tasks[entry];
}
