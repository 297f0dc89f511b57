// sintables.h - sine and cosine tables of n entries in banks "sintable" and "costable":
// entry i = sin(i * 6.28318 / n), the index counted in 32-bit floats.
// Depends on: banks.
#pragma once

float* MakeSinTable(float n);
float* MakeCosTable(float n);
