// files.js - the site's files as the page sees them, and its release: the two packs of the
// program's data tree and the service worker, by name (the build, backends/web/name_site.py,
// names every file but the page, the manifest and the service worker by its contents and
// writes those names in here and in index.html, which names the program and the stylesheet),
// and what the page does when the server holds another release than its own: it starts again
// on that release, once, when a file of its own is gone; it offers it ("Ny version – starta
// om") when the service worker has taken it in while the page runs.
// Depends on: the page's element #new-version (index.html) and its release (data-release).
export const MENU_PACK = 'spelkalaset-menu.data';
export const GAMES_PACK = 'spelkalaset-games.data';
export const SERVICE_WORKER = 'sw.js';

const RELEASE = document.documentElement.dataset.release;
// The service worker's cache of a release (sw.js).
const CACHE_PREFIX = 'spelkalaset-';
// A tab that started again for a new release keeps this until that release has loaded whole.
const STARTED_AGAIN = 'spelkalaset-started-again';
const UPDATE_CHECK_MINUTES = 60;

// Whether this tab started again for a new release that has not loaded whole yet (without
// session storage the page never starts again by itself).
function startedAgain() {
  try {
    return sessionStorage.getItem(STARTED_AGAIN) !== null;
  } catch (e) {
    return true;
  }
}

function noteStartedAgain(started) {
  try {
    if (started) sessionStorage.setItem(STARTED_AGAIN, RELEASE);
    else sessionStorage.removeItem(STARTED_AGAIN);
  } catch (e) {
    // no session storage: nothing to note
  }
}

// A file of the page could not be had. Resolves to true when the server holds another release
// and the page starts again on it (once a tab: a second time it resolves to false, and the
// page shows what went wrong).
export async function startAgainOnNewRelease() {
  if (startedAgain()) return false;
  let served = null;
  try {
    const response = await fetch('./', { cache: 'no-store' });
    if (response.ok) served = /<html[^>]* data-release="([0-9a-f]+)"/.exec(await response.text());
  } catch (e) {
    return false;
  }
  if (!served || served[1] === RELEASE) return false;
  noteStartedAgain(true);
  location.reload();
  return true;
}

// The page's files are all in: a later failure may start it again.
export function loadedWhole() {
  noteStartedAgain(false);
}

// Once the service worker is registered (worker.js): the page asks it to look for a new release
// every UPDATE_CHECK_MINUTES, and offers a restart when a worker of another release takes the
// page over while it runs (the worker removed this release's cache; a first visit's own worker,
// or the worker of the page's own release taking over from an older one, removes nothing of it).
export function watchForNewRelease() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const button = document.getElementById('new-version');
  button.addEventListener('click', () => location.reload());
  const look = async () => {
    if (!(await caches.has(CACHE_PREFIX + RELEASE))) button.hidden = false;
  };
  // The new worker takes the page over as it starts to activate; it removes the other caches
  // before it is activated.
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    const worker = navigator.serviceWorker.controller;
    if (!worker || worker.state === 'activated') {
      look();
      return;
    }
    worker.addEventListener('statechange', () => { if (worker.state === 'activated') look(); });
  });
  setInterval(() => {
    navigator.serviceWorker.getRegistration().then((registration) => registration && registration.update())
      .catch(() => {});
  }, UPDATE_CHECK_MINUTES * 60 * 1000);
}
