// worker.js - the service worker (sw.js) from the page's side: registered once the games'
// pack is in, so that its downloads do not slow the game's own. When it cannot store the site
// (the browser's storage is full or refused, or a file did not come), the player is told once
// that the game will not work offline.
// Depends on: files.js, overlays.js.
import { SERVICE_WORKER } from './files.js';
import { showMessage } from './overlays.js';

// Where the page keeps that the player has been told (in the browser's local storage).
const TOLD_KEY = 'spelkalaset-offline-told';

function tellNotOffline() {
  try {
    if (localStorage.getItem(TOLD_KEY)) return;
    localStorage.setItem(TOLD_KEY, '1');
  } catch (e) {
    // Without local storage the player is told on every visit.
  }
  showMessage('Spelkalaset', 'Webbläsaren kunde inte spara spelet, så det går inte att spela utan nät.');
}

// Registers the service worker and watches its installation.
export function registerWorker() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.register(SERVICE_WORKER).then((registration) => {
    const worker = registration.installing;
    if (!worker) return;
    worker.addEventListener('statechange', () => {
      if (worker.state === 'redundant' && !registration.active) tellNotOffline();
    });
  }, tellNotOffline);
}
