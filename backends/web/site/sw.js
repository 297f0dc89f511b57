// sw.js - the service worker: keeps one release of the site whole in a cache of its own, so that
// later visits start without the network and the installed game runs offline.
//
// The build (backends/web/name_site.py) writes in the release's version and name and every file
// of the release with the SHA-256 of its bytes; every file but the page, the manifest and this
// worker is named by its contents, so a name always means the same bytes. The worker stores
// exactly those files, each checked against its hash: taken from a cache of an earlier release
// that holds the same file, else as the browser's HTTP cache holds it (the page's own download
// on a first visit), else from the server past every cache. A visit's page comes from the
// server when it answers (a new release starts on the next visit) and from the cache when not;
// what it then asks for comes from the cache, or from the server for a file of another release.
'use strict';
const VERSION = '@VERSION@';
const RELEASE = '@RELEASE@';
const CACHE_PREFIX = 'spelkalaset-';
const CACHE = CACHE_PREFIX + RELEASE;
const FILES = /* @FILES@ */ {};
const PAGE = 'index.html';
// How long a visit waits for the server's page before it starts on the stored one.
const PAGE_WAIT_MS = 4000;

const address = (name) => new URL(name, self.registration.scope).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The response, stored anew, when its bytes are the release's file `name`; null when not.
async function checked(response, name) {
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  if (await sha256(bytes) !== FILES[name]) return null;
  const type = response.headers.get('Content-Type');
  return new Response(bytes, { headers: type ? { 'Content-Type': type } : {} });
}

// The release's file `name`, checked, or null when no copy of it is to be had. The page is also
// looked for under the address it is visited at.
async function fetchChecked(name) {
  const addresses = name === PAGE ? [self.registration.scope, address(PAGE)] : [address(name)];
  for (const url of addresses) {
    const stored = await checked(await caches.match(url), name);
    if (stored) return stored;
  }
  for (const url of addresses) {
    const held = await checked(await fetch(url, { cache: 'force-cache' }).catch(() => null), name);
    if (held) return held;
  }
  return checked(await fetch(address(name), { cache: 'reload' }).catch(() => null), name);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await Promise.all(Object.keys(FILES).map(async (name) => {
      const response = await fetchChecked(name);
      if (!response) throw new Error(`${name} of release ${VERSION} (${RELEASE}) is not on the server`);
      await cache.put(address(name), response);
    }));
    await self.skipWaiting();
  })());
});

// The new release's cache replaces the others; a page of an earlier release that still asks for
// one of its files gets it from the server.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

// A visit's page: the server's, asked past the HTTP cache (a host revalidates it cheaply), so
// that the release on the server starts; the stored one when the server does not answer soon
// or has no page.
async function page(request) {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), PAGE_WAIT_MS);
  try {
    const response = await fetch(request.url, { cache: 'no-cache', signal: abort.signal });
    if (response.ok && !response.redirected) return response;
  } catch (e) {
    // offline, or too slow: the stored page
  } finally {
    clearTimeout(timer);
  }
  return (await caches.match(address(PAGE), { cacheName: CACHE })) || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const visit = url.pathname === new URL(self.registration.scope).pathname ||
    url.href.split(/[?#]/)[0] === address(PAGE);
  if (visit && request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  // The site's own files from the cache (an address with ?trace is the same page); anything
  // else, or a file of another release, from the network.
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true })
    .then((hit) => hit || fetch(request)));
});
