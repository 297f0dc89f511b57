// release_test.js - releases of the browser build on a web host: two releases of the site, the
// second made as scripts/web makes one (backends/web/name_site.py) from the first's files with
// its program, its script and both packs changed and the next version (shown on the goodbye
// page), served on 127.0.0.1 by a host that swaps one for the other. Each visit is checked to
// run one release whole: the page's release, and every file it loaded one of that release's.
// Also the bytes of a first visit against the site's gzipped size, and what
// backends/web/serve.py (scripts/web --serve) answers.
//   node tests/web/release_test.js PARTS_DIR SITE_DIR   (scripts/test runs it, NODE_PATH set)
//   node tests/web/release_test.js --first-visit-bytes SITE_DIR   the bytes of a first visit
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync, spawn } = require('child_process');
const { serveSite, siteFile, hostCaching, NAMED, launchBrowser, waitForTrace, sleep } = require('./web_support');

const ROOT = path.resolve(__dirname, '../..');
const NAME_SITE = path.join(ROOT, 'backends/web/name_site.py');
const SERVE = path.join(ROOT, 'backends/web/serve.py');
const SHORT_LIFETIME = 'max-age=60';
const YEAR = 'public, max-age=31536000, immutable';
// A first visit fetches the site about once: at most this share more than its gzipped size.
const FIRST_VISIT_SLACK = 0.05;

// ---- the two releases ----

function versionOf(siteDir) {
  return JSON.parse(fs.readFileSync(path.join(siteDir, 'manifest.webmanifest'), 'utf8')).version;
}

// The files of a folder, by their paths in it.
function filesOf(dir, sub = '') {
  return fs.readdirSync(path.join(dir, sub), { withFileTypes: true }).flatMap((entry) => {
    const name = path.posix.join(sub, entry.name);
    return entry.isDirectory() ? filesOf(dir, name) : [name];
  });
}

// A release as the tests see it: its folder, name, version and files.
function release(dir) {
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const name = /data-release="([0-9a-f]+)"/.exec(page)[1];
  return { dir, name, version: versionOf(dir), files: new Set(filesOf(dir)) };
}

