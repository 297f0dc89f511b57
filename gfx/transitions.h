// transitions.h - the staircase wipe over the whole display, to a picture or to black.
//
// Two freezing frames, then TRANSITION_BANDS bands of TRANSITION_BAND_LINES lines, each band
// one frame behind the one above; 46 ticks in all at 480 lines.
// Depends on: the report (trace), the display size, display, screens, blitters.
#pragma once

#include "app/services/display.h"

struct Screen;

constexpr int TRANSITION_BAND_LINES = 24;
constexpr int TRANSITION_LINE_WIDTH = DISPLAY_WIDTH;

extern int transitionRunning;

// Starts a wipe that reveals source (null: black) from the next tick on.
void StartTransition(Screen* source);
// Before the restore refresh of a transition frame: the two freezing copies.
void PrepareTransition();
// After the restore refresh: draws this frame's lines.
void StepTransition();
