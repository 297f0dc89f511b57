// input.h - keyboard, mouse, the clock and the random sequence.
//
// Keeps, for each of the KEY_CODES virtual-key codes, whether the key is down now and whether
// it was pressed since the previous query of that key; the platform feeds both from its key
// and button events (InputKeyEvent, in platform/engine.h). The mouse is sampled once per frame
// by PollInput, which also lets the keys point at the game's buttons (targets.h). Game code reads
// the clock here (ClockTicks), never from the platform. Depends on: the platform (PlatCursorPos,
// PlatTicks), targets.h.
#pragma once

#include <cstdint>

constexpr int KEY_CODES = 256;
// FlushKeys queries the key codes below this one.
constexpr int FLUSHED_KEY_CODES = 255;

// The bits of a key's state as KeyDown gives them before widening: down now (bit 15), and
// pressed since the previous query (bit 0).
constexpr int KEYSTATE_DOWN = 0x8000;
constexpr int KEYSTATE_PRESSED = 1;

// What Random adds to the seed beside the tick count.
constexpr uint32_t RANDOM_STEP = 0x4F74EC13u;

// Virtual-key codes the games use.
constexpr int VK_LBUTTON = 1;
constexpr int VK_SHIFT = 16;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_F1 = 112;
constexpr int VK_F2 = 113;
constexpr int VK_F12 = 123; // quits at once

// Virtual-key codes of the keys that point at the buttons of the menu and the quiz
// (targets.h): Enter, the down arrow, and the digits 1.. that click a button by its number.
constexpr int VK_RETURN = 13;
constexpr int VK_DOWN = 40;
constexpr int VK_DIGIT_1 = '1';
// Virtual-key codes of the program's own keys (the program's controls): pause, mute, the
// captions, and the master volume up and down (both plus and both minus keys give these).
constexpr int VK_P = 'P';
constexpr int VK_M = 'M';
constexpr int VK_C = 'C';
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
// Game controllers, as every backend reads them: a stick's axis runs to GAMEPAD_AXIS_MAX either
// way and counts as centred below GAMEPAD_DEAD_ZONE; beyond it, the stick moves the pointer at
// up to GAMEPAD_POINTER_SPEED display pixels a second.
constexpr int GAMEPAD_AXIS_MAX = 32767;
constexpr int GAMEPAD_DEAD_ZONE = 12000;
constexpr int GAMEPAD_POINTER_SPEED = 480;
// Virtual-key codes of keys no game asks for by name, which every backend hands over alike:
// Backspace, Tab, Ctrl and Alt (either of the two).
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18;

extern int mouseX;
extern int mouseY;
extern int mouseLeft;

// Negative while the key is down; bit 0 set when it was pressed since the previous query of
// that key (the query clears it); 0 when neither.
int KeyDown(int key);
// Queries every key code 0..FLUSHED_KEY_CODES - 1 once and discards the results.
void FlushKeys();
// Samples the mouse position and the left button.
void PollInput();
// Milliseconds the game has run: the platform's tick count (the headless backend's virtual
// clock) less the time the clock was held.
uint32_t ClockTicks();
// Holds the game's clock (the program is paused) or lets it run on from where it stood.
void HoldClock(bool hold);
// seed := seed + tick count + RANDOM_STEP (unsigned, wrapping); returns the new seed.
uint32_t Random();

// Forgets every key state and sets the seed to 0 (tests).
void ResetInput();