// WebAssembly's custom section (id 0) `name` holding `bytes`: the program is the same, its file
// is not.
function customSection(name, bytes) {
  const leb = (n) => {
    const out = [];
    do {
      out.push((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
      n >>>= 7;
    } while (n);
    return out;
  };
  const payload = Buffer.concat([Buffer.from(leb(name.length)), Buffer.from(name), bytes]);
  return Buffer.concat([Buffer.from([0]), Buffer.from(leb(payload.length)), payload]);
}

// Release 2: release 1's files (PARTS_DIR, their plain names) with the program, its script and
// both packs changed, and the next version, named into OUT.
function makeRelease2(partsDir, version1, out) {
  const parts = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-release-'));
  fs.cpSync(partsDir, parts, { recursive: true });
  const change = (name, how) => {
    const file = path.join(parts, name);
    fs.writeFileSync(file, how(fs.readFileSync(file)));
  };
  change('spelkalaset.wasm', (b) => Buffer.concat([b, customSection('release', Buffer.from('2'))]));
  change('spelkalaset.js', (b) => Buffer.concat([b, Buffer.from('\n// release 2\n')]));
  for (const pack of ['spelkalaset-menu.data', 'spelkalaset-games.data'])
    change(pack, (b) => zlib.gzipSync(zlib.gunzipSync(b), { level: 1 }));
  const version2 = version1.replace(/(\d+)$/, (n) => String(Number(n) + 1));
  execFileSync('python3', [NAME_SITE, parts, out, version2]);
  fs.rmSync(parts, { recursive: true, force: true });
  return release(out);
}

// ---- visits ----

const problems = [];
function watch(page, name) {
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`${name}: console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`${name}: ${e.message}`));
  return page;
}

// The page has its games' pack in and the service worker of `rel` holds the site, alone.
async function waitForStoredRelease(page, rel) {
  await page.waitForFunction(async (cache) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const keys = await caches.keys();
    return registration && registration.active && registration.active.state === 'activated' &&
      navigator.serviceWorker.controller && keys.length === 1 && keys[0] === cache;
  }, { timeout: 30000, polling: 100 }, `spelkalaset-${rel.name}`);
}

// The page runs `rel` whole: its release, the program in its menu, and every file it loaded
// (the program, its script, both packs among them) one of that release's.
async function checkRunsWhole(page, rel, what) {
  await waitForTrace(page, 'mode MenuMode setup');
  await page.waitForFunction(() => window.Module && Module.calledRun &&
    performance.getEntriesByType('resource').some((e) => /spelkalaset-games\./.test(e.name)),
  { timeout: 30000, polling: 100 });
  const seen = await page.evaluate(() => ({
    release: document.documentElement.dataset.release,
    files: performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1)),
  }));
  if (seen.release !== rel.name) throw new Error(`${what}: the page of release ${seen.release}, not ${rel.name}`);
  const foreign = seen.files.filter((f) => f !== '' && !rel.files.has(f));
  if (foreign.length) throw new Error(`${what}: files of another release: ${foreign.join(', ')}`);
  for (const plain of ['spelkalaset.js', 'spelkalaset.wasm', 'spelkalaset-menu.data', 'spelkalaset-games.data'])
    if (!seen.files.includes(siteFile(rel.dir, plain))) throw new Error(`${what}: no ${plain} of ${rel.version}`);
}

async function visit(browser, url, name) {
  const page = watch(await browser.newPage(), name);
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The goodbye page (F12) shows the release's version.
async function checkGoodbyeVersion(page, rel) {
  await page.keyboard.press('F12');
  await page.waitForFunction(() => !document.getElementById('goodbye').hidden, { timeout: 5000 });
  const shown = await page.$eval('#goodbye .version', (e) => e.textContent);
  if (!shown.includes(rel.version)) throw new Error(`the goodbye page says '${shown}', not ${rel.version}`);
}

// Release 1 is visited and stored; release 2 replaces it on the host. The page still open from
// the first visit offers the new release once its worker has it; the next visit runs release 2
// whole, and so does a visit when the host is gone (from the service worker's cache).
async function nextVisitsRunTheNewRelease(r1, r2, caching) {
  const server = await serveSite(r1.dir, { caching, validators: true });
  const browser = await launchBrowser();
  try {
    const first = await visit(browser, `${server.url}?trace`, 'release 1');
    await checkRunsWhole(first, r1, 'the first visit');
    await waitForStoredRelease(first, r1);
    if (!(await first.$eval('#new-version', (e) => e.hidden)))
      throw new Error('a new version offered before there is one');

    server.deploy(r2.dir);
    const next = await visit(browser, `${server.url}?trace`, 'release 2');
    await checkRunsWhole(next, r2, 'the visit after the deploy');
    await waitForStoredRelease(next, r2);
    await checkGoodbyeVersion(next, r2);
    await next.close();

    // The page open since before the deploy: its worker has been replaced.
    await first.waitForFunction(() => !document.getElementById('new-version').hidden, { timeout: 10000 });
    await Promise.all([first.waitForNavigation(), first.click('#new-version')]);
    await checkRunsWhole(first, r2, 'the restart offered');
    await first.close();

    server.close();
    const offline = await visit(browser, `${server.url}?trace`, 'offline');
    await checkRunsWhole(offline, r2, 'the visit without the host');
    await offline.close();
  } finally {
    await browser.close();
    server.close();
  }
}

// ---- the checks ----

const checks = {
  // Served as docs/browser.md tells a host to.
  async nextVisitsRunReleaseTwoWhole({ r1, r2 }) {
    await nextVisitsRunTheNewRelease(r1, r2, hostCaching);
  },

  // A host that keeps every file, the page and the service worker too, for a minute.
  async nextVisitsRunReleaseTwoWholeWithAShortLifetimeOnEveryFile({ r1, r2 }) {
    await nextVisitsRunTheNewRelease(r1, r2, () => SHORT_LIFETIME);
  },

  // The deploy lands while a first visit fetches one of its files: the page starts again on the
  // new release, once, and runs it whole.
  async deployDuringAFirstVisitStartsTheNewReleaseWhole({ r1, r2 }) {
    for (const plain of ['spelkalaset-games.data', 'spelkalaset-menu.data', 'spelkalaset.wasm']) {
      const server = await serveSite(r1.dir, { caching: hostCaching, validators: true });
      const browser = await launchBrowser();
      try {
        const held = siteFile(r1.dir, plain);
        const answer = server.hold((name) => name === `/${held}`);
        const page = await browser.newPage(); // its first document meets the file gone
        await page.goto(`${server.url}?trace`, { waitUntil: 'domcontentloaded' });
        const release = await answer;
        server.deploy(r2.dir);
        const again = page.waitForNavigation({ waitUntil: 'load' });
        release();
        await again;
        await checkRunsWhole(page, r2, `a deploy during ${plain}`);
        const visits = server.stats.requests.filter((r) => r.mode === 'navigate').length;
        if (visits !== 2) throw new Error(`a deploy during ${plain}: ${visits} visits, not 2`);
        if (!(await page.$eval('#message', (e) => e.hidden)))
          throw new Error(`a deploy during ${plain}: a message shows`);
        await page.close();
      } finally {
        await browser.close();
        server.close();
      }
    }
  },

  // A host whose release is broken (a file gone, the page unchanged): the page says so, once,
  // rather than starting again and again.
  async aFileGoneWithoutANewReleaseStopsWithItsMessage({ r1 }) {
    const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-broken-'));
    fs.cpSync(r1.dir, broken, { recursive: true });
    fs.rmSync(path.join(broken, siteFile(r1.dir, 'spelkalaset-games.data')));
    const server = await serveSite(broken, { caching: hostCaching, validators: true });
    const browser = await launchBrowser();
    try {
      const page = await browser.newPage();
      await page.goto(`${server.url}?trace`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
      const text = await page.$eval('#message-text', (e) => e.textContent);
      if (!/HTTP 404/.test(text)) throw new Error(`the message says '${text}'`);
      const visits = server.stats.requests.filter((r) => r.mode === 'navigate').length;
      if (visits !== 1) throw new Error(`${visits} visits, not 1`);
      await page.close();
    } finally {
      await browser.close();
      server.close();
      fs.rmSync(broken, { recursive: true, force: true });
    }
  },

  // A first visit, its service worker's copy included, fetches the site about once, from a
  // host without validators or lifetimes as from one with the headers of docs/browser.md.
  async firstVisitFetchesTheSiteOnce({ r1 }) {
    const hosts = [['a bare server', {}], ['the documented headers', { caching: hostCaching, validators: true }]];
    for (const [name, options] of hosts) {
      const { sent, site } = await firstVisitBytes(r1.dir, options);
      console.log(`        first visit from ${name}: ${sent} bytes for a site of ${site} gzipped ` +
                  `(${(sent / site).toFixed(3)})`);
      if (sent > site * (1 + FIRST_VISIT_SLACK)) throw new Error(`${name}: ${sent} bytes for a site of ${site}`);
    }
  },

  // scripts/web --serve's server: the named files for a year, the others asked again, text and
  // the program gzipped, unchanged files answered with 304.
  async serveAnswersAsTheReadmeTellsAHostTo({ r1 }) {
    const port = await freePort();
    const server = spawn('python3', [SERVE, r1.dir, String(port)], { stdio: 'inherit' });
    try {
      await waitForPort(port);
      const cases = [
        ['', 'no-cache', 'gzip'],
        ['sw.js', 'no-cache', 'gzip'],
        ['manifest.webmanifest', 'no-cache', 'gzip'],
        [siteFile(r1.dir, 'spelkalaset.wasm'), YEAR, 'gzip'],
        [siteFile(r1.dir, 'start.js'), YEAR, 'gzip'],
        [siteFile(r1.dir, 'spelkalaset-games.data'), YEAR, undefined],
        [siteFile(r1.dir, 'icons/icon-64.png'), YEAR, undefined],
      ];
      for (const [name, caching, encoding] of cases) {
        if (hostCaching(name || 'index.html') !== caching)
          throw new Error(`the tests' host keeps /${name} otherwise`);
        const first = await get(port, `/${name}`, { 'Accept-Encoding': 'gzip, br' });
        if (first.status !== 200 || first.headers['cache-control'] !== caching ||
            first.headers['content-encoding'] !== encoding)
          throw new Error(`/${name}: ${first.status} ${JSON.stringify(first.headers)}`);
        const bytes = encoding ? zlib.gunzipSync(first.body) : first.body;
        if (!bytes.equals(fs.readFileSync(path.join(r1.dir, name || 'index.html'))))
          throw new Error(`/${name}: other bytes`);
        const again = await get(port, `/${name}`, { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
        if (again.status !== 304) throw new Error(`/${name} unchanged: ${again.status}`);
      }
      const gone = await get(port, '/spelkalaset.wasm', {});
      if (gone.status !== 404) throw new Error(`a file of no release: ${gone.status}`);
      const outside = await get(port, '/../index.html', {});
      if (outside.status !== 404 && outside.status !== 400) throw new Error(`outside the site: ${outside.status}`);
    } finally {
      server.kill();
    }
  },
};

// The bytes a first visit fetches until its service worker holds the site, and the site's
// gzipped size (each file once, as the server sends it).
async function firstVisitBytes(siteDir, options) {
  const server = await serveSite(siteDir, options);
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.goto(server.url, { waitUntil: 'load' });
    await page.waitForFunction(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.active && registration.active.state === 'activated' &&
        navigator.serviceWorker.controller;
    }, { timeout: 60000, polling: 100 });
    await sleep(500); // anything still on its way
    return { sent: server.stats.sent, site: filesOf(siteDir).reduce((n, f) => n + server.sizeOf(f), 0) };
  } finally {
    await browser.close();
    server.close();
  }
}

