// present.cpp - shows the display page in the game's window.
//
// The way is chosen once per OpenPresenter. Automatic picks the software way when the
// render-driver hint says "software", when the machine has no GPU render node, or when the
// accelerated renderer SDL makes turns out to be a software rasteriser (Mesa's llvmpipe or
// softpipe): drawing through one costs a large part of a core every frame. The software way
// draws into the window's framebuffer with framebuffer acceleration off; a framebuffer the
// scaler cannot draw into falls back to SDL's own software renderer. The filter is bilinear
// unless the render-scale-quality hint asks for "nearest" (or "0").
// Holds: the window, the renderer and texture or the scaler, the last page shown (for
// redrawing after an expose) and up to PRESENT_BATCH window rectangles per update call.
// Depends on: SDL2, the scaler.
#include "backends/sdl/present.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "backends/desktop/scaler.h"

namespace {

constexpr int PRESENT_BATCH = 64;
constexpr int FIRST_RENDER_NODE = 128; // /dev/dri/renderD128
constexpr int RENDER_NODES = 8;        // /dev/dri/renderD128 .. renderD135
constexpr int RENDER_NODE_PATH_SIZE = 32;
// Room for the presenter's name: the way and the renderer or framebuffer it uses.
constexpr int PRESENTER_NAME_SIZE = 64;
constexpr unsigned GL_RENDERER_NAME = 0x1F01;

SDL_Window* window = nullptr;
bool software = false;
bool showAll = true;
char name[PRESENTER_NAME_SIZE] = "none";

// The GPU way.
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureDepth = 0;

// The software way.
Scaler scaler;
SDL_Surface* surface = nullptr; // the window's framebuffer the scaler was opened on
ScaleFilter filter = ScaleFilter::Bilinear;

const uint16_t* lastPixels = nullptr;
int lastWidth = 0, lastHeight = 0, lastDepth = 16;

bool HasRenderNode() {
    char path[RENDER_NODE_PATH_SIZE];
    for (int i = 0; i < RENDER_NODES; i++) {
        std::snprintf(path, sizeof path, "/dev/dri/renderD%d", FIRST_RENDER_NODE + i);
        if (access(path, R_OK | W_OK) == 0) return true;
    }
    return false;
}

// True when the renderer draws with OpenGL on a rasteriser that runs on the CPU.
bool SoftwareRasteriser(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (!(info.flags & SDL_RENDERER_ACCELERATED)) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!text) return false;
    const char* gl = reinterpret_cast<const char*>(text);
    return std::strstr(gl, "llvmpipe") || std::strstr(gl, "softpipe") ||
           std::strstr(gl, "Software Rasterizer");
}

void DropRenderer() {
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
}

bool MakeTexture(int width, int height, int depth) {
    if (texture) SDL_DestroyTexture(texture);
    Uint32 format = depth == 15 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureDepth = depth;
    if (!texture) std::fprintf(stderr, "SDL_CreateTexture: %s\n", SDL_GetError());
    return texture != nullptr;
}

// A renderer: flags as SDL_CreateRenderer takes them. With keepSoftware false, one that turns
// out to rasterise on the CPU is given back and false returned.
bool OpenRenderer(int width, int height, int depth, Uint32 flags, bool keepSoftware) {
    renderer = SDL_CreateRenderer(window, -1, flags);
    if (!renderer) {
        std::fprintf(stderr, "SDL_CreateRenderer: %s\n", SDL_GetError());
        return false;
    }
    if (!keepSoftware && SoftwareRasteriser(renderer)) {
        DropRenderer();
        return false;
    }
    if (SDL_RenderSetLogicalSize(renderer, width, height) != 0 ||
        !MakeTexture(width, height, depth)) {
        DropRenderer();
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::snprintf(name, sizeof name, "gpu %s", info.name);
    software = false;
    return true;
}

// Takes the window's framebuffer again (it changes with the window's size) and opens the
// scaler on it. false when the framebuffer cannot be had or drawn into.
bool TakeFramebuffer(int width, int height, int depth) {
    surface = SDL_GetWindowSurface(window);
    if (!surface) {
        std::fprintf(stderr, "SDL_GetWindowSurface: %s\n", SDL_GetError());
        return false;
    }
    const SDL_PixelFormat* f = surface->format;
    if (!ScalerTargetUsable(f->BytesPerPixel, f->Rmask, f->Gmask, f->Bmask)) return false;
    ScaleTarget target{static_cast<uint32_t*>(surface->pixels),
                       surface->pitch / 4,
                       surface->w,
                       surface->h,
                       f->Rmask,
                       f->Gmask,
                       f->Bmask,
                       f->Amask};
    return OpenScaler(&scaler, width, height, depth, target, filter);
}

bool OpenSoftware(int width, int height, int depth) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    filter = quality && (std::strcmp(quality, "0") == 0 || strcasecmp(quality, "nearest") == 0)
                 ? ScaleFilter::Nearest
                 : ScaleFilter::Bilinear;
    if (!TakeFramebuffer(width, height, depth)) return false;
    std::snprintf(name, sizeof name, "software %s",
                  filter == ScaleFilter::Nearest ? "nearest" : "bilinear");
    software = true;
    return true;
}

