// sintables.cpp - sine and cosine tables (stubs).
#include "runtime/sintables.h"

float* MakeSinTable(float) { return nullptr; }
float* MakeCosTable(float) { return nullptr; }
