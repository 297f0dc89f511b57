// web_support.js - what the browser tests and measurements share: the site served from a
// folder on 127.0.0.1 (a small static server of node's own, as a host serves it, which can
// also hold a request back, send other bytes in a file's place or drop every request as a
// lost network would), the browser engines (Debian's chromium and firefox-esr headless
// through puppeteer-core, WebKitGTK through its WebDriver, webdriver.js), display pixels
// turned into page points, and the trace read from the page.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { launchWebKit } = require('./webdriver');

const CHROMIUM = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.VORN_FIREFOX || '/usr/bin/firefox-esr';
const ENGINES = ['chromium', 'firefox', 'webkit'];
// What an engine's driver cannot do, by name, with what the tests then leave out.
const LIMITS = {
  chromium: {},
  firefox: {
    sound: 'the sound played (Firefox starts none without a sound device: its AudioContext stays suspended)',
    focus: 'a lost focus (WebDriver BiDi has no focus emulation; a hidden tab is checked)',
    cdp: 'what needs the DevTools protocol (Firefox is driven over WebDriver BiDi)',
  },
  webkit: {
    touch: 'touch (WebKitWebDriver sends touch as mouse)',
    focus: 'focus emulation (classic WebDriver has none)',
    hide: 'a hidden page (WebKitWebDriver opens each page in a window of its own; one that lost the focus is checked)',
    console: 'errors before a page has loaded (classic WebDriver hands over no console; the page\'s own are seen from then on)',
    cdp: 'what needs the DevTools protocol (WebKitGTK is driven over classic WebDriver)',
    preload: 'a script run before the page\'s own (classic WebDriver runs none)',
  },
};
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The name a file of the site has in the release in `siteDir` ("spelkalaset-menu.data" is
// "spelkalaset-menu.0123456789abcdef.data" there: backends/web/name_site.py).
function siteFile(siteDir, plain) {
  const dir = path.posix.dirname(plain);
  const base = path.posix.basename(plain);
  const dot = base.lastIndexOf('.');
  const named = new RegExp(`^${base.slice(0, dot).replace(/[.-]/g, '\\$&')}\\.[0-9a-f]{16}\\${base.slice(dot)}$`);
  const found = fs.readdirSync(path.join(siteDir, dir)).filter((f) => named.test(f));
  if (found.length !== 1) throw new Error(`${found.length} files for ${plain} in ${siteDir}`);
  return path.posix.join(dir === '.' ? '' : dir, found[0]);
}

// What a host tells the browser to keep (docs/browser.md, "Hosting the site"): a year for the files named by their
// contents, nothing without asking again for the page, the service worker and the manifest.
const NAMED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;
const hostCaching = (name) => (NAMED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache');
// Text and the program go gzipped; the packs and pictures are compressed already.
const COMPRESSED = /\.(html|js|css|wasm|webmanifest)$/;

// Serves `siteDir` on 127.0.0.1 at a free port (a fresh origin each time: no service worker or
// cache of another server's), gzipped where the browser takes it, as a web host would.
// Options: `caching(name)`, the Cache-Control of a file (by default "no-cache" without
// validators, as a bare static server answers), with `validators` an ETag and 304 answers. Resolves to { url, close, stats, deploy, hold, replace, offline, sizeOf }: stats.sent
// counts the bytes sent and stats.requests each request's path, mode (Sec-Fetch-Mode), status
// and bytes; deploy(dir) serves another folder from the next request on (null: none, every file
// is gone); hold(test) holds the next request whose path passes `test` until the function it
// resolves to is called, then answers it from the folder served by then; replace(name, bytes)
// sends `bytes` (as they are) for the file `name` until the function it returns is called;
// while offline is true every request is dropped unanswered; sizeOf(name) is the bytes a file
// is sent in.
function serveSite(siteDir, { caching = () => 'no-cache', validators = false } = {}) {
  let dir = path.resolve(siteDir);
  const stats = { sent: 0, requests: [] };
  const zipped = new Map(); // file -> its gzipped bytes, made once
  const holds = [];
  const replaced = new Map(); // file name -> the bytes sent in its place
  const body = (file, gzip) => {
    if (!gzip || !COMPRESSED.test(file)) return fs.readFileSync(file);
    if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
    return zipped.get(file);
  };
  const answer = (req, res, name) => {
    const mode = req.headers['sec-fetch-mode'];
    if (replaced.has(name.slice(1))) {
      const bytes = replaced.get(name.slice(1));
      stats.sent += bytes.length;
      stats.requests.push({ path: name, mode, status: 200, bytes: bytes.length });
      res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Cache-Control': 'no-cache',
                           'Content-Length': bytes.length });
      res.end(bytes);
      return;
    }
    const file = dir && path.join(dir, path.normalize(name));
    if (!file || !file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      stats.requests.push({ path: name, mode, status: 404, bytes: 0 });
      res.writeHead(404, { 'Cache-Control': 'no-cache', 'Content-Length': 0 });
      res.end();
      return;
    }
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] || '') && COMPRESSED.test(file);
    const bytes = body(file, gzip);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': caching(name.slice(1)) };
    if (gzip) headers['Content-Encoding'] = 'gzip';
    if (validators) {
      headers.ETag = `"${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 32)}"`;
      if (req.headers['if-none-match'] === headers.ETag) {
        stats.requests.push({ path: name, mode, status: 304, bytes: 0 });
        res.writeHead(304, headers);
        res.end();
        return;
      }
    }
    headers['Content-Length'] = bytes.length;
    stats.sent += bytes.length;
    stats.requests.push({ path: name, mode, status: 200, bytes: bytes.length });
    res.writeHead(200, headers);
    res.end(bytes);
  };
  const site = { stats, offline: false };
  const server = http.createServer((req, res) => {
    if (site.offline) {
      req.socket.destroy();
      return;
    }
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const held = holds.findIndex((h) => h.test(name));
    if (held < 0) {
      answer(req, res, name);
      return;
    }
    const [hold] = holds.splice(held, 1);
    hold.seen(() => answer(req, res, name));
  });
  const hold = (test) => new Promise((seen) => holds.push({ test, seen }));
  const sizeOf = (name) => body(path.join(dir, name), true).length;
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve(Object.assign(site, {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => { server.closeAllConnections(); server.close(); },
        deploy: (next) => { dir = next && path.resolve(next); },
        hold,
        replace: (name, bytes) => {
          replaced.set(name, bytes);
          return () => replaced.delete(name);
        },
        sizeOf,
      }));
    });
  });
}

