// pixels.cpp - conversion between pixel depths.
#include "image/pixels.h"

void CopyImage(void*, int, const void*, int, int, int, const uint8_t*) {}
