// web_bench.js - the browser build's figures (scripts/bench runs it): the first picture with
// an empty cache and on a second visit, the transfer gzipped, the engine's frame in wasm beside
// the native one over the same frames, and the browser's processor use at rest and in play.
// Beside them, bare reference pages: what the browser spends on a still canvas and on putting
// pixels every frame. A first visit on a school's line (emulated). The processor figures come
// from rounds that take turns with the reference pages and, when BEFORE_SITE_DIR is given,
// with another build of the site, so that their ratios are of one run. Debian's chromium
// headless, the site served on 127.0.0.1. A measuring tool, not a test.
//   node tests/web/web_bench.js SITE_DIR VORN_HEADLESS [SECONDS [BEFORE_SITE_DIR]]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { serveSite, siteFile, launchBrowser, canvasPoint, waitForTrace, sleep } = require('./web_support');

const [siteDir, headlessArg, secondsArg, beforeDir] = process.argv.slice(2);
const headlessTool = path.resolve(headlessArg);
const seconds = Number(secondsArg || 10);
const STARTS = 3;
const CPU_ROUNDS = 3;
// A school's line: 1.6 Mbit/s each way, 150 ms round trip (bytes a second, ms).
const SCHOOL_LINE = { download: 200000, upload: 200000, latency: 150 };
// The title page has settled (its buttons in place) by this frame.
const SETTLED_FRAME = 300;
const NATIVE_RUNS = 7;
// The title page's frames FIRST_FRAME .. FIRST_FRAME + TIMED_FRAMES are timed: by then the
// browser has compiled the hot code fully (it starts the program on a quick first compile).
const FIRST_FRAME = 1000;
const TIMED_FRAMES = 2000;
const SNACK_BUTTON = [421, 386];
const CLOCK_TICKS = 100;  // the kernel's clock ticks a second (/proc/PID/stat)

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function firstPicture(page, url) {
  await page.goto(`${url}?trace`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vornFirstPicture > 0, { timeout: 30000, polling: 20 });
  return page.evaluate(() => window.vornFirstPicture);
}

// Processor seconds used so far by the browser and every process below it.
function browserCpu(rootPid) {
  const parent = new Map();
  const used = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(fields[1]));
      used.set(Number(name), (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS);
    } catch (e) { /* the process ended meanwhile */ }
  }
  let total = 0;
  for (const [pid, cpu] of used) {
    for (let p = pid; p > 1; p = parent.get(p) || 0)
      if (p === rootPid) { total += cpu; break; }
  }
  return total;
}

async function cpuPercent(browser, secondsRun) {
  const pid = browser.process().pid;
  const before = browserCpu(pid);
  await sleep(secondsRun * 1000);
  return (browserCpu(pid) - before) / secondsRun * 100;
}

// The native frame over the same frames: vorn-headless run to the first and to the last of them,
// the fastest of NATIVE_RUNS runs each (the start-up's own time swings by more than the frames').
function nativeFrameMs() {
  const run = (frames) => {
    let best = Infinity;
    for (let i = 0; i < NATIVE_RUNS; ++i) {
      const begun = process.hrtime.bigint();
      execFileSync(headlessTool, ['--frames', String(frames)], { cwd: path.dirname(headlessTool) });
      best = Math.min(best, Number(process.hrtime.bigint() - begun) / 1e6);
    }
    return best;
  };
  return (run(FIRST_FRAME + TIMED_FRAMES) - run(FIRST_FRAME)) / TIMED_FRAMES;
}

