// frame_counter.cpp - libvorn-frame-counter.so, loaded with LD_PRELOAD by scripts/bench into a
// program that presents every frame through SDL's renderer (the game before it presented only
// changes): counts SDL_RenderPresent calls and prints the rate at exit, so that frame rates of
// programs without figures of their own can be compared with the game's.
// Depends on: SDL2 (only its declarations), the dynamic loader.
#include <cstdio>
#include <ctime>

#include <SDL.h>
#include <dlfcn.h>

namespace {

long presents = 0;
double first = 0, last = 0;
long long firstWallNs = 0; // wall clock of the first present, to compare with the start time

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

__attribute__((destructor)) void Report() {
    if (presents > 1)
        std::fprintf(stderr,
                     "frame counter: %ld presents in %.3f s = %.3f per second; "
                     "first present at %lld ns since the epoch\n",
                     presents, last - first, double(presents - 1) / (last - first), firstWallNs);
}

} // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Fn = void (*)(SDL_Renderer*);
    static Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    last = Now();
    if (presents++ == 0) {
        first = last;
        timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        firstWallNs = (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
    }
    if (real) real(renderer);
}
