// sintables.h - sine and cosine tables of n entries in banks "sintable" and "costable":
// entry i = sin(i * 6.28318 / n), the index counted in 32-bit floats.
// MakeModeTables fills the shared table pointers of runtime/shared.h.
// Depends on: banks, shared variables.
#pragma once

float* MakeSinTable(float n);
float* MakeCosTable(float n);
// Makes a game mode's tables into sin32/cos32 and sin512/cos512 and, when largest is 4096, also
// sin4096/cos4096; for each size the sine table before the cosine table.
void MakeModeTables(int largest);