// A port on 127.0.0.1 that is free now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The engines the tests run in: VORN_WEB_ENGINES (names, comma-separated), or all three.
function enginesWanted() {
  const wanted = process.env.VORN_WEB_ENGINES ? process.env.VORN_WEB_ENGINES.split(',') : ENGINES;
  for (const name of wanted) if (!ENGINES.includes(name)) throw new Error(`no browser engine '${name}'`);
  return wanted;
}

// A fresh browser of `engine` (chromium by default), with `engine` set on it and
// `limit(what)`: what a check leaves out because the engine's driver cannot do `what`, or null
// when it can. `chromiumArgs` are chromium's extra switches.
async function launchBrowser(engine = 'chromium', chromiumArgs = []) {
  let browser;
  if (engine === 'chromium') browser = await launchChromium(chromiumArgs);
  else if (engine === 'firefox') browser = await launchFirefox();
  else if (engine === 'webkit') browser = await launchWebKit(await freePort());
  else throw new Error(`no browser engine '${engine}'`);
  browser.engine = engine;
  browser.limit = (what) => LIMITS[engine][what] || null;
  return browser;
}

// Debian's firefox-esr, headless, over WebDriver BiDi (puppeteer makes and removes its profile,
// with its services pointed at no server); sound waits for a tap or key (audible autoplay
// blocked), as in Firefox's ordinary settings.
function launchFirefox() {
  return puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: FIREFOX, headless: true,
    extraPrefsFirefox: { 'media.autoplay.default': 1 },
  });
}

// Debian's chromium, headless, with a profile of its own that is removed on close.
async function launchChromium(extraArgs) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           `--user-data-dir=${profile}`, ...extraArgs],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The page point (CSS pixels) of a display pixel on the scaled canvas.
async function canvasPoint(page, [x, y]) {
  return page.$eval('#screen', (canvas, px, py) => {
    const r = canvas.getBoundingClientRect();
    return [r.left + (px + 0.5) * r.width / 640, r.top + (py + 0.5) * r.height / 480];
  }, x, y);
}

async function traceLines(page) {
  return page.evaluate(() => (window.vornTrace || []).slice());
}

// Waits for a trace line ending in `text` (or matching a RegExp), after the line `after` when
// given; resolves to that line.
async function waitForTrace(page, text, { after = null, timeout = 30000 } = {}) {
  const start = Date.now();
  for (;;) {
    const lines = await traceLines(page);
    const from = after ? lines.indexOf(after) + 1 : 0;
    const hit = lines.slice(from).find((l) => (text instanceof RegExp ? text.test(l) : l.endsWith(` ${text}`)));
    if (hit) return hit;
    if (Date.now() - start > timeout) throw new Error(`no trace line '${text}' within ${timeout} ms`);
    await sleep(50);
  }
}

// Clicks the element `selector` and waits for the page it loads.
async function clickToNavigate(page, selector) {
  if (page.browser && page.browser.engine === 'webkit') {
    await page.evaluate(() => { window.vornLeaving = true; });
    await page.click(selector);
    await page.waitForFunction(() => !window.vornLeaving && document.readyState === 'complete');
    await page.watchErrors();
  } else {
    await Promise.all([page.waitForNavigation(), page.click(selector)]);
  }
}

module.exports = {
  ENGINES, enginesWanted, freePort, serveSite, siteFile, hostCaching, NAMED, launchBrowser, canvasPoint, traceLines,
  waitForTrace, clickToNavigate, sleep,
};