function freePort() {
  return new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForPort(port) {
  for (let i = 0; i < 100; ++i) {
    try {
      await get(port, '/', {});
      return;
    } catch (e) {
      await sleep(50);
    }
  }
  throw new Error(`serve.py does not answer on port ${port}`);
}

function get(port, pathname, headers) {
  return new Promise((resolve, reject) => {
    const request = http.get({ host: '127.0.0.1', port, path: pathname, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
  });
}

(async () => {
  const args = process.argv.slice(2);
  if (args[0] === '--first-visit-bytes' && args.length === 2) {
    const { sent, site } = await firstVisitBytes(args[1], {});
    console.log(`first visit: ${sent} bytes for a site of ${site} bytes gzipped (${(sent / site).toFixed(3)})`);
    return;
  }
  const [partsDir, siteDir] = args;
  if (!partsDir || !siteDir) {
    console.error('usage: node release_test.js PARTS_DIR SITE_DIR | --first-visit-bytes SITE_DIR');
    process.exit(2);
  }
  const r1 = release(path.resolve(siteDir));
  const r2dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-release2-'));
  const r2 = makeRelease2(partsDir, r1.version, path.join(r2dir, 'site'));
  const shared = [...r2.files].filter((f) => NAMED.test(f) && r1.files.has(f));
  for (const plain of ['spelkalaset.js', 'spelkalaset.wasm', 'spelkalaset-menu.data', 'spelkalaset-games.data'])
    if (shared.includes(siteFile(r2.dir, plain))) throw new Error(`release 2 has release 1's ${plain}`);
  let failed = 0;
  let passed = 0;
  const only = process.env.VORN_WEB_TESTS ? process.env.VORN_WEB_TESTS.split(',') : null;
  for (const [name, check] of Object.entries(checks)) {
    if (only && !only.includes(name)) continue;
    const begun = Date.now();
    try {
      await check({ r1, r2 });
      ++passed;
      console.log(`ok      Release.${name} (${Date.now() - begun} ms)`);
    } catch (e) {
      ++failed;
      console.log(`FAILED  Release.${name}: ${e.message}`);
    }
  }
  if (problems.length) {
    ++failed;
    console.log(`FAILED  Release.noConsoleErrors:\n  ${problems.join('\n  ')}`);
  } else if (!only) {
    ++passed;
    console.log('ok      Release.noConsoleErrors');
  }
  fs.rmSync(r2dir, { recursive: true, force: true });
  console.log(`release: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
