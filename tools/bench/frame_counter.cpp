// frame_counter.cpp - libvorn-frame-counter.so, loaded with LD_PRELOAD by scripts/bench into a
// program that presents every frame through SDL's renderer (the game before it presented only
// changes): counts SDL_RenderPresent calls from SETTLE_SECONDS after the first one on (as the
// game counts its frames) and prints the rate at exit, so that frame rates of programs without
// figures of their own can be compared with the game's.
// Depends on: SDL2 (only its declarations), the dynamic loader.
#include <cstdio>
#include <ctime>

#include <SDL.h>
#include <dlfcn.h>

namespace {

constexpr double SETTLE_SECONDS = 6;
long presents = 0, counted = 0;
double start = 0, first = 0, last = 0;
long long firstWallNs = 0; // wall clock of the first present, to compare with the start time

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The rate needs two counted presents; the first present is reported whenever there was one
// (a start ended before the settling time still gives it).
__attribute__((destructor)) void Report() {
    if (presents == 0) return;
    const double seconds = counted > 1 ? last - first : 0.0;
    std::fprintf(stderr,
                 "frame counter: %ld presents in %.3f s = %.3f per second; "
                 "first present at %lld ns since the epoch\n",
                 counted, seconds, counted > 1 ? double(counted - 1) / seconds : 0.0, firstWallNs);
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Fn = void (*)(SDL_Renderer*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    const double now = Now();
    if (presents++ == 0) {
        start = now;
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        firstWallNs = (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
    }
    if (now - start >= SETTLE_SECONDS) {
        if (counted++ == 0) first = now;
        last = now;
    }
    if (real) real(renderer);
}
