// gamepad.cpp - game controllers fed into the key and mouse state.
//
// Keeps up to GAMEPAD_SLOTS open controllers, and for each of the GAMEPAD_KEYS virtual keys the
// sources that hold it down (d-pad, stick, button; from any controller): the key goes down when
// its first source does and up when its last one lets go, so that the d-pad and the stick can
// both steer. The stick's pointer is a floating-point position in display pixels.
// Depends on: record.h (RecordKeyEvent: the input service, and the recording), input.h (key
// codes), SDL2's game controller and virtual joystick API.
#include "backends/sdl/gamepad.h"

#include <initializer_list>

#include <SDL.h>

#include "app/services/input.h"
#include "backends/desktop/record.h"

static_assert(GAMEPAD_AXIS_MAX == SDL_JOYSTICK_AXIS_MAX, "the shared stick range is SDL's");

namespace {

// Sources of a key, as bits: several may hold one key down.
enum Source : unsigned {
    FROM_DPAD = 1,
    FROM_STICK = 2,
    FROM_BUTTON = 4,
};
// Bits of sources each controller slot takes in a binding.
constexpr int SOURCE_BITS = 3;
// The longest time one pointer step moves the pointer for: after a stall the pointer does not
// jump across the page.
constexpr unsigned POINTER_STEP_LIMIT_MS = 100;

struct Binding {
    int key;
    unsigned sources; // per controller slot: sources << (SOURCE_BITS * slot)
};

// The keys a controller presses, in a fixed order.
Binding bindings[GAMEPAD_KEYS] = {{VK_LEFT, 0},    {VK_RIGHT, 0}, {VK_UP, 0}, {VK_SHIFT, 0},
                                  {VK_LBUTTON, 0}, {VK_SPACE, 0}, {VK_F1, 0}, {VK_F2, 0},
                                  {VK_ESCAPE, 0},  {VK_DOWN, 0},  {VK_P, 0}};

SDL_GameController* pads[GAMEPAD_SLOTS];
bool subsystemOpen = false;
int stickX[GAMEPAD_SLOTS], stickY[GAMEPAD_SLOTS];
bool pointerOwned = false; // the stick moved the pointer since the mouse last moved
float pointerX = 0, pointerY = 0;
unsigned lastPointerMs = 0;
int virtualIndex = -1;
SDL_Joystick* virtualJoystick = nullptr;

void Press(int key, int slot, unsigned source, bool down) {
    for (Binding& b : bindings) {
        if (b.key != key) continue;
        unsigned bit = source << (SOURCE_BITS * slot);
        bool before = b.sources != 0;
        b.sources = down ? (b.sources | bit) : (b.sources & ~bit);
        bool after = b.sources != 0;
        if (before != after) RecordKeyEvent(key, after);
        return;
    }
}

// Lets go of everything a slot holds (its controller was unplugged).
void ReleaseSlot(int slot) {
    for (Binding& b : bindings)
        for (unsigned source : {FROM_DPAD, FROM_STICK, FROM_BUTTON})
            if (b.sources & (source << (SOURCE_BITS * slot))) Press(b.key, slot, source, false);
    stickX[slot] = stickY[slot] = 0;
}

int SlotOf(SDL_JoystickID id) {
    for (int i = 0; i < GAMEPAD_SLOTS; ++i)
        if (pads[i] && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pads[i])) == id)
            return i;
    return -1;
}

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (SlotOf(id) >= 0) return;
    for (SDL_GameController*& pad : pads) {
        if (pad) continue;
        pad = SDL_GameControllerOpen(deviceIndex);
        return;
    }
}

void Button(int slot, int button, bool down) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        Press(VK_LEFT, slot, FROM_DPAD, down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        Press(VK_RIGHT, slot, FROM_DPAD, down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        Press(VK_UP, slot, FROM_DPAD, down);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        Press(VK_DOWN, slot, FROM_DPAD, down);
        break;
    case SDL_CONTROLLER_BUTTON_BACK:
        Press(VK_P, slot, FROM_BUTTON, down);
        break;
    case SDL_CONTROLLER_BUTTON_A:
        Press(VK_SHIFT, slot, FROM_BUTTON, down);
        Press(VK_LBUTTON, slot, FROM_BUTTON, down);
        break;
    case SDL_CONTROLLER_BUTTON_B:
        Press(VK_SPACE, slot, FROM_BUTTON, down);
        break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        Press(VK_F1, slot, FROM_BUTTON, down);
        break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        Press(VK_F2, slot, FROM_BUTTON, down);
        break;
    case SDL_CONTROLLER_BUTTON_START:
        Press(VK_ESCAPE, slot, FROM_BUTTON, down);
        break;
    default:
        break;
    }
}

