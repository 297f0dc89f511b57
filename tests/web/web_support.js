// web_support.js - what the browser tests and measurements share: the site served from a
// folder on 127.0.0.1 (a small static server of node's own), Debian's chromium started headless
// with a fresh profile, display pixels turned into page points, and the trace read from the page.
'use strict';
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

// Serves `dir` on 127.0.0.1 at a free port; gzipped where the browser takes it, as a web host
// would. Resolves to { url, close, sent } (sent: bytes sent since start).
function serveSite(siteDir) {
  const dir = path.resolve(siteDir);
  const stats = { sent: 0 };
  const zipped = new Map(); // file -> its gzipped bytes, made once
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(path.resolve(dir)) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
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
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close(), stats });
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

module.exports = { serveSite, launchBrowser, canvasPoint, traceLines, waitForTrace, sleep };
