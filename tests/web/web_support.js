// web_support.js - what the browser tests and measurements share: the site served from a
// folder on 127.0.0.1 (a small static server of node's own, which can hold a file back, send
// another in its place or drop every request as a lost network would), the browser engines
// (Debian's chromium and firefox-esr headless through puppeteer-core, WebKitGTK through its
// WebDriver, webdriver.js), display pixels turned into page points, and the trace read from
// the page.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { launchWebKit } = require('./webdriver');

const CHROMIUM = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.VORN_FIREFOX || '/usr/bin/firefox-esr';
const ENGINES = ['chromium', 'firefox', 'webkit'];
// What an engine's driver cannot do, by name, with the reason the tests print.
const LIMITS = {
  chromium: {},
  firefox: {
    sound: 'the sound played (Firefox starts none without a sound device: its AudioContext stays suspended)',
    focus: 'a lost focus (WebDriver BiDi has no focus emulation; a hidden tab is checked)',
  },
  webkit: {
    touch: 'touch (WebKitWebDriver sends touch as mouse)',
    focus: 'a lost focus emulated (the page loses it to another window)',
    hide: 'a hidden page (WebKitWebDriver opens each page in a window of its own; one that lost the focus is checked)',
    console: 'errors before a page has loaded (classic WebDriver hands over no console; the page\'s own are seen from then on)',
  },
};
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Serves `dir` on 127.0.0.1 at a free port (a fresh origin each time: no service worker or
// cache of another server's); gzipped where the browser takes it, as a web host would.
// Resolves to { url, close, stats, hold, replace, offline }: stats.sent counts the bytes sent
// since start; hold(name) holds the answers for the file `name` until the function it returns
// is called; replace(name, body) sends `body` in its place until the function it returns is
// called; while offline is true every request is dropped unanswered.
function serveSite(siteDir) {
  const dir = path.resolve(siteDir);
  const stats = { sent: 0 };
  const zipped = new Map(); // file -> its gzipped bytes, made once
  const held = new Map();     // file name -> promise of its release
  const replaced = new Map(); // file name -> the bytes sent in its place
  const site = {
    stats, offline: false,
    hold(file) {
      let release;
      held.set(file, new Promise((resolve) => { release = resolve; }));
      return () => { held.delete(file); release(); };
    },
    replace(file, body) {
      replaced.set(file, body);
      return () => replaced.delete(file);
    },
  };
  const server = http.createServer(async (req, res) => {
    if (site.offline) {
      req.socket.destroy();
      return;
    }
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const base = path.basename(name);
    if (held.has(base)) await held.get(base);
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache' };
    let body = replaced.has(base) ? replaced.get(base) : fs.readFileSync(file);
    if (!replaced.has(base) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(body, { level: 6 }));
      body = zipped.get(file);
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    stats.sent += body.length;
    res.writeHead(200, headers);
    res.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      site.url = `http://127.0.0.1:${server.address().port}/`;
      site.close = () => { server.close(); server.closeAllConnections(); };
      resolve(site);
    });
  });
}

// The engines the tests run in: VORN_WEB_ENGINES (names, comma-separated), or all three.
function enginesWanted() {
  const wanted = process.env.VORN_WEB_ENGINES ? process.env.VORN_WEB_ENGINES.split(',') : ENGINES;
  for (const name of wanted) if (!ENGINES.includes(name)) throw new Error(`no browser engine '${name}'`);
  return wanted;
}

// The browser of `engine`, fresh, with `engine` set on it and `limit(what)`: why its driver
// cannot do `what`, or null when it can. `chromiumArgs` are chromium's extra switches.
async function launchBrowser(engine = 'chromium', chromiumArgs = []) {
  let browser;
  if (engine === 'chromium') browser = await launchChromium(chromiumArgs);
  else if (engine === 'firefox') browser = await launchFirefox();
  else if (engine === 'webkit') browser = await launchWebKit();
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

module.exports = { ENGINES, enginesWanted, serveSite, launchBrowser, canvasPoint, traceLines, waitForTrace,
                   clickToNavigate, sleep };