void Axis(int slot, int axis, int value) {
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stickX[slot] = value;
        Press(VK_LEFT, slot, FROM_STICK, value <= -GAMEPAD_DEAD_ZONE);
        Press(VK_RIGHT, slot, FROM_STICK, value >= GAMEPAD_DEAD_ZONE);
    } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stickY[slot] = value;
        Press(VK_UP, slot, FROM_STICK, value <= -GAMEPAD_DEAD_ZONE);
    }
}

// The stick's share beyond the dead zone, -1..1.
float Deflection(int value) {
    int magnitude = value < 0 ? -value : value;
    if (magnitude < GAMEPAD_DEAD_ZONE) return 0;
    float share =
        float(magnitude - GAMEPAD_DEAD_ZONE) / float(GAMEPAD_AXIS_MAX - GAMEPAD_DEAD_ZONE);
    if (share > 1) share = 1;
    return value < 0 ? -share : share;
}

} // namespace

bool OpenGamepads() {
    if (subsystemOpen) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
    subsystemOpen = true;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
    return true;
}

void CloseGamepads() {
    if (!subsystemOpen) return;
    DetachVirtualGamepad();
    for (int i = 0; i < GAMEPAD_SLOTS; ++i) {
        if (!pads[i]) continue;
        ReleaseSlot(i);
        SDL_GameControllerClose(pads[i]);
        pads[i] = nullptr;
    }
    pointerOwned = false;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    subsystemOpen = false;
}

bool GamepadEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        int slot = SlotOf(e.cdevice.which);
        if (slot >= 0) {
            ReleaseSlot(slot);
            SDL_GameControllerClose(pads[slot]);
            pads[slot] = nullptr;
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        int slot = SlotOf(e.cbutton.which);
        if (slot >= 0) Button(slot, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        int slot = SlotOf(e.caxis.which);
        if (slot >= 0) Axis(slot, e.caxis.axis, e.caxis.value);
        return true;
    }
    case SDL_MOUSEMOTION:
        pointerOwned = false;
        return false;
    default:
        return false;
    }
}

void GamepadPointer(int* x, int* y, int width, int height, unsigned nowMs) {
    float dx = 0, dy = 0;
    for (int i = 0; i < GAMEPAD_SLOTS; ++i) {
        if (!pads[i]) continue;
        dx += Deflection(stickX[i]);
        dy += Deflection(stickY[i]);
    }
    unsigned elapsed = nowMs - lastPointerMs;
    lastPointerMs = nowMs;
    if (elapsed > POINTER_STEP_LIMIT_MS) elapsed = POINTER_STEP_LIMIT_MS;
    if (dx != 0 || dy != 0) {
        if (!pointerOwned) {
            pointerOwned = true;
            pointerX = float(*x);
            pointerY = float(*y);
        }
        pointerX += dx * GAMEPAD_POINTER_SPEED * float(elapsed) / 1000.0f;
        pointerY += dy * GAMEPAD_POINTER_SPEED * float(elapsed) / 1000.0f;
    }
    if (!pointerOwned) return;
    if (pointerX < 0) pointerX = 0;
    if (pointerY < 0) pointerY = 0;
    if (pointerX > float(width - 1)) pointerX = float(width - 1);
    if (pointerY > float(height - 1)) pointerY = float(height - 1);
    *x = int(pointerX);
    *y = int(pointerY);
}

int GamepadCount() {
    int n = 0;
    for (SDL_GameController* pad : pads)
        if (pad) ++n;
    return n;
}

int AttachVirtualGamepad() {
    if (virtualIndex >= 0) return virtualIndex;
    virtualIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                             SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (virtualIndex < 0) return -1;
    virtualJoystick = SDL_JoystickOpen(virtualIndex);
    return virtualIndex;
}

void SetVirtualGamepadButton(int button, bool down) {
    if (virtualJoystick) SDL_JoystickSetVirtualButton(virtualJoystick, button, down ? 1 : 0);
}

void SetVirtualGamepadAxis(int axis, int value) {
    if (virtualJoystick) SDL_JoystickSetVirtualAxis(virtualJoystick, axis, Sint16(value));
}

void DetachVirtualGamepad() {
    if (virtualIndex < 0) return;
    if (virtualJoystick) SDL_JoystickClose(virtualJoystick);
    virtualJoystick = nullptr;
    SDL_JoystickDetachVirtual(virtualIndex);
    virtualIndex = -1;
}

void PumpGamepadEvents() {
    SDL_JoystickUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        GamepadEvent(e);
}
