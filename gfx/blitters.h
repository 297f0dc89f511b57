// blitters.h - rectangle copies (opaque and keyed) and fills on screens.
//
// Every writing primitive cuts its rectangle to the destination's clip rectangle (and, for a
// single screen, to the screen's own size) and hands what it drew to Restore. Copies between
// two surfaces go to the display service; otherwise the pixels are copied here.
// Depends on: screens, display, restore.
#pragma once

#include <cstdint>

struct Screen;

void CopyRect(Screen* dest, int x, int y, Screen* src, int sx, int sy, int width, int height);
void CopyRectKeyed(Screen* dest, int x, int y, Screen* src, int sx, int sy, int width, int height);
void FillRect(Screen* screen, int x, int y, int width, int height, uint32_t colour);
