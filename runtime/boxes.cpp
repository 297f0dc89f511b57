// boxes.cpp - collision boxes, double-buffered.
//
// Owns two sets of BOX_KEYS box lists, each list a bank "boxbuffer[s][k]" of BOX_ENTRIES
// entries (a null task ends a list, so a list holds at most BOX_ENTRIES - 1 boxes), the index
// of the write set and one write position per key. Tasks register boxes in the write set and
// test against the read set, which holds exactly the boxes of the previous frame; SwapBoxes
// at the start of each game frame exchanges the two. The set index carries over across
// restarts of the game shell; the banks belong to it and are remade by InitBoxes.
// Depends on: the report (error report), banks, tasks (TaskRegs), position (TruncPosition).
#include "runtime/boxes.h"

#include <cstdio>

#include "core/banks.h"
#include "core/report.h"
#include "runtime/position.h"
#include "runtime/tasks.h"

namespace {

BoxEntry* lists[2][BOX_KEYS];
int writeSet = 1;
int writeCount[BOX_KEYS]; // boxes in each key's write list this frame

// Keys AddBox writes; list 7 stays empty for good.
constexpr int LAST_WRITABLE_KEY = 6;

// The position x, y of a task moved by its box offset less its hot spot, truncated toward
// zero and held inside the int range.
int TruncBoxEdge(int offset, float position, int hot) {
    return TruncPosition(static_cast<float>(offset) + position - static_cast<float>(hot));
}

void BoxOf(const TaskRegs* regs, BoxEntry* box) {
    box->task = const_cast<TaskRegs*>(regs);
    box->x1 = TruncBoxEdge(regs->boxX, regs->x, regs->hotX);
    box->y1 = TruncBoxEdge(regs->boxY, regs->y, regs->hotY);
    // Wrapping arithmetic: a huge size must not be undefined behaviour.
    box->x2 = static_cast<int32_t>(static_cast<uint32_t>(box->x1) +
                                   static_cast<uint32_t>(regs->boxW) - 1u);
    box->y2 = static_cast<int32_t>(static_cast<uint32_t>(box->y1) +
                                   static_cast<uint32_t>(regs->boxH) - 1u);
}

} // namespace

// Fresh, empty lists for both sets; the write set stays where it was.
void InitBoxes() {
    char name[BANK_NAME_SIZE];
    for (int set = 0; set < 2; set++) {
        for (int key = 0; key < BOX_KEYS; key++) {
            std::snprintf(name, sizeof name, "boxbuffer[%d][%d]", set, key);
            lists[set][key] = static_cast<BoxEntry*>(
                AllocBank(name, BOX_ENTRIES * static_cast<int>(sizeof(BoxEntry))));
        }
    }
    for (int key = 0; key < BOX_KEYS; key++)
        writeCount[key] = 0;
}

// The boxes of the frame just ended become the ones tests see; the other set is emptied.
void SwapBoxes() {
    writeSet ^= 1;
    for (int key = 0; key < BOX_KEYS; key++) {
        writeCount[key] = 0;
        if (lists[writeSet][key]) lists[writeSet][key][0].task = nullptr;
    }
}

// Registers the task's box under its key for tests in the next frame.
void AddBox(TaskRegs* regs) {
    if (!regs) return;
    int key = regs->boxKey;
    if (key == -1) return;
    if (key < 0 || key > LAST_WRITABLE_KEY) {
        ReportErrorf("AddBox() - Key is out of range");
        return;
    }
    BoxEntry* list = lists[writeSet][key];
    if (!list) return;
    if (writeCount[key] >= BOX_ENTRIES - 1) {
        ReportErrorf("AddBox() - Out of boxes");
        return;
    }
    BoxOf(regs, &list[writeCount[key]]);
    writeCount[key]++;
    list[writeCount[key]].task = nullptr;
}

// The earliest registered box of the previous frame under key that overlaps the task's own
// (edges touching count), not its own; keys outside 0..7 have no boxes.
TaskRegs* TestBox(TaskRegs* regs, int key) {
    if (!regs || key < 0 || key >= BOX_KEYS) return nullptr;
    const BoxEntry* list = lists[writeSet ^ 1][key];
    if (!list) return nullptr;
    BoxEntry own;
    BoxOf(regs, &own);
    for (int i = 0; i < BOX_ENTRIES && list[i].task; i++) {
        const BoxEntry& e = list[i];
        if (own.x1 <= e.x2 && own.x2 >= e.x1 && own.y1 <= e.y2 && own.y2 >= e.y1 && e.task != regs)
            return e.task;
    }
    return nullptr;
}

void DisableBoxes(TaskRegs* regs) {
    if (!regs) return;
    // Every entry of the task in both sets, under every key: a task may have registered more
    // than one box or changed its key since, and no test may hand out a dead task.
    for (int set = 0; set < 2; set++) {
        for (int key = 0; key < BOX_KEYS; key++) {
            BoxEntry* list = lists[set][key];
            if (!list) continue;
            for (int i = 0; i < BOX_ENTRIES && list[i].task; i++) {
                if (list[i].task != regs) continue;
                list[i].x1 = -10000;
                list[i].x2 = -20000;
            }
        }
    }
}
