// shapes.cpp - shapes, icons and strings (stub).
#include "gfx/shapes.h"

void Shape(Screen*, Screen*, int, int, int) {}
void ShapeWrapped(Screen*, Screen*, int, int, int) {}
int ShapeWidth(Screen*, int) { return 0; }
int ShapeHeight(Screen*, int) { return 0; }
void Icon(Screen*, Screen*, int, int, int) {}
void ShapeString(Screen*, Screen*, int, int, const char*) {}
int ShapeStringWidth(Screen*, const char*) { return 0; }
int SplitWrapped(int, int, int, int, const WrapPiece** pieces) {
    if (pieces) *pieces = nullptr;
    return 0;
}
