// restore.cpp - the restore buffer (stub bodies; filled in next).
#include "gfx/restore.h"

void InitRestore() {}
void RefreshRestore() {}
int Restore(Screen*, int, int, int, int) { return 1; }
void ClearRestore() {}
