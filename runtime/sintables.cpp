// sintables.cpp - sine and cosine tables in banks "sintable" and "costable".
//
// A table of n entries divides a full turn into n steps: entry i = sin(i * 6.28318 / n) (or
// cos). The index counts in 32-bit floats and the constant is 6.28318 as the game data was
// tuned with, not the full 2 pi. The tables are banks of the current env, made by each game
// mode at load and freed with it.
// Depends on: banks (AllocBank reports a failed allocation), shared variables (the table
// pointers the modes read).
#include "runtime/sintables.h"

#include <cmath>

#include "core/banks.h"
#include "runtime/shared.h"

namespace {

constexpr double TURN = 6.28318;

float* MakeTable(const char* name, float n, double (*fn)(double)) {
    // trunc(4 n) bytes; a size that does not fit an int goes to AllocBank as -1, which
    // refuses it with its own report.
    double bytes = static_cast<double>(n) * 4.0;
    int size = bytes >= 0.0 && bytes < 2147483648.0 ? static_cast<int>(bytes) : -1;
    float* table = static_cast<float*>(AllocBank(name, size));
    if (!table) return nullptr;
    // The float index stops at n; the entry count also stops at the bank's end, since a
    // fractional n would otherwise write one entry past it.
    int entries = size / 4;
    int k = 0;
    for (float i = 0.0f; i < n && k < entries; i += 1.0f) {
        double step = TURN / n;
        table[k++] = static_cast<float>(fn(step * i));
    }
    return table;
}

} // namespace

float* MakeSinTable(float n) {
    return MakeTable("sintable", n, [](double a) { return std::sin(a); });
}

float* MakeCosTable(float n) {
    return MakeTable("costable", n, [](double a) { return std::cos(a); });
}

void MakeModeTables(int largest) {
    sin32 = MakeSinTable(32);
    cos32 = MakeCosTable(32);
    sin512 = MakeSinTable(512);
    cos512 = MakeCosTable(512);
    if (largest == 4096) {
        sin4096 = MakeSinTable(4096);
        cos4096 = MakeCosTable(4096);
    }
}
