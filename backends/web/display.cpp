// display.cpp - the canvas of the web backend: the window, the display and the pictures.
//
// The page's canvas is DISPLAY_WIDTH x DISPLAY_HEIGHT pixels (app/services/display.h); the
// page scales it to the window keeping its shape (site/display.js, site/style.css).
// PlatPresent widens the changed rectangles of the 16-bit page (5-6-5, or 5-5-5 at depth 15)
// into the RGBA picture `rgba`, with the very conversion the engine's page captures use
// (image/pixelwords.h), and the page puts on the canvas only the part of each rectangle whose
// pixels really changed: the engine draws some things again unchanged every frame, and every
// canvas update costs the browser a composite of the whole scaled picture.
// Depends on: emscripten, the platform contract, app/services/display.h, image/pixelwords.h,
// the page (window.webPage).
#include <algorithm>
#include <cstdint>

#include <emscripten/emscripten.h>

#include "app/services/display.h"
#include "backends/web/web_local.h"
#include "image/pixelwords.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

// The canvas's picture, one little-endian R, G, B, A word a pixel.
uint32_t rgba[DISPLAY_WIDTH * DISPLAY_HEIGHT];
bool displayOpen = false;

// clang-format off
EM_JS(void, PageOpenCanvas, (uint32_t* pixels, int width, int height), {
    webPage.openCanvas(pixels, width, height);
});
EM_JS(void, PageShowRect, (int x, int y, int width, int height), {
    webPage.showRect(x, y, width, height);
});
EM_JS(void, PageShowCursor, (int show), { webPage.showCursor(show != 0); });
// clang-format on

// Widens rectangle `r` of the page into `rgba` and returns the part of it whose pixels changed
// (width 0 when none did): a page presented again unchanged, as it is every frame while a sign
// is up, then costs the browser nothing.
template <bool Depth15> PlatRect Widen(const uint16_t* pixels, int pitch, const PlatRect& r) {
    int left = r.x + r.width, right = r.x, top = r.y + r.height, bottom = r.y;
    for (int y = r.y; y < r.y + r.height; ++y) {
        const uint16_t* from = pixels + y * pitch + r.x;
        uint32_t* to = rgba + y * DISPLAY_WIDTH + r.x;
        for (int x = 0; x < r.width; ++x) {
            const PixelRgb c = Depth15 ? Word15ToRgb(from[x]) : Word16ToRgb(from[x]);
            const uint32_t word = OPAQUE | c.b << 16 | c.g << 8 | c.r;
            if (to[x] == word) continue;
            to[x] = word;
            left = std::min(left, r.x + x);
            right = std::max(right, r.x + x + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
    }
    if (right <= left) return PlatRect{r.x, r.y, 0, 0};
    return PlatRect{left, top, right - left, bottom - top};
}

} // namespace

long picturesShown = 0;

bool PlatOpenWindow(const char*) {
    return true;
}

void PlatShowCursor(bool show) {
    PageShowCursor(show ? 1 : 0);
}

bool PlatOpenDisplay(int width, int height, int* depth) {
    if (width != DISPLAY_WIDTH || height != DISPLAY_HEIGHT) return false;
    *depth = *depth == 15 ? 15 : 16;
    PageOpenCanvas(rgba, DISPLAY_WIDTH, DISPLAY_HEIGHT);
    displayOpen = true;
    return true;
}

void PlatPresent(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                 int count) {
    if (!displayOpen || !pixels || width != DISPLAY_WIDTH || height != DISPLAY_HEIGHT) return;
    bool shownAny = false;
    for (int i = 0; i < count; ++i) {
        const PlatRect& r = changed[i];
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > width ||
            r.y + r.height > height)
            continue;
        const PlatRect shown =
            depth == 15 ? Widen<true>(pixels, width, r) : Widen<false>(pixels, width, r);
        if (shown.width > 0 && !benchMode)
            PageShowRect(shown.x, shown.y, shown.width, shown.height);
        shownAny = shownAny || shown.width > 0;
    }
    if (shownAny) ++picturesShown;
}

void PlatCloseDisplay() {
    displayOpen = false;
}