void ShowAllSoftware(const uint16_t* pixels, int width, int height, int depth) {
    if (!TakeFramebuffer(width, height, depth)) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    ScaleWholePage(&scaler, pixels);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (SDL_UpdateWindowSurface(window) == 0) showAll = false;
}

void PresentSoftware(const uint16_t* pixels, int width, int height, int depth,
                     const PlatRect* changed, int count) {
    if (showAll || depth != lastDepth || !surface) {
        ShowAllSoftware(pixels, width, height, depth);
        return;
    }
    if (count <= 0) return;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    SDL_Rect rects[PRESENT_BATCH];
    int n = 0;
    bool failed = false;
    for (int i = 0; i < count; i++) {
        PlatRect t = ScaleRect(&scaler, pixels, changed[i]);
        if (t.width <= 0) continue;
        rects[n++] = SDL_Rect{t.x, t.y, t.width, t.height};
        if (n == PRESENT_BATCH || i == count - 1) {
            failed |= SDL_UpdateWindowSurfaceRects(window, rects, n) != 0;
            n = 0;
        }
    }
    if (n > 0) failed |= SDL_UpdateWindowSurfaceRects(window, rects, n) != 0;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // A framebuffer made invalid by a size change nobody told us about yet: start again.
    if (failed) ShowAllSoftware(pixels, width, height, depth);
}

void PresentGpu(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                int count) {
    if (!renderer) return;
    if (!texture || depth != textureDepth) {
        if (!MakeTexture(width, height, depth)) return;
        showAll = true;
    }
    if (showAll) {
        SDL_UpdateTexture(texture, nullptr, pixels, width * 2);
    } else {
        if (count <= 0) return;
        for (int i = 0; i < count; i++) {
            const PlatRect& r = changed[i];
            SDL_Rect rect{r.x, r.y, r.width, r.height};
            SDL_UpdateTexture(texture, &rect, pixels + size_t(r.y) * size_t(width) + r.x,
                              width * 2);
        }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    showAll = false;
}

} // namespace

bool OpenPresenter(SDL_Window* w, int width, int height, int depth, PresentPath path) {
    ClosePresenter();
    window = w;
    if (!window) return false;
    showAll = true;
    lastDepth = depth;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (path == PresentPath::Automatic && driver && *driver)
        path = strcasecmp(driver, "software") == 0 ? PresentPath::Software : PresentPath::Gpu;
    if (path == PresentPath::Automatic && !HasRenderNode()) path = PresentPath::Software;
    if (path != PresentPath::Software &&
        OpenRenderer(width, height, depth, SDL_RENDERER_ACCELERATED, path == PresentPath::Gpu))
        return true;
    if (OpenSoftware(width, height, depth)) return true;
    // A framebuffer the scaler cannot draw into: SDL's own software renderer.
    return OpenRenderer(width, height, depth, SDL_RENDERER_SOFTWARE, true);
}

void ClosePresenter() {
    DropRenderer();
    CloseScaler(&scaler);
    surface = nullptr;
    software = false;
    lastPixels = nullptr;
    std::snprintf(name, sizeof name, "none");
}

void PresentPage(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                 int count) {
    if (!pixels || !window) return;
    if (software)
        PresentSoftware(pixels, width, height, depth, changed, count);
    else
        PresentGpu(pixels, width, height, depth, changed, count);
    lastPixels = pixels;
    lastWidth = width;
    lastHeight = height;
    lastDepth = depth;
}

void PresenterWindowChanged() {
    showAll = true;
    if (lastPixels) PresentPage(lastPixels, lastWidth, lastHeight, lastDepth, nullptr, 0);
}

bool PresenterWindowToPage(int x, int y, int* pageX, int* pageY) {
    if (software) {
        ScalerTargetToPage(&scaler, x, y, pageX, pageY);
        return true;
    }
    if (!renderer) return false;
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, x, y, &lx, &ly);
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(renderer, &w, &h);
    const int px = static_cast<int>(lx), py = static_cast<int>(ly);
    *pageX = px < 0 ? 0 : px >= w ? w - 1 : px;
    *pageY = py < 0 ? 0 : py >= h ? h - 1 : py;
    return true;
}

const char* PresenterName() {
    return name;
}
