// web_bench.js - the browser build's figures (scripts/bench runs it): the first picture with
// an empty cache and on a second visit, the transfer gzipped, the engine's frame in wasm beside
// the native one over the same frames, and the browser's processor use at rest and in play.
// Beside them, bare reference pages: what the browser spends on a still canvas and on putting
// pixels every frame. Debian's chromium headless, the site served on 127.0.0.1. A measuring
// tool, not a test.
//   node tests/web/web_bench.js SITE_DIR VORN_HEADLESS [SECONDS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { serveSite, siteFile, launchBrowser, canvasPoint, waitForTrace, sleep } = require('./web_support');

const [siteDir, headlessArg, secondsArg] = process.argv.slice(2);
const headlessTool = path.resolve(headlessArg);
const seconds = Number(secondsArg || 10);
const STARTS = 3;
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
// of SIZE x SIZE changed pixels, cut to the canvas (0: none, and no animation frames at all).
const REFERENCE_PAGE = `<!doctype html><html><body style="margin:0;background:#000">
<canvas id="c" width="640" height="480" style="width:100vw;height:75vw"></canvas><script>
const size = Number(new URLSearchParams(location.search).get('size'));
const ctx = document.getElementById('c').getContext('2d');
if (size > 0) {
  const image = ctx.createImageData(Math.min(size, 640), Math.min(size, 480));
  let n = 0;
  const frame = () => {
    image.data.fill(n++ & 255);
    ctx.putImageData(image, 0, 0);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
}
</script></body></html>`;

// The browser's processor use on the reference pages: a still canvas, a small rectangle and the
// whole canvas put every frame.
async function referenceCpu() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-reference-'));
  fs.writeFileSync(path.join(dir, 'index.html'), REFERENCE_PAGE);
  const server = await serveSite(dir);
  const result = {};
  for (const [name, size] of [['still', 0], ['small', 100], ['whole', 640]]) {
    const browser = await launchBrowser();
    const page = await browser.newPage();
    await page.goto(`${server.url}?size=${size}`, { waitUntil: 'load' });
    await sleep(2000);
    result[name] = await cpuPercent(browser, seconds);
    await browser.close();
  }
  server.close();
  fs.rmSync(dir, { recursive: true, force: true });
  return result;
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

  // The resting title page and the snack game, played in real time.
  const page = await browser.newPage();
  await page.goto(`${url}?trace`, { waitUntil: 'load' });
  await waitForTrace(page, 'mode MenuMode setup');
  await sleep(3000);

  // Processor use of every browser process: the resting title page, the snack game, and the
  // title page at rest again after the game (the sound made, now put to rest).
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
  console.log(`browser processes over ${seconds} s: title page at rest ${rest.toFixed(1)} % of a core ` +
              `(target <= 5), snack game ${play.toFixed(1)} % (target <= 10), title page at rest after ` +
              `the game ${again.toFixed(1)} % (sound ${await page.evaluate(() => window.vornAudio.state())})`);
  await browser.close();
  server.close();

  // What the browser itself costs, in the same run: bare pages on the same server setup.
  const refs = await referenceCpu();
  console.log(`reference pages over ${seconds} s: a page with a still canvas ${refs.still.toFixed(1)} %, ` +
              `a 100 x 100 rectangle put on the canvas every animation frame ${refs.small.toFixed(1)} %, ` +
              `the whole 640 x 480 canvas put every animation frame ${refs.whole.toFixed(1)} %`);
})().catch((e) => { console.error(e); process.exit(1); });
