// web_support.js - what the browser tests and measurements share: the site served from a
// folder on 127.0.0.1 (a small static server of node's own), Debian's chromium started headless
// with a fresh profile, display pixels turned into page points, and the trace read from the page.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const CHROMIUM = process.env.VORN_CHROMIUM || '/usr/bin/chromium';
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

// What a host tells the browser to keep (README, "Hosting"): a year for the files named by their
// contents, nothing without asking again for the page, the service worker and the manifest.
const NAMED = /\.[0-9a-f]{16}\.[a-z0-9]+$/;
const hostCaching = (name) => (NAMED.test(name) ? 'public, max-age=31536000, immutable' : 'no-cache');
// Text and the program go gzipped; the packs and pictures are compressed already.
const COMPRESSED = /\.(html|js|css|wasm|webmanifest)$/;

// Serves `siteDir` on 127.0.0.1 at a free port, gzipped where the browser takes it, as a web
// host would. Options: `caching(name)`, the Cache-Control of a file (by default "no-cache"
// without validators, as a bare static server answers), with `validators` an ETag and 304
// answers. Resolves to { url, close, stats, deploy, hold, sizeOf }: stats.sent counts the
// bytes sent and stats.requests each request's path, mode (Sec-Fetch-Mode), status and bytes; deploy(dir) serves
// another folder from the next request on (null: none, every file is gone); hold(test) holds
// the next request whose path passes `test` until the function it resolves to is called,
// then answers it from the folder served by then; sizeOf(name) is the bytes a file is sent in.
function serveSite(siteDir, { caching = () => 'no-cache', validators = false } = {}) {
  let dir = path.resolve(siteDir);
  const stats = { sent: 0, requests: [] };
  const zipped = new Map(); // file -> its gzipped bytes, made once
  const holds = [];
  const body = (file, gzip) => {
    if (!gzip || !COMPRESSED.test(file)) return fs.readFileSync(file);
    if (!zipped.has(file)) zipped.set(file, zlib.gzipSync(fs.readFileSync(file), { level: 6 }));
    return zipped.get(file);
  };
  const answer = (req, res, name) => {
    const mode = req.headers['sec-fetch-mode'];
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
  const server = http.createServer((req, res) => {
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
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => { server.closeAllConnections(); server.close(); },
        stats,
        deploy: (next) => { dir = next && path.resolve(next); },
        hold,
        sizeOf,
      });
    });
  });
}

// Debian's chromium, headless, with a profile of its own that is removed on close.
async function launchBrowser(extraArgs = []) {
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

module.exports = {
  serveSite, siteFile, hostCaching, NAMED, launchBrowser, canvasPoint, traceLines, waitForTrace, sleep,
};
