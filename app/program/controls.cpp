// controls.cpp - pause, mute and the master volume, and their signs over the picture.
//
// Owns the pause flag, the frames the volume sign has left and the volume sign of the current
// level (VOLUME_SIGN_WIDTH x VOLUME_SIGN_HEIGHT pixels, composed from the generator's lit and
// unlit pictures when the level changes), and whether the program has the focus, as the
// program's activation last said (ControlsFocusChanged). C switches the captions. Depends on:
// the report, the display, sound, input, the captions, the generated pictures (signs.inc).
#include "app/program/controls.h"

#include "app/program/captions.h"
#include "app/services/display.h"
#include "app/services/input.h"
#include "app/services/sound.h"
#include "core/report.h"
#include "platform/engine.h"

#include "signs.inc"

namespace {

bool paused = false;
bool focused = false;   // the program's activation, as AppActivate last set it
int volumeSignLeft = 0; // frames
uint32_t volumeSign[VOLUME_SIGN_WIDTH * VOLUME_SIGN_HEIGHT];

// Level k lights the bars left of VOLUME_BAR_ENDS[k]; muted, the crossed-out speaker shows.
void ComposeVolumeSign() {
    const uint32_t* unlit = VOLUME_SIGN_PICTURES[VOLUME_SIGN_UNLIT];
    const uint32_t* lit = VOLUME_SIGN_PICTURES[VOLUME_SIGN_LIT];
    if (SoundMuted()) {
        const uint32_t* muted = VOLUME_SIGN_PICTURES[VOLUME_SIGN_MUTED];
        for (int i = 0; i < VOLUME_SIGN_WIDTH * VOLUME_SIGN_HEIGHT; ++i)
            volumeSign[i] = muted[i];
        return;
    }
    const int end = VOLUME_BAR_ENDS[MasterVolume()];
    for (int y = 0; y < VOLUME_SIGN_HEIGHT; ++y)
        for (int x = 0; x < VOLUME_SIGN_WIDTH; ++x) {
            const int i = y * VOLUME_SIGN_WIDTH + x;
            volumeSign[i] = x < end ? lit[i] : unlit[i];
        }
}

// The sign the picture carries now: the pause sign while held, else the volume sign while it
// lasts, else none.
void ShowSign() {
    if (paused || !focused)
        SetDisplaySign(PAUSE_SIGN, PAUSE_SIGN_WIDTH, PAUSE_SIGN_HEIGHT,
                       (displayWidth - PAUSE_SIGN_WIDTH) / 2,
                       (displayHeight - PAUSE_SIGN_HEIGHT) / 2, true);
    else if (volumeSignLeft > 0)
        SetDisplaySign(volumeSign, VOLUME_SIGN_WIDTH, VOLUME_SIGN_HEIGHT,
                       (displayWidth - VOLUME_SIGN_WIDTH) / 2, VOLUME_SIGN_TOP, false);
    else
        SetDisplaySign(nullptr, 0, 0, 0, 0, false);
}

// Holds the sound and the game's clock while paused or without the focus, and shows it.
void FollowHold() {
    const bool hold = paused || !focused;
    HoldSound(hold);
    HoldClock(hold);
    ShowSign();
    PresentDisplayAgain();
}

void TogglePause() {
    paused = !paused;
    Trace(paused ? "pause" : "resume");
    FollowHold();
}

void ChangeVolume(int key) {
    if (key == VK_M) {
        SetSoundMuted(!SoundMuted());
    } else {
        SetSoundMuted(false);
        SetMasterVolume(MasterVolume() + (key == VK_ADD ? 1 : -1));
    }
    RefreshCaptions(); // muted, they show
    ComposeVolumeSign();
    volumeSignLeft = VOLUME_SIGN_TICKS;
    ShowSign();
}

} // namespace

bool AppPaused() {
    return paused;
}

void AppKeyEvent(int key, bool down) {
    if (down && !AppHalted()) {
        if (key == VK_P) TogglePause();
        if (key == VK_M || key == VK_ADD || key == VK_SUBTRACT) ChangeVolume(key);
        // The window shows the change at once, also while paused.
        if (key == VK_C) {
            ToggleCaptions();
            PresentDisplayAgain();
        }
        // While paused no frame sees F12, so it ends the program here; Escape ends the pause
        // and goes on to the game, which acts on it in the next frame.
        if (paused && key == VK_F12) RequestQuit();
        if (paused && key == VK_ESCAPE) TogglePause();
    }
    InputKeyEvent(key, down);
}

void ControlsFocusChanged(bool active) {
    focused = active;
    FollowHold();
}

void StepControls() {
    if (volumeSignLeft <= 0) return;
    if (--volumeSignLeft == 0) ShowSign();
}

void ResetControls() {
    paused = false;
    volumeSignLeft = 0;
    SetMasterVolume(MASTER_VOLUME_STEPS);
    SetSoundMuted(false);
    HoldSound(false);
    HoldClock(false);
    SetDisplaySign(nullptr, 0, 0, 0, 0, false);
    ResetCaptions();
}
