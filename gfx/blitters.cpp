// blitters.cpp - rectangle copies, fills and pixel reads (stub bodies; filled in next).
#include "gfx/blitters.h"

void CopyRect(Screen*, int, int, Screen*, int, int, int, int) {}
void CopyRectKeyed(Screen*, int, int, Screen*, int, int, int, int) {}
void FillRect(Screen*, int, int, int, int, uint32_t) {}
uint32_t GetPixel(Screen*, int, int) { return 0; }
