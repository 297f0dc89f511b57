// input.cpp - keyboard, mouse and window events of the SDL backend.
//
// Keys and the left mouse button reach the input service as the virtual-key codes the games
// use (through the recorder, record.h, which also writes them to an input script with
// --record, to the program's AppKeyEvent); both Shift keys are one key, the keypad's digits,
// Enter, plus and minus are those of the main keyboard, and Pause is P. Game controllers feed the
// same keys and pointer (gamepad.h). Focus changes are the program's activation; a window that lost
// its picture is shown whole again. Depends on: SDL2, the engine (platform/engine.h,
// app/services/input.h), gamepad.h, record.h, present.h.
#include <SDL.h>

#include "app/services/input.h"
#include "backends/sdl/gamepad.h"
#include "backends/sdl/present.h"
#include "backends/desktop/record.h"
#include "backends/sdl/sdl_local.h"
#include "platform/engine.h"
#include "platform/platform.h"

bool windowClosed = false;

namespace {

bool leftShift = false, rightShift = false;

// The virtual-key code for an SDL key, or 0 for keys the game does not know.
int VirtualKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + static_cast<int>(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + static_cast<int>(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<int>(key - SDLK_F1);
    // The keypad's digits are the digits (the quiz's answers).
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return '1' + static_cast<int>(key - SDLK_KP_1);
    switch (key) {
    case SDLK_KP_0:
        return '0';
    case SDLK_KP_ENTER:
        return VK_RETURN;
    // Plus and minus of the main keyboard (also '=' where plus is its shifted sign) and of
    // the keypad set the volume.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
        return VK_ADD;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    // The Pause key pauses, as P does.
    case SDLK_PAUSE:
        return VK_P;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    default:
        return 0;
    }
}

void HandleKey(const SDL_KeyboardEvent& e, bool down) {
    if (e.repeat) return;
    SDL_Keycode sym = e.keysym.sym;
    if (down && ((sym == SDLK_RETURN && (e.keysym.mod & KMOD_ALT)) || sym == SDLK_F11)) {
        ToggleFullscreen();
        return;
    }
    // Both Shift keys are one virtual key, down while either is held.
    if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) {
        (sym == SDLK_LSHIFT ? leftShift : rightShift) = down;
        RecordKeyEvent(VK_SHIFT, leftShift || rightShift);
        return;
    }
    int vk = VirtualKey(sym);
    if (vk) RecordKeyEvent(vk, down);
}

} // namespace

void HandleEvent(const SDL_Event& e) {
    if (GamepadEvent(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        windowClosed = true;
        AppWindowDestroyed();
        break;
    case SDL_KEYDOWN:
        HandleKey(e.key, true);
        break;
    case SDL_KEYUP:
        HandleKey(e.key, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            RecordKeyEvent(VK_LBUTTON, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            AppActivate(1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys let go while another program has the keyboard would stay down forever.
            RecordReleaseAllKeys();
            leftShift = rightShift = false;
            AppActivate(0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            windowClosed = true;
            AppWindowDestroyed();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
            // Frames show only what changed; a window that lost its picture needs all of it.
            if (displayOpen) PresenterWindowChanged();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

bool PlatCursorPos(int* x, int* y) {
    if (!displayOpen) return false;
    int wx = 0, wy = 0;
    SDL_GetMouseState(&wx, &wy);
    if (!PresenterWindowToPage(wx, wy, x, y)) return false;
    GamepadPointer(x, y, pageWidth, pageHeight, SDL_GetTicks());
    RecordCursor(*x, *y);
    return true;
}
