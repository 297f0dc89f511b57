// overlays.js - what the page shows over and beside the canvas: the loading panel and the
// overlays.js - what the page shows over and beside the canvas: the loading panel and the
// games' slim progress bar, the message box, the goodbye page, the full-screen button, the
// caption of the spoken line with the captions button (which gives the program the key C), and
// the on-screen buttons of the snack game (shown once a touch is seen, in that game only; each
// names the key it holds down, data-key="VK_...").
// Depends on: program.js, values.js, the page's elements (index.html), the program
// (Module).
import { program } from './program.js';
import * as values from './values.js';
import { MODE_NAMES, MODE_SNACK, VK_C } from './values.js';

const $ = (id) => document.getElementById(id);
const touchpad = $('touchpad');
let touchSeen = matchMedia('(hover: none) and (pointer: coarse)').matches;

function show(id, shown) {
  $(id).hidden = !shown;
}

// The share of the menu's pack (loading panel) or the games' pack (slim bar) that is in.
export function showMenuProgress(share) {
  $('progress').value = share;
}

export function showGamesProgress(share) {
  $('games-progress').value = share;
}

// The slim bar shows while the games' pack comes.
export function showGamesLoading(shown) {
  show('games-progress', shown);
}

export function hideLoading() {
  show('loading', false);
}

// The message box with its caption and text, over whatever shows.
export function showMessage(caption, text) {
  $('message-caption').textContent = caption;
  $('message-text').textContent = text;
  show('loading', false);
  show('message', true);
}

// What shows once the program has ended: the goodbye page (code 0), else the message box's
// "the game has stopped" with a button that starts it again.
export function showEnded(code) {
  touchpad.hidden = true;
  if (code === 0) {
    $('screen').hidden = true;
    show('goodbye', true);
    $('again').focus();
  } else {
    show('loading', false);
    show('message-stopped', true);
    $('message-ok').textContent = 'Starta om';
    show('message', true);
  }
}

// The caption of the spoken line now playing ('' for none) as a line of text over the bottom of
// the canvas, announced by screen readers; on: captions are on (the button shows it).
export function showCaption(text, on) {
  const caption = $('caption');
  caption.textContent = text;
  caption.hidden = text === '';
  $('captions').setAttribute('aria-pressed', on ? 'true' : 'false');
}

// ---- full screen, where the browser has it (an iPhone's has not) ----

const fullscreenEnabled = Boolean(document.fullscreenEnabled || document.webkitFullscreenEnabled);

// The page goes to full screen, or leaves it (F11, Alt+Enter and the button).
export function toggleFullscreen() {
  if (!fullscreenEnabled) return;
  const page = document.documentElement;
  const done = () => {};
  if (document.fullscreenElement) document.exitFullscreen().catch(done);
  else if (document.webkitFullscreenElement) document.webkitExitFullscreen();
  else if (page.requestFullscreen) page.requestFullscreen({ navigationUI: 'hide' }).catch(done);
  else if (page.webkitRequestFullscreen) page.webkitRequestFullscreen();
}
show('fullscreen', fullscreenEnabled);

// ---- the on-screen buttons of the snack game ----

// A pointer event: a touch shows the on-screen buttons from now on (in the snack game).
export function noteTouch(event) {
  if (event.pointerType === 'touch' && !touchSeen) {
    touchSeen = true;
    updateTouchpad();
  }
}

// Shows or hides the on-screen buttons for the game mode that runs.
export function updateTouchpad() {
  const shown = touchSeen && program.mode === MODE_NAMES[MODE_SNACK];
  if (touchpad.hidden === !shown) return;
  touchpad.hidden = !shown;
  if (!shown) for (const b of touchpad.querySelectorAll('button.held')) release(b);
}

// The virtual-key code an on-screen button holds down (its data-key names it).
function keyOf(button) {
  return values[button.dataset.key];
}

function release(button) {
  if (!button.classList.contains('held')) return;
  button.classList.remove('held');
  if (program.ready) Module._WebKey(keyOf(button), 0);
}

for (const button of touchpad.querySelectorAll('button')) {
  if (!Number.isInteger(keyOf(button))) throw new Error(`no key ${button.dataset.key}`);
  button.addEventListener('pointerdown', (event) => {
    noteTouch(event);
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    button.classList.add('held');
    if (program.ready) Module._WebKey(keyOf(button), 1);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    button.addEventListener(type, () => release(button));
  button.addEventListener('contextmenu', (event) => event.preventDefault());
}

$('fullscreen').addEventListener('click', toggleFullscreen);
$('captions').addEventListener('click', () => {
  if (!program.ready) return;
  Module._WebKey(VK_C, 1);
  Module._WebKey(VK_C, 0);
});
$('again').addEventListener('click', () => location.reload());
$('message-ok').addEventListener('click', () => {
  if ($('message-stopped').hidden) show('message', false);
  else location.reload();
});
