// restore.h - the restore buffer: rectangles drawn on the display, copied back from the
// backdrop at the right later frame.
//
// Three lists of RESTORE_RECORDS records in banks "restorebuffer": the carry list (drawing on
// the backdrop, replayed at the next refresh) and two page lists (drawing on the back page,
// replayed two frames later). At most RESTORE_LIMIT records per list and frame.
// Depends on: the report (error report), display (BltSurface), banks, screens.
#pragma once

struct Screen;

constexpr int RESTORE_RECORDS = 1024;
constexpr int RESTORE_LIMIT = 1022;

void InitRestore();
// Start of every system tick: replays the carry list and the page list of this frame.
void RefreshRestore();
// Records a drawn rectangle by the screen's restore code; 1, or 0 when a list was full.
int Restore(Screen* screen, int x, int y, int width, int height);
// Empties every list (tests, and an env whose zone record moved).
void ClearRestore();
// The records in the three lists together (tests).
int RestoreRecordCount();
