// screenfile.cpp - loading screen files (stub).
#include "gfx/screenfile.h"

Screen* LoadScreen(Screen*, const char*, int, int) { return nullptr; }
Screen* LoadNewScreen(const char* fileName, int type, int prepare) {
    return LoadScreen(nullptr, fileName, type, prepare);
}
Screen* LoadScreenInto(Screen* screen, const char* fileName) {
    return LoadScreen(screen, fileName, 0, 0);
}
