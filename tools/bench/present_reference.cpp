// present_reference.cpp - vorn-present-reference: the yardstick scripts/bench measures the
// game against. A minimal SDL2 program that shows a 640 x 480 16-bit page the plain way: one
// full-screen window, SDL's default renderer, a streaming texture uploaded whole, cleared,
// scaled and presented every 13 ms. It runs until it is killed or its window is closed, and
// with --frames N prints how many frames a second it presented over its run.
// Depends on: SDL2.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>

namespace {

constexpr int PAGE_W = 640, PAGE_H = 480;
constexpr Uint32 FRAME_MS = 13;

} // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_DisplayMode desktop{};
    SDL_GetDesktopDisplayMode(0, &desktop);
    SDL_Window* window = SDL_CreateWindow("reference", 0, 0, desktop.w, desktop.h,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565,
                                                        SDL_TEXTUREACCESS_STREAMING, PAGE_W, PAGE_H)
                                    : nullptr;
    if (!texture) {
        std::fprintf(stderr, "reference: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, PAGE_W, PAGE_H);
    std::vector<uint16_t> page(PAGE_W * PAGE_H);
    for (int y = 0; y < PAGE_H; y++)
        for (int x = 0; x < PAGE_W; x++)
            page[size_t(y) * PAGE_W + x] = uint16_t(((x >> 2) << 11) | ((y >> 3) << 5) | 8);
    Uint32 frames = 0, start = SDL_GetTicks(), previous = start;
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        Uint32 now = SDL_GetTicks();
        if (now - previous < FRAME_MS) {
            SDL_Delay(FRAME_MS - (now - previous));
            continue;
        }
        previous = now;
        // About 3 % of the page changes a frame, as in the snack game.
        for (int y = 200; y < 240; y++)
            for (int x = 0; x < 230; x++)
                page[size_t(y) * PAGE_W + x] ^= 0x0841;
        SDL_UpdateTexture(texture, nullptr, page.data(), PAGE_W * 2);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        frames++;
    }
    std::fprintf(stderr, "reference: %u frames in %u ms\n", frames, SDL_GetTicks() - start);
    SDL_Quit();
    return 0;
}
