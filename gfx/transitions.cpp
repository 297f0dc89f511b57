// transitions.cpp - the staircase wipe over the whole display, to a picture or to black.
//
// Owns the state of the one wipe: running, phase, step and the source screen. The first two
// ticks freeze the picture on view (back page to backdrop, backdrop to back page); then every
// tick each band of TRANSITION_BAND_LINES lines draws one more line onto the system screen's
// backdrop, band b one tick behind band b - 1, until the last band is full.
// Depends on: the report (trace), the display size, display (BltSurface), screens (the system
// screen), blitters (CopyRect, FillRect).
#include "gfx/transitions.h"

#include "app/services/display.h"
#include "core/report.h"
#include "gfx/blitters.h"
#include "gfx/screens.h"

int transitionRunning = 0;

namespace {
int phase = 0;
int step = 0;
Screen* source = nullptr;
} // namespace

void StartTransition(Screen* src) {
    phase = 0;
    step = 0;
    source = src;
    transitionRunning = 1;
    Trace("transition start");
}

void PrepareTransition() {
    if (phase >= 2) return;
    if (systemScreen) {
        const int back = systemScreen->pageSurfaces[PAGE_BACK];
        const int backdrop = systemScreen->pageSurfaces[PAGE_BACKDROP];
        if (phase == 0)
            BltSurface(backdrop, 0, 0, back, 0, 0, displayWidth, displayHeight);
        else
            BltSurface(back, 0, 0, backdrop, 0, 0, displayWidth, displayHeight);
    }
    phase++;
}

void StepTransition() {
    if (phase < 2 || !transitionRunning) return;
    const int bands = displayHeight / TRANSITION_BAND_LINES;
    if (systemScreen) {
        // A source closed in the meantime wipes to black instead.
        Screen* from = source && source->prepare != 0 ? source : nullptr;
        SetBufferMode(systemScreen, BUFFER_BACKDROP);
        for (int b = 0; b < bands; b++) {
            const int line = step - b;
            if (line < 0 || line >= TRANSITION_BAND_LINES) continue;
            const int y = b * TRANSITION_BAND_LINES + line;
            if (from)
                CopyRect(systemScreen, 0, y, from, 0, y, TRANSITION_LINE_WIDTH, 1);
            else
                FillRect(systemScreen, 0, y, TRANSITION_LINE_WIDTH, 1, 0);
        }
    }
    step++;
    if (step > bands + TRANSITION_BAND_LINES) {
        transitionRunning = 0;
        source = nullptr;
        Trace("transition end");
    }
}
