// input.cpp - keyboard, mouse, the clock and the random sequence.
//
// Owns the key table (KEY_CODES entries: down now, pressed since the previous query), the
// sampled mouse (mouseX, mouseY, mouseLeft) and the random seed. The platform backends feed
// the key table from their key and button events through InputKeyEvent; the left mouse
// button is key VK_LBUTTON. Every key change also goes to targets.h, and the mouse sample lets
// the keys point at the game's buttons there. The game's clock can be held (a pause).
// Depends on: targets.h, the platform (PlatCursorPos, PlatTicks); engine.h declares the calls the
// backends make here (InputKeyEvent, ReleaseAllKeys).
#include "app/services/input.h"

#include "app/services/targets.h"
#include "platform/engine.h"
#include "platform/platform.h"

int mouseX = 0;
int mouseY = 0;
int mouseLeft = 0;

struct KeyState {
    bool down;
    bool pressed; // pressed since the previous KeyDown of this key
};

namespace {

KeyState keys[KEY_CODES];
uint32_t seed = 0;
// The game's clock: held since heldAt, and held heldTotal milliseconds before.
bool clockHeld = false;
uint32_t heldAt = 0, heldTotal = 0;

} // namespace

int KeyDown(int key) {
    if (key < 0 || key >= KEY_CODES) return 0;
    KeyState& k = keys[key];
    // As an asynchronous key state widened with its sign: bit 15 (down) becomes negative.
    int result = (k.down ? static_cast<int>(static_cast<int16_t>(KEYSTATE_DOWN)) : 0) |
                 (k.pressed ? KEYSTATE_PRESSED : 0);
    k.pressed = false;
    return result;
}

void FlushKeys() {
    for (int key = 0; key < FLUSHED_KEY_CODES; ++key)
        KeyDown(key);
}

void PollInput() {
    int x = mouseX, y = mouseY;
    const bool read = PlatCursorPos(&x, &y);
    if (read) {
        mouseX = x;
        mouseY = y;
    }
    int left = (KeyDown(VK_LBUTTON) & (KEYSTATE_DOWN | KEYSTATE_PRESSED)) != 0 ? 1 : 0;
    AimPointer(read, x, y, &mouseX, &mouseY, &left);
    mouseLeft = left;
}

uint32_t ClockTicks() {
    if (clockHeld) return heldAt - heldTotal;
    return PlatTicks() - heldTotal;
}

void HoldClock(bool hold) {
    if (hold == clockHeld) return;
    clockHeld = hold;
    if (hold)
        heldAt = PlatTicks();
    else
        heldTotal += PlatTicks() - heldAt;
}

uint32_t Random() {
    seed = seed + PlatTicks() + RANDOM_STEP;
    return seed;
}

void InputKeyEvent(int key, bool down) {
    if (key < 0 || key >= KEY_CODES) return;
    if (down && !keys[key].down) keys[key].pressed = true;
    keys[key].down = down;
    TargetKeyEvent(key, down);
}

void ReleaseAllKeys() {
    for (KeyState& k : keys)
        k.down = false;
}

void ResetInput() {
    for (KeyState& k : keys)
        k = KeyState{};
    seed = 0;
    mouseX = mouseY = mouseLeft = 0;
    clockHeld = false;
    heldAt = heldTotal = 0;
    ResetTargets();
}
