// input.js - the player's keys and pointer, and the page's activation, handed to the program.
//
// Keyboard events become the program's virtual-key codes (values.js); pointer events of the
// mouse, a pen or a finger become display pixels and the left button; the program hears when
// the page is hidden or loses the focus (it lets go of every key then). Keys and clicks reach
// the program once the games' pack is in (program.ready), so that no game starts without its
// files. Depends on: display.js, overlays.js, program.js, values.js, the program (Module).
import { canvas } from './display.js';
import { noteTouch, toggleFullscreen } from './overlays.js';
import { program } from './program.js';
import {
  DISPLAY_HEIGHT, DISPLAY_WIDTH, VK_ADD, VK_BACK, VK_CONTROL, VK_DOWN, VK_ESCAPE, VK_F1, VK_LEFT,
  VK_MENU, VK_P, VK_RETURN, VK_RIGHT, VK_SHIFT, VK_SPACE, VK_SUBTRACT, VK_TAB, VK_UP,
} from './values.js';

const NAMED_KEYS = {
  ArrowLeft: VK_LEFT, ArrowUp: VK_UP, ArrowRight: VK_RIGHT, ArrowDown: VK_DOWN,
  Space: VK_SPACE, Escape: VK_ESCAPE, Enter: VK_RETURN, NumpadEnter: VK_RETURN,
  Tab: VK_TAB, Backspace: VK_BACK, ControlLeft: VK_CONTROL, ControlRight: VK_CONTROL,
  AltLeft: VK_MENU, AltRight: VK_MENU, Pause: VK_P, Equal: VK_ADD, NumpadAdd: VK_ADD,
  Minus: VK_SUBTRACT, NumpadSubtract: VK_SUBTRACT,
};
const F_KEYS = 12;
// Where the pointer is, in display pixels, and whether a gamepad's stick put it there (it then
// stays the stick's until the mouse moves).
export const pointer = { x: 0, y: 0, byPad: false };
const shift = { ShiftLeft: false, ShiftRight: false };
let focused = true;

// The virtual-key code of a key (its KeyboardEvent.code), 0 for keys the program does not know.
// Letters and digits are their upper-case character codes.
export function keyCode(code) {
  if (code in NAMED_KEYS) return NAMED_KEYS[code];
  let m = /^Key([A-Z])$/.exec(code);
  if (m) return m[1].charCodeAt(0);
  m = /^(?:Digit|Numpad)([0-9])$/.exec(code);
  if (m) return m[1].charCodeAt(0);
  m = /^F([0-9]+)$/.exec(code);
  if (m && m[1] >= 1 && m[1] <= F_KEYS) return VK_F1 - 1 + Number(m[1]);
  return 0;
}

// Keys the browser must not act on itself (scrolling, search, reload, its own full screen).
function keepFromBrowser(code) {
  return /^(Arrow|F[0-9])/.test(code) || code === 'Space' || code === 'Tab' ||
    code === 'Backspace' || code === 'Escape';
}

function onKey(event, down) {
  if (!program.started) return;
  const code = event.code;
  if (keepFromBrowser(code)) event.preventDefault();
  if (down && (code === 'F11' || (code === 'Enter' && event.altKey))) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (event.repeat || !program.ready) return;
  if (code in shift) {
    shift[code] = down;
    Module._WebKey(VK_SHIFT, shift.ShiftLeft || shift.ShiftRight ? 1 : 0);
    return;
  }
  const key = keyCode(code);
  if (key) Module._WebKey(key, down ? 1 : 0);
}
window.addEventListener('keydown', (e) => onKey(e, true));
window.addEventListener('keyup', (e) => onKey(e, false));

// ---- activation ----

// Tells the program whether the page is shown with the focus.
export function activity() {
  if (program.started) Module._WebActivate(!document.hidden && focused ? 1 : 0);
}
document.addEventListener('visibilitychange', activity);
window.addEventListener('blur', () => {
  focused = false;
  shift.ShiftLeft = shift.ShiftRight = false;
  activity();
});
window.addEventListener('focus', () => { focused = true; activity(); });

// ---- the pointer: mouse, pen and touch ----

// The display pixel under a pointer event, kept on the canvas.
function displayPoint(event) {
  const r = canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - r.left) * DISPLAY_WIDTH / r.width);
  const y = Math.floor((event.clientY - r.top) * DISPLAY_HEIGHT / r.height);
  return [Math.min(Math.max(x, 0), DISPLAY_WIDTH - 1), Math.min(Math.max(y, 0), DISPLAY_HEIGHT - 1)];
}

// The pointer moved to `event`'s place.
function movePointer(event) {
  [pointer.x, pointer.y] = displayPoint(event);
  pointer.byPad = false;
  return [pointer.x, pointer.y];
}

canvas.addEventListener('pointermove', (event) => {
  if (!program.started || !event.isPrimary) return;
  const [x, y] = movePointer(event);
  Module._WebPointerMove(x, y);
});
canvas.addEventListener('pointerdown', (event) => {
  noteTouch(event);
  if (!program.ready || !event.isPrimary || event.button !== 0) return;
  event.preventDefault();
  canvas.focus({ preventScroll: true });
  canvas.setPointerCapture(event.pointerId);
  const [x, y] = movePointer(event);
  Module._WebPointerButton(x, y, 1);
});
const pointerUp = (event) => {
  if (!program.ready || !event.isPrimary || event.button !== 0) return;
  const [x, y] = movePointer(event);
  Module._WebPointerButton(x, y, 0);
};
canvas.addEventListener('pointerup', pointerUp);
canvas.addEventListener('pointercancel', pointerUp);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
