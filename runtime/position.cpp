// position.cpp - a task's float position made whole for drawing and for collision boxes.
//
// Keeps no state. Shared by the tasks (drawing) and the boxes (collision edges), below both.
// Depends on nothing.
#include "runtime/position.h"

int TruncPosition(float v) {
    constexpr float LIMIT = static_cast<float>(TRUNC_POSITION_LIMIT);
    if (!(v > -LIMIT)) return v != v ? 0 : -TRUNC_POSITION_LIMIT;
    if (v > LIMIT) return TRUNC_POSITION_LIMIT;
    return static_cast<int>(v);
}
