// start.js - the page's start-up: it loads the program (spelkalaset.js, which index.html loads
// after this module) and its data tree, packed in two: the menu's pack, with a progress bar,
// before the program starts, and the games' pack while the menu already runs (the player's
// keys and clicks reach the program once it is in; a slim bar shows it coming). It makes the
// functions the program calls (window.webPage, through EM_JS in backends/web/*.cpp) and the
// emscripten runtime's settings (window.Module), and once everything is loaded registers the
// service worker. With ?trace in the address the tests' probes are put on (probes.js); with
// ?captions the captions of the spoken lines start on.
// Depends on: every other module of the page.
import { MENU_PACK, GAMES_PACK, loadedWhole, startAgainOnNewRelease, watchForNewRelease } from './files.js';
import { openCanvas, showRect, showCursor, canvas } from './display.js';
import { activity } from './input.js';
import { pollGamepads } from './gamepad.js';
import * as overlays from './overlays.js';
import { fetchPack, installPack } from './packs.js';
import { installProbes } from './probes.js';
import { program } from './program.js';
import * as sound from './sound.js';
import { registerWorker } from './worker.js';

const params = new URLSearchParams(location.search);

const webPage = {
  wantsTrace: () => params.has('trace'),
  wantsBench: () => params.has('bench'),
  wantsCaptions: () => params.has('captions'),
  caption: overlays.showCaption,
  trace: () => {},
  setMode: (name) => { program.mode = name; overlays.updateTouchpad(); },
  message: overlays.showMessage,
  ended: (code) => {
    program.started = false;
    program.ready = false;
    sound.closeAudio();
    overlays.showEnded(code);
  },
  openCanvas,
  showRect,
  showCursor,
  openAudio: sound.openAudio,
  audioPlaying: sound.audioPlaying,
  audioResting: sound.audioResting,
  wakeAudio: sound.resumeAudio,
  closeAudio: sound.closeAudio,
  pollGamepads,
};
if (params.has('trace')) installProbes(webPage);
window.webPage = webPage;

// The page stops with a message when a pack cannot be fetched, is not sound or cannot be
// put into the program's file system, unless the server holds a new release by now: then it
// starts again on that.
async function packFailed(url, error) {
  if (await startAgainOnNewRelease()) return;
  webPage.message('Spelkalaset', `Spelets filer kunde inte hämtas (${url}: ${error.message}).`);
  webPage.ended(1);
}

// The menu's pack is on its way before the program is; the program starts once it is in. A
// failure to fetch it is told at once, whether the program's script is in yet or not.
const menuPack = fetchPack(MENU_PACK, overlays.showMenuProgress);
menuPack.catch((error) => packFailed(MENU_PACK, error));

// The games' pack, once the program runs; the player's input reaches the program when it is
// in, and then the service worker may fetch the site for offline use.
function loadGames() {
  overlays.showGamesLoading(true);
  fetchPack(GAMES_PACK, overlays.showGamesProgress).then((pack) => {
    if (!program.started) return;
    installPack(pack);
    program.ready = true;
    overlays.showGamesLoading(false);
    loadedWhole();
    registerWorker();
    watchForNewRelease();
  }).catch((error) => packFailed(GAMES_PACK, error));
}

window.Module = {
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  preRun: [() => {
    Module.addRunDependency('menu-pack');
    menuPack.then((pack) => {
      installPack(pack);
      Module.removeRunDependency('menu-pack');
    }, () => {}).catch((error) => packFailed(MENU_PACK, error));
  }],
  // The program's functions may be called from here on; main() follows.
  onRuntimeInitialized: () => {
    program.started = true;
    overlays.hideLoading();
    canvas.focus({ preventScroll: true });
  },
  postRun: [activity, () => { if (program.started) loadGames(); }],
  // Before the program runs, its own file may be gone (a new release on the server).
  onAbort: async (what) => {
    if (!program.started && await startAgainOnNewRelease()) return;
    webPage.message('Error', String(what));
    webPage.ended(1);
  },
};
