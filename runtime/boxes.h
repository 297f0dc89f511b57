// boxes.h - collision boxes, double-buffered: tests see the boxes of the previous frame.
//
// Two sets of BOX_KEYS lists in banks "boxbuffer[s][k]" of BOX_ENTRIES entries each (the last
// one the end mark, so at most BOX_ENTRIES - 1 boxes per key and frame; one more is refused
// with "AddBox() - Out of boxes"). AddBox accepts keys 0..6.
// Depends on: the report (error report), banks, tasks.
#pragma once

#include <cstdint>

struct TaskRegs;

constexpr int BOX_KEYS = 8;
constexpr int BOX_ENTRIES = 256;

struct BoxEntry {
    TaskRegs* task; // null ends the list
    int32_t x1, y1, x2, y2;
};

void InitBoxes();
void SwapBoxes();
void AddBox(TaskRegs* regs);
// The first other task whose box of the previous frame under key overlaps regs' box, or null.
TaskRegs* TestBox(TaskRegs* regs, int key);
// Pushes every entry of the task in both sets out of reach (KillTask).
void DisableBoxes(TaskRegs* regs);