// A bare page with the game's 640 x 480 canvas that, on every animation frame, puts a rectangle
// of SIZE x SIZE changed pixels, cut to the canvas (0: none, and no animation frames at all;
// -1: animation frames that put nothing).
const REFERENCE_PAGE = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="width:100vw;height:75vw"></canvas><script>
const size = Number(new URLSearchParams(location.search).get('size'));
const ctx = document.getElementById('c').getContext('2d');
if (size !== 0) {
  const image = ctx.createImageData(Math.max(1, Math.min(size, 640)), Math.max(1, Math.min(size, 480)));
  let n = 0;
  const frame = () => {
    if (size > 0) {
      image.data.fill(n++ & 255);
      ctx.putImageData(image, 0, 0);
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
</script></body></html>`;

// The browser's processor use on the reference pages (served from `url`): a still canvas, an
// animation-frame loop that puts nothing, a small rectangle and the whole canvas put every frame.
async function referenceCpu(url) {
  const result = {};
  for (const [name, size] of [['still', 0], ['loop', -1], ['small', 100], ['whole', 640]]) {
    const browser = await launchBrowser();
    const page = await browser.newPage();
    await page.goto(`${url}?size=${size}`, { waitUntil: 'load' });
    await sleep(2000);
    result[name] = await cpuPercent(browser, seconds);
    await browser.close();
  }
  return result;
}

// The site of `dir` played in real time in a fresh browser: the processor use of all its
// processes on the resting title page, in the snack game, and on the title page at rest again
// after the game (the sound made, now put to rest).
async function playedCpu(dir) {
  const server = await serveSite(dir);
  const browser = await launchBrowser();
  const page = await browser.newPage();
  await page.goto(`${server.url}?trace`, { waitUntil: 'load' });
  await waitForTrace(page, 'mode MenuMode setup');
  await page.waitForFunction((n) => Module._WebFramesRun() >= n, { timeout: 30000 }, SETTLED_FRAME);
  const rest = await cpuPercent(browser, seconds);
  const [x, y] = await canvasPoint(page, SNACK_BUTTON);
  await page.mouse.click(x, y);
  const snack = await waitForTrace(page, 'mode SnackGameMode setup');
  await sleep(1000);
  const play = await cpuPercent(browser, seconds);
  await page.keyboard.press('Escape');
  await waitForTrace(page, 'mode MenuMode setup', { after: snack });
  await sleep(4000);
  const again = await cpuPercent(browser, seconds);
  const sound = await page.evaluate(() => window.vornAudio.state());
  await browser.close();
  server.close();
  return { rest, play, again, sound };
}

// A first visit on a school's line (SCHOOL_LINE, emulated by the browser): the first picture
// and the moment the games take input (their pack is in: the page hides its bar), both after
// navigation, in ms.
async function slowLineVisit(url) {
  const browser = await launchBrowser();
  const page = await browser.newPage();
  await page.emulateNetworkConditions(SCHOOL_LINE);
  // The bar of the games' pack shown and hidden again, watched from outside the page's code.
  await page.evaluateOnNewDocument(() => {
    addEventListener('DOMContentLoaded', () => {
      const bar = document.getElementById('games-progress');
      let shown = false;
      new MutationObserver(() => {
        if (!bar.hidden) shown = true;
        else if (shown && !window.vornGamesReady) window.vornGamesReady = performance.now();
      }).observe(bar, { attributes: true, attributeFilter: ['hidden'] });
    });
  });
  await page.goto(`${url}?trace`, { waitUntil: 'load', timeout: 120000 });
  await page.waitForFunction(() => window.vornFirstPicture > 0, { timeout: 120000, polling: 20 });
  await page.waitForFunction(() => window.vornGamesReady > 0, { timeout: 120000, polling: 50 });
  const times = await page.evaluate(() => [window.vornFirstPicture, window.vornGamesReady]);
  await browser.close();
  return times;
}

(async () => {
  const server = await serveSite(siteDir);
  const url = server.url;

  // Transfer: what a visit with an empty cache fetches, gzipped.
  const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(siteDir, f)), { level: 6 }).length;
  const code = fs.readdirSync(siteDir).filter((f) => /\.(js|wasm)$/.test(f))
    .reduce((n, f) => n + gz(f), 0);
  const data = gz(siteFile(siteDir, 'spelkalaset-menu.data')) + gz(siteFile(siteDir, 'spelkalaset-games.data'));
  console.log(`transfer gzipped: code (wasm + js) ${(code / 1024).toFixed(0)} KB (target <= 400 KB), ` +
              `data ${(data / 1048576).toFixed(2)} MB (target <= 5 MB)`);

  // First picture, empty cache, then a second visit (service worker and HTTP cache).
  const cold = [], warm = [];
  for (let i = 0; i < STARTS; ++i) {
    const browser = await launchBrowser();
    const page = await browser.newPage();
    cold.push(await firstPicture(page, url));
    await page.evaluate(async () => { await navigator.serviceWorker.ready; });
    await sleep(500);
    await page.close();
    const again = await browser.newPage();
    warm.push(await firstPicture(again, url));
    await browser.close();
  }
  console.log(`first picture after navigation: empty cache ${median(cold).toFixed(0)} ms (target <= 1000), ` +
              `second visit ${median(warm).toFixed(0)} ms (target <= 300); medians of ${STARTS}: ` +
              `${cold.map((t) => t.toFixed(0)).join(', ')} / ${warm.map((t) => t.toFixed(0)).join(', ')}`);

  // The engine's frame: the title page's frames FIRST_FRAME.. run in virtual time in wasm (?bench:
  // the program runs them at once, the canvas left alone) and natively, the fastest of runs.
  const browser = await launchBrowser();
  let wasm = Infinity;
  for (let i = 0; i < STARTS; ++i) {
    const page = await browser.newPage();
    await page.goto(`${url}?bench`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000, polling: 20 });
    wasm = Math.min(wasm, await page.evaluate((first, timed) => {
      Module._WebBenchFrames(first);
      return Module._WebBenchFrames(timed) / timed;
    }, FIRST_FRAME, TIMED_FRAMES));
    await page.close();
  }
  const native = nativeFrameMs();
  console.log(`engine frame, title page frames ${FIRST_FRAME}..${FIRST_FRAME + TIMED_FRAMES} in virtual time: ` +
              `wasm ${wasm.toFixed(4)} ms, native (vorn-headless) ${native.toFixed(4)} ms, ` +
              `ratio ${(wasm / native).toFixed(2)} (target <= 2)`);

  await browser.close();

  // A school's line.
  const line = [];
  for (let i = 0; i < STARTS; ++i) line.push(await slowLineVisit(url));
  server.close();
  console.log(`on a school's line (${SCHOOL_LINE.download * 8 / 1e6} Mbit/s, ${SCHOOL_LINE.latency} ms round trip), ` +
              `empty cache: first picture ${median(line.map((t) => t[0])).toFixed(0)} ms after navigation ` +
              `(target <= 3000), the games take input at ${median(line.map((t) => t[1])).toFixed(0)} ms; ` +
              `medians of ${STARTS}: ${line.map((t) => t.map((v) => v.toFixed(0)).join(' / ')).join(', ')}`);

  // Processor use in real time, in rounds that take turns (the machine's load drifts): the site,
  // the site given with --web-before, and the bare reference pages, which show what the browser
  // itself costs.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-reference-'));
  fs.writeFileSync(path.join(dir, 'index.html'), REFERENCE_PAGE);
  const reference = await serveSite(dir);
  const rounds = { site: [], before: [], refs: [] };
  for (let i = 0; i < CPU_ROUNDS; ++i) {
    rounds.site.push(await playedCpu(siteDir));
    if (beforeDir) rounds.before.push(await playedCpu(beforeDir));
    rounds.refs.push(await referenceCpu(reference.url));
  }
  reference.close();
  fs.rmSync(dir, { recursive: true, force: true });
  const figure = (list, key) => median(list.map((r) => r[key]));
  const all = (list, key) => list.map((r) => r[key].toFixed(1)).join(', ');
  const played = (name, list) => {
    const ratio = median(list.map((r, i) => r.play / rounds.refs[i].small));
    console.log(`${name}: title page at rest ${figure(list, 'rest').toFixed(1)} % of a core (target <= 5; ` +
                `${all(list, 'rest')}), snack game ${figure(list, 'play').toFixed(1)} % (${all(list, 'play')}), ` +
                `${ratio.toFixed(2)} times the 100 x 100 reference (target <= 1.2), title page at rest after the ` +
                `game ${figure(list, 'again').toFixed(1)} % (sound ${list[0].sound})`);
  };
  console.log(`browser processes over ${seconds} s, medians of ${CPU_ROUNDS} rounds taking turns:`);
  played('  the site', rounds.site);
  if (beforeDir) played(`  before (${beforeDir})`, rounds.before);
  console.log(`  reference pages: a still canvas ${figure(rounds.refs, 'still').toFixed(1)} %, animation ` +
              `frames that put nothing ${figure(rounds.refs, 'loop').toFixed(1)} %, a 100 x 100 ` +
              `rectangle put on the canvas every animation frame ${figure(rounds.refs, 'small').toFixed(1)} % ` +
              `(${all(rounds.refs, 'small')}), the whole 640 x 480 canvas put every animation frame ` +
              `${figure(rounds.refs, 'whole').toFixed(1)} %`);
})().catch((e) => { console.error(e); process.exit(1); });
