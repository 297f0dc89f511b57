// gamepad.js - game controllers through the Gamepad API, mapped as the desktop game maps them
// (backends/sdl/gamepad.h): the d-pad and the left stick are the arrow keys (the stick only
// left, right and up), which also choose the buttons of the menu and the quiz; the south button
// fires and clicks (Shift and the left button), the east one drops a bomb (space), the
// shoulders choose the weapon (F1, F2), Start is Escape and Back pauses (P). The left stick
// also moves the pointer, at up to GAMEPAD_POINTER_SPEED display pixels a second, until the
// mouse moves again. Pads of the standard layout only, any number, plugged in and out at any
// time: a key is down while any pad holds it, and a pad that goes lets go of what it held.
// The program asks for the pads once a frame (pollGamepads), from the first pad the browser
// announces on (gamepadconnected, at a pad's first button press). The browser polls the
// machine's controllers for as long as a page listens for them, at some cost to an idle page;
// the page listens from the start, so that a pad works from its first press.
// Depends on: input.js (the pointer), program.js, values.js, the program (Module).
import { pointer } from './input.js';
import { program } from './program.js';
import {
  DISPLAY_HEIGHT, DISPLAY_WIDTH, GAMEPAD_AXIS_MAX, GAMEPAD_DEAD_ZONE, GAMEPAD_POINTER_SPEED,
  VK_DOWN, VK_ESCAPE, VK_F1, VK_F2, VK_LBUTTON, VK_LEFT, VK_P, VK_RIGHT, VK_SHIFT, VK_SPACE, VK_UP,
} from './values.js';

// The keys a pad presses, and the buttons of the standard layout that press them.
const PAD_KEYS = [VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_SHIFT, VK_LBUTTON, VK_SPACE, VK_F1, VK_F2,
  VK_ESCAPE, VK_P];
const BUTTON_KEYS = [
  [0, [VK_SHIFT, VK_LBUTTON]], // south
  [1, [VK_SPACE]],             // east
  [4, [VK_F1]],                // left shoulder
  [5, [VK_F2]],                // right shoulder
  [8, [VK_P]],                 // Back
  [9, [VK_ESCAPE]],            // Start
  [12, [VK_UP]], [13, [VK_DOWN]], [14, [VK_LEFT]], [15, [VK_RIGHT]], // the d-pad
].map(([button, keys]) => [button, keys.map((k) => PAD_KEYS.indexOf(k))]);
const [LEFT, RIGHT, UP] = [VK_LEFT, VK_RIGHT, VK_UP].map((k) => PAD_KEYS.indexOf(k));
const STICK_X = 0;
const STICK_Y = 1;
const DEAD_ZONE = GAMEPAD_DEAD_ZONE / GAMEPAD_AXIS_MAX; // of a stick's travel, 0..1
// The longest time one pointer step moves the pointer for: after a stall it does not jump.
const POINTER_STEP_LIMIT_MS = 100;

let watching = false; // a pad was announced
const down = new Uint8Array(PAD_KEYS.length); // the keys the pads hold, as the program has them
const wanted = new Uint8Array(PAD_KEYS.length);
let lastPollMs = 0;
let padX = 0; // the pointer the stick moves, in display pixels
let padY = 0;

window.addEventListener('gamepadconnected', () => { watching = true; });
// Keys held when the page loses the focus were let go (the program does so); a pad still
// holding them presses them again.
window.addEventListener('blur', () => down.fill(0));

// The stick's share beyond the dead zone, -1..1.
function deflection(value) {
  const magnitude = Math.abs(value);
  if (magnitude < DEAD_ZONE) return 0;
  return Math.sign(value) * Math.min(1, (magnitude - DEAD_ZONE) / (1 - DEAD_ZONE));
}

// Reads every pad and hands the program what changed since the last frame.
export function pollGamepads() {
  if (!watching || !program.ready) return;
  const now = performance.now();
  const elapsed = Math.min(now - lastPollMs, POINTER_STEP_LIMIT_MS);
  lastPollMs = now;
  wanted.fill(0);
  let dx = 0;
  let dy = 0;
  for (const pad of navigator.getGamepads()) {
    if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
    for (const [button, keys] of BUTTON_KEYS) {
      if (pad.buttons[button] && pad.buttons[button].pressed) for (const k of keys) wanted[k] = 1;
    }
    const x = pad.axes[STICK_X] || 0;
    const y = pad.axes[STICK_Y] || 0;
    if (x <= -DEAD_ZONE) wanted[LEFT] = 1;
    if (x >= DEAD_ZONE) wanted[RIGHT] = 1;
    if (y <= -DEAD_ZONE) wanted[UP] = 1;
    dx += deflection(x);
    dy += deflection(y);
  }
  if (dx !== 0 || dy !== 0) movePointer(dx, dy, elapsed);
  for (let k = 0; k < PAD_KEYS.length; ++k) {
    if (wanted[k] === down[k]) continue;
    down[k] = wanted[k];
    Module._WebKey(PAD_KEYS[k], down[k]);
  }
}

function movePointer(dx, dy, elapsed) {
  if (!pointer.byPad) {
    pointer.byPad = true;
    padX = pointer.x;
    padY = pointer.y;
  }
  const step = GAMEPAD_POINTER_SPEED * elapsed / 1000;
  padX = Math.min(Math.max(padX + dx * step, 0), DISPLAY_WIDTH - 1);
  padY = Math.min(Math.max(padY + dy * step, 0), DISPLAY_HEIGHT - 1);
  pointer.x = Math.floor(padX);
  pointer.y = Math.floor(padY);
  Module._WebPointerMove(pointer.x, pointer.y);
}
