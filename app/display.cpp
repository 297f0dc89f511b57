// display.cpp - the display service (stub bodies; filled in next).
#include "app/display.h"

int InitDisplay() { return 0; }
int CreateDisplaySurfaces() { return 0; }
void InitSurfaceTable() {}
int CreateUserSurface(int, int) { return -1; }
void FreeUserSurface(int) {}
void FreeUserSurfaces() {}
void* LockSurface(int, int, int, int, int) { return nullptr; }
void UnlockSurface(int) {}
void SetSurfaceColorKey(int, uint32_t) {}
int BltSurface(int, int, int, int, int, int, int, int) { return 0; }
int BltSurfaceKeyed(int, int, int, int, int, int, int, int) { return 0; }
void FlipDisplay() {}
void ReleaseDisplay() {}
const uint16_t* VisiblePage() { return nullptr; }
