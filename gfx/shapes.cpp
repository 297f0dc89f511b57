// shapes.cpp - drawing numbered shapes, icons and strings from a screen's shape table.
//
// Shape n of a screen is record n of its shape table: a rectangle of the screen plus the
// rectangle's offset inside its frame and the frame's size. An invalid number draws nothing and
// leaves a message in errorMessage without reporting it. SplitWrapped owns one static list of
// WRAP_PIECES pieces that each call overwrites. Nothing here allocates.
// Depends on: the report (FormatError), the display size, screens, blitters.
#include "gfx/shapes.h"

#include "app/services/display.h"
#include "core/report.h"
#include "gfx/blitters.h"
#include "gfx/screens.h"

namespace {

WrapPiece wrapPieces[WRAP_PIECES];

// Record n of the screen's table, or null when n is not a shape of it.
const ShapeRecord* ShapeAt(const Screen* screen, int n) {
    if (!screen || !screen->shapeTable || n < 0 || n >= screen->shapeCount) return nullptr;
    return &screen->shapeTable[n];
}

// The common start of the drawing operations: a destination never given a mode takes nothing.
bool CanDraw(const Screen* dest, const Screen* src) {
    return dest && src && dest->bufferMode != 0;
}

} // namespace

void Shape(Screen* dest, Screen* src, int x, int y, int n) {
    if (!CanDraw(dest, src)) return;
    const ShapeRecord* r = ShapeAt(src, n);
    if (!r) {
        FormatError("Shape() - Unvalid shape number");
        return;
    }
    CopyRectKeyed(dest, x + r->offsetX, y + r->offsetY, src, r->x, r->y, r->width, r->height);
}

void ShapeWrapped(Screen* dest, Screen* src, int x, int y, int n) {
    if (!CanDraw(dest, src)) return;
    const ShapeRecord* r = ShapeAt(src, n);
    if (!r) {
        FormatError("Shape() - Unvalid shape number");
        return;
    }
    x += r->offsetX;
    y += r->offsetY;
    if (x < 0) x += displayWidth;
    if (y < 0) y += displayHeight;
    if (x >= displayWidth) x -= displayWidth;
    if (y >= displayHeight) y -= displayHeight;
    const WrapPiece* pieces = nullptr;
    int count = SplitWrapped(x, y, r->width, r->height, &pieces);
    if (count == 0) {
        CopyRectKeyed(dest, x, y, src, r->x, r->y, r->width, r->height);
        return;
    }
    for (int i = 0; i < count; i++) {
        const WrapPiece& p = pieces[i];
        CopyRectKeyed(dest, p.x, p.y, src, r->x + p.sx, r->y + p.sy, p.width, p.height);
    }
}

int ShapeWidth(Screen* screen, int n) {
    const ShapeRecord* r = ShapeAt(screen, n);
    if (!r) {
        FormatError("ShapeWidth() - Unvalid shape number");
        return 0;
    }
    return r->frameWidth;
}

int ShapeHeight(Screen* screen, int n) {
    const ShapeRecord* r = ShapeAt(screen, n);
    if (!r) {
        FormatError("ShapeHeight() - Unvalid shape number");
        return 0;
    }
    return r->frameHeight;
}

void Icon(Screen* dest, Screen* src, int x, int y, int n) {
    if (!CanDraw(dest, src)) return;
    const ShapeRecord* r = ShapeAt(src, n);
    if (!r) {
        FormatError("Icon() - Unvalid shape number");
        return;
    }
    CopyRect(dest, x, y, src, r->x, r->y, r->width, r->height);
}

void ShapeString(Screen* dest, Screen* font, int x, int y, const char* text) {
    if (!CanDraw(dest, font) || !text) return;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++) {
        const ShapeRecord* r = ShapeAt(font, *c);
        if (!r) continue; // a byte without a glyph is skipped without moving on
        Shape(dest, font, x, y, *c);
        x += r->frameWidth;
    }
}

int ShapeStringWidth(Screen* font, const char* text) {
    if (!text) return 0;
    int width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; c++) {
        const ShapeRecord* r = ShapeAt(font, *c);
        if (r) width += r->frameWidth;
    }
    return width;
}

int SplitWrapped(int x, int y, int w, int h, const WrapPiece** pieces) {
    int ox = 0, oy = 0;
    if (x + w >= displayWidth) {
        ox = x + w - displayWidth;
        w -= ox;
    }
    if (y + h >= displayHeight) {
        oy = y + h - displayHeight;
        h -= oy;
    }
    int count = 0;
    if (ox != 0) {
        wrapPieces[count++] = {x, y, 0, 0, w, h};
        wrapPieces[count++] = {0, y, w, 0, ox, h};
    }
    if (oy != 0) {
        wrapPieces[count++] = {x, 0, 0, h, w, oy};
        if (ox != 0)
            wrapPieces[count++] = {0, 0, w, h, ox, oy};
        else
            wrapPieces[count++] = {x, y, 0, 0, w, h};
    }
    if (pieces) *pieces = wrapPieces;
    return count;
}
