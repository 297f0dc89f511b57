// position.h - a task's float position made whole for drawing and for collision boxes.
//
// Keeps no state. Tasks move in floats; everything drawn or boxed lands on whole pixels,
// truncated toward zero and held inside the int range.
// Depends on nothing.
#pragma once

// The largest float below 2^31: TruncPosition holds its results within +-this.
constexpr int TRUNC_POSITION_LIMIT = 2147483520;
// A float position truncated toward zero for drawing, held inside the int range (0 for NaN).
int TruncPosition(float v);
