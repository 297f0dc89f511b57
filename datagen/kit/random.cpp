// random.cpp - the generator's pseudo-random sequences and its value noise (random.h).
// Depends on: random.h, <cmath>.
#include "datagen/kit/random.h"

#include <cmath>

Random::Random(RandomAlgorithm algorithm, uint32_t seed)
    : lcg(algorithm == RandomAlgorithm::LCG), state(seed) {
    // The unsigned arithmetic wraps at 32 bits, which the hash relies on.
    if (algorithm == RandomAlgorithm::XORSHIFT_SPREAD) state = seed * 2654435761u + 12345u;
    // Xorshift turns 0 into 0 for ever. Seeds 0 and 1 therefore give the same sequence.
    if (algorithm == RandomAlgorithm::XORSHIFT && state == 0) state = 1;
}

uint32_t Random::Next() {
    if (lcg) {
        state = state * 1664525u + 1013904223u;
    } else {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
    }
    return state;
}

double Random::Unit() {
    // 16777216 is 2 to the 24th, so the largest result is just below 1.
    return (Next() >> 8) / 16777216.0;
}

float Random::Signed() {
    // These 24-bit steps fit a float exactly, so the cast cannot round up to 1.
    return static_cast<float>((Next() >> 8) * (2.0 / 16777216.0) - 1.0);
}

double Random::Range(double lo, double hi) {
    // For 2..4, a remainder of 250000 gives 2.5. Each call uses up one number, so an added or
    // moved call changes all that follow.
    return lo + (hi - lo) * (Next() % 1000000) / 1e6;
}

namespace {

uint32_t Hash(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    // Rotating between the coordinates makes their order matter, so (1, 2) and (2, 1) hash
    // differently.
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

double Lattice(int x, int y, int z, uint32_t seed) {
    return (Hash(x, y, z, seed) & 0xFFFF) / 65536.0;
}

double Smooth(double t) {
    // The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
    return t * t * (3 - 2 * t);
}

} // namespace

double Noise2(double x, double y, uint32_t seed) {
    return Noise3(x, y, 0.0, seed);
}

double Noise3(double x, double y, double z, uint32_t seed) {
    // floor keeps negative coordinates right: -0.25 lies in cell -1 at fraction 0.75.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y)),
              iz = static_cast<int>(std::floor(z));
    double fx = Smooth(x - ix), fy = Smooth(y - iy), fz = Smooth(z - iz);
    double v[2][2][2];
    for (int a = 0; a < 2; a++)
        for (int b = 0; b < 2; b++)
            for (int c = 0; c < 2; c++)
                v[a][b][c] = Lattice(ix + a, iy + b, iz + c, seed);
    // The digits in the names are the y and z corners; x is blended first, then y, then z.
    double x00 = v[0][0][0] + (v[1][0][0] - v[0][0][0]) * fx;
    double x10 = v[0][1][0] + (v[1][1][0] - v[0][1][0]) * fx;
    double x01 = v[0][0][1] + (v[1][0][1] - v[0][0][1]) * fx;
    double x11 = v[0][1][1] + (v[1][1][1] - v[0][1][1]) * fx;
    double y0 = x00 + (x10 - x00) * fy, y1 = x01 + (x11 - x01) * fy;
    return y0 + (y1 - y0) * fz;
}
