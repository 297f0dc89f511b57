// input.js - the player's keys and pointer, and the page's activation, handed to the program.
//
// Keyboard events become the program's virtual-key codes (values.js); pointer events of the
// mouse, a pen or a finger become display pixels and the left button; the program hears when
// the page is hidden or loses the focus (it lets go of every key then). Every key and tap also
// starts the sound (the only time browsers let it start). Keys and clicks reach the program
// once the games' pack is in (program.ready), so that no game starts without its files.
// Depends on: display.js, overlays.js, program.js, sound.js, values.js, the program (Module).
import { canvas } from './display.js';
import { noteTouch, toggleFullscreen } from './overlays.js';
import { program } from './program.js';
import { resumeAudio } from './sound.js';
import * as V from './values.js';

const NAMED_KEYS = {
  ArrowLeft: V.VK_LEFT, ArrowUp: V.VK_UP, ArrowRight: V.VK_RIGHT, ArrowDown: V.VK_DOWN,
  Space: V.VK_SPACE, Escape: V.VK_ESCAPE, Enter: V.VK_RETURN, NumpadEnter: V.VK_RETURN,
  Tab: V.VK_TAB, Backspace: V.VK_BACK, ControlLeft: V.VK_CONTROL, ControlRight: V.VK_CONTROL,
  AltLeft: V.VK_MENU, AltRight: V.VK_MENU, Pause: V.VK_P, Equal: V.VK_ADD, NumpadAdd: V.VK_ADD,
  Minus: V.VK_SUBTRACT, NumpadSubtract: V.VK_SUBTRACT,
};
const F_KEYS = 12;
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
  if (m && m[1] >= 1 && m[1] <= F_KEYS) return V.VK_F1 - 1 + Number(m[1]);
  return 0;
}

// Keys the browser must not act on itself (scrolling, search, reload, its own full screen).
function keepFromBrowser(code) {
  return /^(Arrow|F[0-9])/.test(code) || code === 'Space' || code === 'Tab' ||
    code === 'Backspace' || code === 'Escape';
}

function onKey(event, down) {
  if (!program.started) return;
  if (down) resumeAudio();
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
    Module._WebKey(V.VK_SHIFT, shift.ShiftLeft || shift.ShiftRight ? 1 : 0);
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
  const x = Math.floor((event.clientX - r.left) * V.DISPLAY_WIDTH / r.width);
  const y = Math.floor((event.clientY - r.top) * V.DISPLAY_HEIGHT / r.height);
  return [Math.min(Math.max(x, 0), V.DISPLAY_WIDTH - 1), Math.min(Math.max(y, 0), V.DISPLAY_HEIGHT - 1)];
}

canvas.addEventListener('pointermove', (event) => {
  if (!program.started || !event.isPrimary) return;
  const [x, y] = displayPoint(event);
  Module._WebPointerMove(x, y);
});
canvas.addEventListener('pointerdown', (event) => {
  noteTouch(event);
  resumeAudio();
  if (!program.ready || !event.isPrimary || event.button !== 0) return;
  event.preventDefault();
  canvas.focus({ preventScroll: true });
  canvas.setPointerCapture(event.pointerId);
  const [x, y] = displayPoint(event);
  Module._WebPointerButton(x, y, 1);
});
const pointerUp = (event) => {
  if (!program.ready || !event.isPrimary || event.button !== 0) return;
  const [x, y] = displayPoint(event);
  Module._WebPointerButton(x, y, 0);
};
canvas.addEventListener('pointerup', pointerUp);
canvas.addEventListener('pointercancel', pointerUp);
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
