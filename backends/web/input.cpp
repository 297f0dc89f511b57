// input.cpp - keys and the pointer of the web backend, as the page hands them over.
//
// The page (site/input.js) turns keyboard events into the virtual-key codes the games use,
// pointer events of the mouse, a pen or a finger into display pixels and the left button,
// and the on-screen buttons of the snack game into their keys; it lets go of every key when
// the page loses the focus (main.cpp, WebActivate). A tap is a move, a press and a release.
// The page reads the gamepads when the frame loop asks, once a frame (PollGamepads), and hands
// over their keys and pointer the same way.
// Depends on: the engine (platform/engine.h, app/services/input.h), web_local.h.
#include "app/services/input.h"
#include "backends/web/web_local.h"
#include "platform/engine.h"
#include "platform/platform.h"

namespace {

int pointerX = 0, pointerY = 0;

// clang-format off
EM_JS(void, PagePollGamepads, (), { webPage.pollGamepads(); });
// clang-format on

} // namespace

void PollGamepads() {
    PagePollGamepads();
}

// A key (a virtual-key code) went down or up: the program's own keys (pause, mute, volume)
// act at once, the rest reach the input service.
WEB_EXPORT void WebKey(int key, int down) {
    if (key > 0 && key < KEY_CODES) AppKeyEvent(key, down != 0);
}

// The pointer moved to (x, y) in display pixels.
WEB_EXPORT void WebPointerMove(int x, int y) {
    pointerX = x;
    pointerY = y;
}

// The pointer's button (a mouse's left button, a finger or a pen) went down or up at (x, y).
WEB_EXPORT void WebPointerButton(int x, int y, int down) {
    WebPointerMove(x, y);
    AppKeyEvent(VK_LBUTTON, down != 0);
}

bool PlatCursorPos(int* x, int* y) {
    *x = pointerX;
    *y = pointerY;
    return true;
}
