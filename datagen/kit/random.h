// random.h - the data generator's pseudo-random numbers: one generator type for every picture and
// sound, and smooth value noise. Fixed seeds keep the data tree the same on every run.
//
// The data tree depends on the exact numbers, so each sequence names its algorithm when it is
// made, and each algorithm keeps the sequence its pictures and sounds were drawn with:
//   LCG              32-bit linear congruential step (x * 1664525 + 1013904223), state = seed;
//                    the menu's star field and meadow flowers.
//   XORSHIFT         xorshift32 (shifts 13, 17, 5), state = seed (0 counts as 1); the noise of
//                    the sounds.
//   XORSHIFT_SPREAD  xorshift32 whose seed is first spread by a multiplicative hash
//                    (seed * 2654435761 + 12345), so that neighbouring small seeds start far apart;
//                    the snack game's pictures.
// Depends on nothing but the C++ standard library.
#pragma once

#include <cstdint>

enum class RandomAlgorithm { LCG, XORSHIFT, XORSHIFT_SPREAD };

class Random {
  public:
    Random(RandomAlgorithm algorithm, uint32_t seed);
    // The next raw 32-bit number.
    uint32_t Next();
    // Uniform in [0, 1), from the top 24 bits of the next number.
    double Unit();
    // Uniform in [-1, 1), from the top 24 bits of the next number (float: sounds mix in float).
    float Signed();
    // Uniform in [lo, hi), in steps of a millionth of the span.
    double Range(double lo, double hi);

  private:
    bool lcg;
    uint32_t state;
};

// Smooth value noise in 2D and 3D, values in [0, 1): a hashed lattice, smoothly interpolated.
double Noise2(double x, double y, uint32_t seed);
double Noise3(double x, double y, double z, uint32_t seed);
