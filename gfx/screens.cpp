// screens.cpp - the screen table (stub, filled in below).
#include "gfx/screens.h"

Screen* systemScreen = nullptr;

void OpenSystemScreen() {}
Screen* OpenRenderZone(const char*, int, int, int, int) { return nullptr; }
Screen* OpenScreen(const char*, int, int, int, int, int) { return nullptr; }
void CloseScreen(Screen*) {}
void CloseEnvScreens(Env*) {}
Screen* FindScreen(const char*) { return nullptr; }
void SetBufferMode(Screen*, int) {}
void ReselectBuffer(Screen*) {}
void* LockScreen(Screen*, int, int, int, int) { return nullptr; }
void UnlockScreen(Screen*) {}
void SetColourKey(Screen*, uint32_t) {}
void ConvertScreenDepth(Screen*, int) {}
void BindScreenSurfaces(Screen*) {}
void FreeScreenSurfaces(Screen*) {}
void PrepareScreen(Screen*) {}
Screen* ScreenSlot(int) { return nullptr; }
