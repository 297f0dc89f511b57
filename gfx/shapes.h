// shapes.h - numbered sprite frames of a screen, icons and strings in font screens.
//
// A ShapeRecord is the rectangle of a frame in its screen with the frame's offset and size.
// Invalid shape numbers draw nothing and leave a message in errorMessage without showing it.
// SplitWrapped cuts a rectangle at the display's edges into 0, 2 or 4 pieces in one list of
// WRAP_PIECES entries that each call overwrites.
// Depends on: the report (FormatError), the display size, screens, blitters.
#pragma once

#include <cstdint>

struct Screen;

constexpr int WRAP_PIECES = 4;

struct ShapeRecord {
    int32_t x, y, width, height;
    int32_t offsetX, offsetY;
    int32_t frameWidth, frameHeight;
};
// The size of one record in a screen file's shape table.
constexpr int SHAPE_RECORD_SIZE = 32;
static_assert(sizeof(ShapeRecord) == SHAPE_RECORD_SIZE, "shape records are 32 bytes in files");

struct WrapPiece {
    int x, y, sx, sy, width, height;
};

void Shape(Screen* dest, Screen* src, int x, int y, int n);
void ShapeWrapped(Screen* dest, Screen* src, int x, int y, int n);
int ShapeWidth(Screen* screen, int n);
int ShapeHeight(Screen* screen, int n);
void Icon(Screen* dest, Screen* src, int x, int y, int n);
void ShapeString(Screen* dest, Screen* font, int x, int y, const char* text);
int ShapeStringWidth(Screen* font, const char* text);
// Splits (x, y, w, h) at the display's right and bottom edges; returns the piece count (0, 2, 4).
int SplitWrapped(int x, int y, int w, int h, const WrapPiece** pieces);
