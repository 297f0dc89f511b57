// controls.h - the program's own keys: pause (P, the gamepad's Back), mute (M), the master
// volume (plus and minus) and the captions (C, app/program/captions.h), with the signs that
// show the pause and the volume over the picture.
//
// Paused, or while another program has the focus, no frame runs, the sound and the game's
// clock are held and the picture is shown dimmed under the "Paus" sign; F12 still ends the
// program and Escape resumes and is passed on to the game. A change of the volume shows the
// volume sign for VOLUME_SIGN_TICKS frames. The signs are the generator's pictures, built into
// the program (signs.inc, made by vorn-datagen --sources). The pause and its end are traced
// ("F pause", "F resume"). AppKeyEvent and AppPaused (platform/engine.h) are defined here.
// Depends on: the report (trace, quit), the display (the sign over the picture), sound (volume,
// hold), input (the key codes, the clock's hold, the key table).
#pragma once

#include <cstdint>

// Frames the volume sign stays up after the volume changed (about a second).
constexpr int VOLUME_SIGN_TICKS = 77;

// The program's activation changed (the focus): the pause sign and the hold follow it.
void ControlsFocusChanged(bool active);
// Once a frame, before the page is shown: counts the volume sign down.
void StepControls();
// Not paused, full volume, no sign, no captions (tests).
void ResetControls();
