// gamepad.h - game controllers (SDL's game controller API), hot-plugged, fed into the same key
// and mouse state as the keyboard and the mouse.
//
// Mapping (GAMEPAD_KEYS): the d-pad or the left stick turns (left, right) and thrusts (up); the
// d-pad's four directions are the arrow keys, which also move between the buttons of the menu
// and the quiz; the south button fires (Shift) and clicks (the left mouse button); the east
// button launches a bomb (space); the left and right shoulder buttons choose the weapon (F1,
// F2); Start is Escape; Back pauses (P). The left stick also moves the pointer, at up to
// GAMEPAD_POINTER_SPEED display pixels a second, until the mouse moves again. At most GAMEPAD_SLOTS
// controllers are open at once. The header names no SDL type beyond a declaration, so that tests
// need no SDL header. Depends on: input.h (the key codes, the stick's dead zone and the
// pointer's speed, which the browser's page shares), record.h (the key feed), SDL2.
#pragma once

#include "app/services/input.h" // GAMEPAD_DEAD_ZONE, GAMEPAD_POINTER_SPEED

union SDL_Event;

constexpr int GAMEPAD_SLOTS = 8;
constexpr int GAMEPAD_KEYS = 11;

// Starts the controller subsystem and opens the controllers already plugged in. false when
// SDL has no controller support here (the game then runs without).
bool OpenGamepads();
// Closes every controller and the subsystem.
void CloseGamepads();
// Handles one SDL event: plugging, buttons and sticks; a mouse motion gives the pointer back
// to the mouse. true when the event was a controller's.
bool GamepadEvent(const SDL_Event& event);
// The pointer: when the stick has moved it since the mouse last moved, moves it on for the
// time since the previous call (at most a tenth of a second) and writes it to *x, *y (display
// pixels, clamped to width x height); *x, *y are where the mouse is otherwise.
void GamepadPointer(int* x, int* y, int width, int height, unsigned nowMs);
// Controllers open now.
int GamepadCount();

// ---- tests: a virtual controller through SDL's virtual joystick ----

// Attaches and opens a virtual controller; its index, or -1.
int AttachVirtualGamepad();
// Sets a button (SDL_GameControllerButton number) or an axis (SDL_GameControllerAxis number,
// -32768..32767) of the virtual controller.
void SetVirtualGamepadButton(int button, bool down);
void SetVirtualGamepadAxis(int axis, int value);
// Detaches it.
void DetachVirtualGamepad();
// Takes every waiting SDL event and hands the controller events to GamepadEvent.
void PumpGamepadEvents();
