// blitters.cpp - the drawing primitives: opaque and keyed rectangle copies and fills.
//
// Keeps no state. Every writing primitive cuts its rectangle to the destination's clip
// rectangle (left, right, top, bottom, in that order; a single screen also to its own size),
// draws into the target that the screen's buffer mode selects and hands the rectangle it drew
// to Restore. A copy between two screens that both draw onto display surfaces goes to the
// display service; every other case locks the screens and moves the pixels here.
// Depends on: screens (LockScreen, UnlockScreen, the clip bounds, the record), display
// (BltSurface, BltSurfaceKeyed), restore (Restore), pixelwords (pixel words in memory), the
// report (AppHalted).
#include "gfx/blitters.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/services/display.h"
#include "core/report.h"
#include "gfx/restore.h"
#include "gfx/screens.h"
#include "image/pixelwords.h"

namespace {

// A rectangle to draw, with the source position of a copy.
struct Cut {
    int x, y, sx, sy, width, height;
};

// Cuts c to the destination's bounds; false when nothing is left to draw.
bool Clip(const Screen* dest, Cut* c) {
    int x1, y1, x2, y2;
    ScreenClipBounds(dest, &x1, &y1, &x2, &y2);
    // Widened arithmetic: positions near the ends of the int range must not wrap.
    int64_t x = c->x, y = c->y, w = c->width, h = c->height, sx = c->sx, sy = c->sy;
    if (x < x1) {
        int64_t d = x1 - x;
        w -= d;
        sx += d;
        x = x1;
        if (w <= 0) return false;
    }
    if (x + w - 1 > x2) {
        w = int64_t(x2) - x + 1;
        if (w <= 0) return false;
    }
    if (y < y1) {
        int64_t d = y1 - y;
        h -= d;
        sy += d;
        y = y1;
        if (h <= 0) return false;
    }
    if (y + h - 1 > y2) {
        h = int64_t(y2) - y + 1;
        if (h <= 0) return false;
    }
    if (w <= 0 || h <= 0) return false;
    *c = Cut{int(x), int(y), int(sx), int(sy), int(w), int(h)};
    return true;
}

// Whether a writing primitive may draw on this screen at all.
bool Drawable(const Screen* s) {
    return s && s->bufferMode != 0 && !AppHalted();
}

// Whether the source rectangle of a copy done here lies inside the source screen, so that the
// pixel loops never read outside its pixels.
bool SourceInside(const Screen* src, const Cut& c) {
    return c.sx >= 0 && c.sy >= 0 && int64_t(c.sx) + c.width <= src->width &&
           int64_t(c.sy) + c.height <= src->height;
}

// The pixel loop of both copies: locks both screens, copies row by row (skipping the source's
// colour key when keyed), unlocks. false when a lock gave nothing.
bool CopyPixels(Screen* dest, Screen* src, const Cut& c, bool keyed) {
    const int bpp = dest->bytesPerPixel;
    if (!ScreenHasTarget(src) || src->bytesPerPixel != bpp || bpp <= 0 || !SourceInside(src, c))
        return false;
    uint8_t* d = static_cast<uint8_t*>(LockScreen(dest, c.x, c.y, c.width, c.height));
    if (!d) {
        UnlockScreen(dest);
        return false;
    }
    const uint8_t* s = static_cast<const uint8_t*>(LockScreen(src, c.sx, c.sy, c.width, c.height));
    if (!s) {
        UnlockScreen(src);
        UnlockScreen(dest);
        return false;
    }
    const size_t destRow = size_t(dest->width) * size_t(bpp);
    const size_t srcRow = size_t(src->width) * size_t(bpp);
    const size_t rowBytes = size_t(c.width) * size_t(bpp);
    if (!keyed) {
        for (int row = 0; row < c.height; row++, d += destRow, s += srcRow)
            std::memmove(d, s, rowBytes);
    } else if (bpp == 2) {
        const uint16_t key = uint16_t(src->colourKey);
        for (int row = 0; row < c.height; row++, d += destRow, s += srcRow) {
            for (int i = 0; i < c.width; i++) {
                uint16_t v;
                std::memcpy(&v, s + 2 * i, 2);
                if (v != key) std::memcpy(d + 2 * i, &v, 2);
            }
        }
    } else {
        for (int row = 0; row < c.height; row++, d += destRow, s += srcRow)
            for (int i = 0; i < c.width; i++)
                if (ReadPixelWord(s + i * bpp, bpp) != src->colourKey)
                    std::memcpy(d + i * bpp, s + i * bpp, size_t(bpp));
    }
    UnlockScreen(src);
    UnlockScreen(dest);
    return true;
}

void Copy(Screen* dest, int x, int y, Screen* src, int sx, int sy, int width, int height,
          bool keyed) {
    if (!Drawable(dest) || !src) return;
    Cut c{x, y, sx, sy, width, height};
    if (!Clip(dest, &c)) return;
    if (dest->drawSurface != -1 && src->drawSurface != -1) {
        // A copy the display service cannot make draws nothing and is still restored.
        if (keyed)
            BltSurfaceKeyed(dest->drawSurface, c.x, c.y, src->drawSurface, c.sx, c.sy, c.width,
                            c.height);
        else
            BltSurface(dest->drawSurface, c.x, c.y, src->drawSurface, c.sx, c.sy, c.width,
                       c.height);
    } else if (!ScreenHasTarget(dest) || !CopyPixels(dest, src, c, keyed)) {
        return;
    }
    Restore(dest, c.x, c.y, c.width, c.height);
}

} // namespace

void CopyRect(Screen* dest, int x, int y, Screen* src, int sx, int sy, int width, int height) {
    Copy(dest, x, y, src, sx, sy, width, height, false);
}

void CopyRectKeyed(Screen* dest, int x, int y, Screen* src, int sx, int sy, int width, int height) {
    Copy(dest, x, y, src, sx, sy, width, height, true);
}

void FillRect(Screen* screen, int x, int y, int width, int height, uint32_t colour) {
    if (!Drawable(screen) || !ScreenHasTarget(screen)) return;
    Cut c{x, y, 0, 0, width, height};
    if (!Clip(screen, &c)) return;
    const int bpp = screen->bytesPerPixel;
    uint8_t* p = static_cast<uint8_t*>(LockScreen(screen, c.x, c.y, c.width, c.height));
    if (!p || bpp <= 0) {
        UnlockScreen(screen);
        return;
    }
    const size_t rowBytes = size_t(screen->width) * size_t(bpp);
    if (bpp == 2) {
        const uint16_t v = uint16_t(colour);
        for (int row = 0; row < c.height; row++, p += rowBytes) {
            uint16_t* q = reinterpret_cast<uint16_t*>(p);
            std::fill(q, q + c.width, v);
        }
    } else {
        for (int row = 0; row < c.height; row++, p += rowBytes)
            for (int i = 0; i < c.width; i++)
                WritePixelWord(p + i * bpp, bpp, colour);
    }
    UnlockScreen(screen);
    Restore(screen, c.x, c.y, c.width, c.height);
}
