// web_test.js - the browser build played in the three browser engines, each Debian's: Chromium
// and Firefox ESR headless (driven by the pinned puppeteer-core, over the DevTools protocol and
// WebDriver BiDi) and WebKitGTK under Xvfb (through WebKitWebDriver), the site served on
// 127.0.0.1 from build-web/site/, by a server of its own for each check.
//
// Each check is a function run in turn in each engine; one that fails is reported and the rest
// still run. Where an engine's driver cannot do a part of a check, the check says so (the
// reason is printed beside its result) and does the rest. The trace (?trace) gives the modes
// and samples as vorn-headless writes them; the title page is compared with vorn-headless's
// capture of the same page pixel for pixel.
//   node tests/web/web_test.js SITE_DIR VORN_HEADLESS   (scripts/test runs it, NODE_PATH set)
//   VORN_WEB_ENGINES=chromium,firefox,webkit and VORN_WEB_TESTS=name,name choose some of them.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const { enginesWanted, serveSite, siteFile, launchBrowser, canvasPoint, waitForTrace, traceLines, clickToNavigate,
        sleep } = require('./web_support');

const [siteDir, headlessArg] = process.argv.slice(2);
const headlessTool = headlessArg && path.resolve(headlessArg);
if (!siteDir || !headlessArg) {
  console.error('usage: node web_test.js SITE_DIR VORN_HEADLESS');
  process.exit(2);
}

// Display points of the title page's buttons and of the quiz's first answers.
const QUIZ_BUTTON = [350, 226];
const SNACK_BUTTON = [421, 386];
const ANSWER_YS = [155, 189, 223, 257, 291];
const NOWHERE = [600, 20]; // a point of the title page where a click does nothing
const FRAME_RATE = 1000 / 13;
// The title page has settled (its buttons in place) by this frame.
const SETTLED_FRAME = 300;
// The engines' checks run side by side on a machine with this many processors or more.
const PROCESSORS_FOR_ENGINES_TOGETHER = 4;

// A new page of `browser` whose console errors and unhandled rejections gather in
// browser.problems.
async function watchedPage(browser, name) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') browser.problems.push(`${name}: console: ${m.text()}`); });
  page.on('pageerror', (e) => browser.problems.push(`${name}: ${e.message}`));
  return page;
}

async function framesRun(page) {
  return page.evaluate(() => Module._WebFramesRun());
}

async function waitForFrames(page, count, timeout = 30000) {
  await page.waitForFunction((n) => window.Module && Module.calledRun && Module._WebFramesRun() >= n,
                             { timeout, polling: 50 }, count);
}

async function openGame(browser, url, name, options = {}) {
  const page = await watchedPage(browser, name);
  if (options.viewport) await page.setViewport(options.viewport);
  await page.goto(url, { waitUntil: 'load' });
  await waitForTrace(page, 'mode MenuMode setup');
  return page;
}

async function click(page, point) {
  const [x, y] = await canvasPoint(page, point);
  await page.mouse.click(x, y);
}

// A pack of `files` ([path, offset, length]) over `body`, gzipped, its index's length as given
// (`indexLength`) or as it is.
function makePack(files, body, indexLength) {
  const index = Buffer.from(JSON.stringify(files));
  const head = Buffer.alloc(8);
  head.write('VRNP', 0, 'latin1');
  head.writeUInt32LE(indexLength === undefined ? index.length : indexLength, 4);
  return zlib.gzipSync(Buffer.concat([head, index, body]));
}

// The site's pack `name` as its index and its files' bytes.
function readPack(name) {
  const pack = zlib.gunzipSync(fs.readFileSync(path.join(siteDir, name)));
  const length = pack.readUInt32LE(4);
  return { files: JSON.parse(pack.subarray(8, 8 + length).toString()), body: pack.subarray(8 + length) };
}

// The site's pack `name` with one more file `file` of `bytes` at its end.
function packWithFile(name, file, bytes) {
  const { files, body } = readPack(name);
  return makePack([...files, [file, body.length, bytes.length]], Buffer.concat([body, bytes]));
}

// The site's pack `name` with the file `file` overwritten with zeros.
function packWithZeroedFile(name, file) {
  const { files, body } = readPack(name);
  const entry = files.find((f) => f[0] === file);
  if (!entry) throw new Error(`no ${file} in ${name}`);
  body.fill(0, entry[1], entry[1] + entry[2]);
  return makePack(files, body);
}

// Opens the game with the pack `name` answered by `body` (by the server `site`); resolves to the
// page once its message box shows, and to what it says.
async function openWithPack(browser, site, url, label, name, body, timeout = 30000) {
  const page = await watchedPage(browser, label);
  const stop = site.replace(name, body);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout });
  stop();
  return { page, text: await page.$eval('#message-text', (e) => e.textContent) };
}

// Sample frames in a sound file of the data tree (a WAVE file: the 'data' chunk's size over the
// frame's size).
function soundFrames(file) {
  const wave = fs.readFileSync(path.join(path.dirname(headlessTool), 'data', file));
  let channels = 1;
  let bits = 16;
  for (let at = 12; at + 8 <= wave.length;) {
    const id = wave.toString('latin1', at, at + 4);
    const size = wave.readUInt32LE(at + 4);
    if (id === 'fmt ') {
      channels = wave.readUInt16LE(at + 10);
      bits = wave.readUInt16LE(at + 22);
    }
    if (id === 'data') return size / channels / (bits / 8);
    at += 8 + size + (size & 1);
  }
  throw new Error(`${file}: no data chunk`);
}

// The reference: vorn-headless's capture of the settled title page, a PNG.
function referenceTitlePage() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorn-web-'));
  execFileSync(headlessTool, ['--frames', String(SETTLED_FRAME), '--capture', String(SETTLED_FRAME),
                              '--capture-dir', dir], { cwd: path.dirname(headlessTool) });
  const file = path.join(dir, `frame-${String(SETTLED_FRAME).padStart(6, '0')}.png`);
  const png = fs.readFileSync(file);
  fs.rmSync(dir, { recursive: true, force: true });
  return png.toString('base64');
}

const checks = {
  async titlePageEqualsHeadlessCapture({ browser, url }) {
    const page = await openGame(browser, url, 'title');
    await waitForFrames(page, SETTLED_FRAME + 20);
    const result = await page.evaluate(async (png) => {
      const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                             { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const ref = new OffscreenCanvas(640, 480).getContext('2d');
      ref.drawImage(bitmap, 0, 0);
      const want = ref.getImageData(0, 0, 640, 480).data;
      const got = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let differing = 0, first = -1;
      for (let i = 0; i < want.length; i += 4)
        if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
          if (first < 0) first = i / 4;
          ++differing;
        }
      return { differing, first };
    }, referenceTitlePage());
    await page.close();
    if (result.differing)
      throw new Error(`${result.differing} pixels differ, the first at (${result.first % 640}, ${Math.floor(result.first / 640)})`);
  },

  async quizAnswerAndSnackKeysAndEscape({ browser, url }) {
    const page = await openGame(browser, url, 'play');
    await waitForFrames(page, SETTLED_FRAME);
    await click(page, QUIZ_BUTTON);
    await waitForTrace(page, 'mode QuizMode setup');
    // Hold the button and sweep the first answer places until one is taken.
    await page.mouse.down();
    const start = Date.now();
    let answered = null;
    while (!answered && Date.now() - start < 40000) {
      for (const y of ANSWER_YS) {
        const [cx, cy] = await canvasPoint(page, [320, y]);
        await page.mouse.move(cx, cy);
        await sleep(40);
      }
      answered = (await traceLines(page)).find((l) => / sample (ratt|fel)\d/.test(l));
    }
    await page.mouse.up();
    if (!answered) throw new Error('no comment on an answer');
    await page.keyboard.press('Escape');
    await waitForTrace(page, 'mode MenuMode setup', { after: answered });
    await waitForFrames(page, (await framesRun(page)) + SETTLED_FRAME);

    await click(page, SNACK_BUTTON);
    const snack = await waitForTrace(page, 'mode SnackGameMode setup');
    await sleep(1500);
    // The ship blinks at first: the pictures of its place over a while, as a set.
    const shipPictures = async () => {
      const seen = new Set();
      for (let i = 0; i < 12; ++i) {
        seen.add(await page.evaluate(() => Array.from(
          document.getElementById('screen').getContext('2d').getImageData(290, 210, 60, 60).data).join(',')));
        await sleep(30);
      }
      return seen;
    };
    const before = await shipPictures();
    await page.keyboard.down('ArrowLeft');
    await sleep(300);
    await page.keyboard.up('ArrowLeft');
    const after = await shipPictures();
    if ([...after].every((p) => before.has(p))) throw new Error('the ship did not turn');
    await page.keyboard.down('Shift');
    await waitForTrace(page, / sample zap2 /, { after: snack });
    await page.keyboard.up('Shift');
    await page.keyboard.press(' ');
    await waitForTrace(page, / sample zap /, { after: snack });
    const noTouchpad = await page.$eval('#touchpad', (e) => e.hidden);
    if (!noTouchpad) throw new Error('the on-screen buttons show without touch');
    await page.keyboard.press('Escape');
    await waitForTrace(page, 'mode MenuMode setup', { after: snack });
    await page.close();
  },

  // The caption of a spoken line is a line of the page's text over the canvas, read out by
  // screen readers, with ?captions and while the button has them on; without them it is hidden.
  async captionsAreTheSpokenLinesText({ browser, url }) {
    const caption = (page) => page.evaluate(() => {
      const p = document.getElementById('caption');
      return { text: p.textContent, shown: !p.hidden && p.getBoundingClientRect().height > 0,
               live: p.getAttribute('aria-live'),
               pressed: document.getElementById('captions').getAttribute('aria-pressed') };
    });
    const page = await openGame(browser, `${url}&captions`, 'captions');
    await waitForFrames(page, SETTLED_FRAME);
    await click(page, QUIZ_BUTTON);
    const line = await waitForTrace(page, / caption welcome /);
    const said = line.replace(/^\d+ caption welcome /, '');
    let shown = await caption(page);
    if (!said.startsWith('Hej') || shown.text !== said || !shown.shown || shown.live !== 'polite' ||
        shown.pressed !== 'true')
      throw new Error(`with ?captions: ${JSON.stringify(shown)} for '${said}'`);
    await page.click('#captions');
    await waitForTrace(page, 'caption none', { after: line });
    shown = await caption(page);
    if (shown.shown || shown.pressed !== 'false') throw new Error(`switched off: ${JSON.stringify(shown)}`);
    await page.close();

    const plain = await openGame(browser, url, 'no captions');
    await waitForFrames(plain, SETTLED_FRAME);
    await click(plain, QUIZ_BUTTON);
    await waitForTrace(plain, 'sample welcome 0 once');
    shown = await caption(plain);
    if (shown.shown || (await traceLines(plain)).some((l) => / caption /.test(l)))
      throw new Error(`without captions: ${JSON.stringify(shown)}`);
    await plain.close();
  },

  async soundStartsAtTheFirstClick({ browser, url, without }) {
    const page = await openGame(browser, url, 'sound');
    await waitForFrames(page, SETTLED_FRAME);
    // The title page at rest is silent (headless chromium may start sound before a gesture).
    const peakBefore = await page.evaluate(() => window.vornAudio.peak);
    if (peakBefore !== 0) throw new Error(`the resting title page sounds (peak ${peakBefore})`);
    if (await page.evaluate(() => window.vornAudio.state()) !== 'none')
      throw new Error('the audio graph is made before a tap or key');
    await click(page, SNACK_BUTTON);
    if (without('sound')) {
      // The graph is made at the click all the same.
      await page.waitForFunction(() => window.vornAudio.state() !== 'none', { timeout: 5000 });
      await page.close();
      return;
    }
    await page.waitForFunction(() => window.vornAudio.state() === 'running', { timeout: 5000 });
    await page.waitForFunction(() => window.vornAudio.peak > 1000, { timeout: 5000 });
    await page.close();
  },

  async soundRestsInSilenceAndWakesWithItsFirstSample({ browser, url, without }) {
    if (without('sound')) return;
    const page = await openGame(browser, url, 'sound at rest');
    await waitForFrames(page, SETTLED_FRAME);
    await click(page, NOWHERE);
    await page.waitForFunction(() => window.vornAudio.state() === 'running', { timeout: 5000 });
    // A second of silence puts the sound to rest.
    await page.waitForFunction(() => window.vornAudio.resting() && window.vornAudio.state() === 'suspended',
                               { timeout: 5000 });
    const before = await page.evaluate(() => window.vornAudio.sounding);
    const [x, y] = await canvasPoint(page, QUIZ_BUTTON);
    await page.mouse.move(x, y);
    await waitForTrace(page, / sample klick2 /);
    // It wakes, and the whole of the pointer's sound plays, its start included (a sound that
    // lost the frames mixed while the graph woke would miss a quarter of its samples or more).
    await page.waitForFunction(() => window.vornAudio.state() === 'running', { timeout: 5000 });
    const wanted = Math.floor(soundFrames('meny/audio/klick2') * 0.9);
    try {
      await page.waitForFunction((b, n) => window.vornAudio.sounding - b >= n, { timeout: 3000 }, before, wanted);
    } catch (e) {
      const played = await page.evaluate((b) => window.vornAudio.sounding - b, before);
      throw new Error(`the woken sound played ${played} samples, not the ${wanted} or more of klick2`);
    }
    await page.close();
  },

  async restingTitlePageKeepsTheFrameRate({ browser, url }) {
    const page = await openGame(browser, url, 'frame rate');
    await waitForFrames(page, SETTLED_FRAME);
    const SECONDS = 3;
    const [f0, t0] = await page.evaluate(() => [Module._WebFramesRun(), performance.now()]);
    await sleep(SECONDS * 1000);
    const [f1, t1] = await page.evaluate(() => [Module._WebFramesRun(), performance.now()]);
    const rate = (f1 - f0) / ((t1 - t0) / 1000);
    if (Math.abs(rate - FRAME_RATE) > FRAME_RATE * 0.08)
      throw new Error(`${rate.toFixed(1)} frames a second at rest, not ${FRAME_RATE.toFixed(1)}`);
    await page.close();
  },

  async gamesWaitForTheirData({ browser, url, site }) {
    const page = await watchedPage(browser, 'games data');
    const gamesPack = `/${siteFile(siteDir, 'spelkalaset-games.data')}`;
    const held = site.hold((name) => name === gamesPack);
    await page.goto(url, { waitUntil: 'load' });
    await waitForFrames(page, SETTLED_FRAME);
    if (await page.$eval('#games-progress', (e) => e.hidden)) throw new Error('no bar while the games load');
    await click(page, QUIZ_BUTTON);
    await sleep(1000);
    if ((await traceLines(page)).some((l) => / mode QuizMode /.test(l)))
      throw new Error('the quiz started before its data was in');
    (await held)();
    await page.waitForFunction(() => document.getElementById('games-progress').hidden, { timeout: 10000 });
    await click(page, QUIZ_BUTTON);
    await waitForTrace(page, 'mode QuizMode setup');
    await page.close();
  },

  async damagedDataStopsWithItsMessage({ browser, url, site }) {
    const page = await watchedPage(browser, 'damaged data');
    const menuPack = siteFile(siteDir, 'spelkalaset-menu.data');
    const stop = site.replace(menuPack, packWithZeroedFile(menuPack, 'meny/gfx16/buttons'));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
    const shown = await page.evaluate(() => ({
      text: document.getElementById('message-text').textContent,
      stopped: !document.getElementById('message-stopped').hidden,
      button: document.getElementById('message-ok').textContent,
    }));
    if (!/Damaged chunk file '\/data\/meny\/gfx16\/buttons'/.test(shown.text) || !shown.stopped ||
        shown.button !== 'Starta om')
      throw new Error(`the page says ${JSON.stringify(shown)}`);
    if (!(await traceLines(page)).some((l) => / quit 1$/.test(l))) throw new Error('no quit 1 traced');
    const frames = await framesRun(page);
    await sleep(500);
    if (await framesRun(page) !== frames) throw new Error('frames still run after the fatal error');
    // "Starta om" starts the game again, here on the sound data.
    stop();
    await clickToNavigate(page, '#message-ok');
    await waitForTrace(page, 'mode MenuMode setup');
    await page.close();
  },

  async resizedWindowKeepsShapeAndClicksLand({ browser, url }) {
    for (const viewport of [{ width: 1000, height: 500 }, { width: 420, height: 700 }]) {
      const page = await openGame(browser, url, `resize ${viewport.width}x${viewport.height}`,
                                  { viewport: { width: 800, height: 600 } });
      await page.setViewport(viewport);
      // The window it got (WebKitGTK's window has a least width).
      const box = await page.$eval('#screen', (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left, top: r.top, width: r.width, height: r.height, window: [innerWidth, innerHeight] };
      });
      const [width, height] = box.window;
      if (Math.abs(box.width * 3 - box.height * 4) > 4)
        throw new Error(`canvas ${box.width}x${box.height} is not 4:3`);
      const centred = Math.abs(box.left * 2 + box.width - width) <= 2 && Math.abs(box.top * 2 + box.height - height) <= 2;
      const fits = Math.abs(box.width - width) <= 1 || Math.abs(box.height - height) <= 1;
      if (!centred || !fits) throw new Error(`canvas at ${JSON.stringify(box)} is not letterboxed`);
      await waitForFrames(page, SETTLED_FRAME);
      await click(page, QUIZ_BUTTON);
      await waitForTrace(page, 'mode QuizMode setup');
      await page.close();
    }
  },

  async touchTapsAndOnScreenButtons({ browser, url, without }) {
    if (without('touch')) return;
    const page = await openGame(browser, url, 'touch',
                                { viewport: { width: 800, height: 600, hasTouch: true, isMobile: true } });
    await waitForFrames(page, SETTLED_FRAME);
    const [x, y] = await canvasPoint(page, SNACK_BUTTON);
    await page.touchscreen.tap(x, y);
    if (!await page.$eval('#touchpad', (e) => e.hidden))
      throw new Error('on-screen buttons show on the title page');
    const snack = await waitForTrace(page, 'mode SnackGameMode setup');
    await page.waitForFunction(() => !document.getElementById('touchpad').hidden, { timeout: 3000 });
    const fire = await page.$('#touchpad [data-key="VK_SHIFT"]');
    const box = await fire.boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await waitForTrace(page, / sample zap2 /, { after: snack });
    await page.touchscreen.touchEnd();
    const back = await (await page.$('#touchpad .back')).boundingBox();
    await page.touchscreen.tap(back.x + back.width / 2, back.y + back.height / 2);
    await waitForTrace(page, 'mode MenuMode setup', { after: snack });
    await page.waitForFunction(() => document.getElementById('touchpad').hidden, { timeout: 3000 });
    await page.close();
  },

  async hiddenPageRunsNoFrames({ browser, url, without }) {
    const page = await openGame(browser, url, 'hidden');
    await waitForFrames(page, 50);
    if (!without('focus')) {
      const session = await page.createCDPSession();
      await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    }
    // Another page in front: this one is hidden, or where the driver cannot hide it, has lost
    // the focus; either way it stands still.
    const byFocus = without('hide');
    const hidden = byFocus ? () => !document.hasFocus() : () => document.hidden;
    const shown = byFocus ? () => document.hasFocus() : () => !document.hidden;
    const other = await watchedPage(browser, 'other');
    await other.bringToFront();
    await page.waitForFunction(hidden, { timeout: 5000 });
    const hiddenAt = await framesRun(page);
    await sleep(1000);
    const later = await framesRun(page);
    if (later > hiddenAt + 1) throw new Error(`${later - hiddenAt} frames ran while hidden`);
    await other.close();
    await page.bringToFront();
    await page.waitForFunction(shown, { timeout: 5000 });
    await waitForFrames(page, later + 20, 10000);
    await page.close();
  },

  async quitShowsGoodbyeAndPlaysAgain({ browser, url }) {
    const page = await openGame(browser, url, 'quit');
    await waitForFrames(page, 30);
    await page.keyboard.press('F12');
    await page.waitForFunction(() => !document.getElementById('goodbye').hidden, { timeout: 5000 });
    if (!(await traceLines(page)).some((l) => / quit 0$/.test(l))) throw new Error('no quit 0 traced');
    await clickToNavigate(page, '#again');
    await waitForTrace(page, 'mode MenuMode setup');
    await page.close();
  },

  async reloadWithoutNetworkStarts({ browser, url, site }) {
    const page = await openGame(browser, url, 'offline');
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.ready;
      return r.active && r.active.state === 'activated';
    }, { timeout: 30000 });
    site.offline = true;
    await page.reload({ waitUntil: 'load' });
    await waitForTrace(page, 'mode MenuMode setup');
    await waitForFrames(page, 30);
    site.offline = false;
    await page.close();
  },
  async packsThatDoNotFitAreToldNotHung({ browser, url, site }) {
    const MENU = siteFile(siteDir, 'spelkalaset-menu.data');
    const GAMES = siteFile(siteDir, 'spelkalaset-games.data');
    const menu = readPack(MENU);
    const [first, , firstLength] = menu.files[0];
    const bigger = menu.files.map((f, i) => (i === menu.files.length - 1 ? [f[0], f[1], f[2] + 1.5e9] : f));
    const cases = [
      ['a path twice', MENU, packWithFile(MENU, first, menu.body.subarray(0, firstLength)), /twice/],
      ['a path below a file', MENU, packWithFile(MENU, `${first}/x`, Buffer.from([1])), /below a file/],
      ['a path of the other pack', GAMES, packWithFile(GAMES, first, Buffer.from([1])), /twice/],
      ['a 4 GB index', MENU, makePack([], Buffer.alloc(65536, 32), 0xffffffff), /index longer than/],
      ['1.5 GB more than it holds', MENU, makePack(bigger, menu.body), /larger than/],
    ];
    const faults = [];
    for (const [label, name, body, reason] of cases) {
      const before = browser.problems.length;
      const begun = Date.now();
      try {
        const { page, text } = await openWithPack(browser, site, url, `pack: ${label}`, name, body, 10000);
        await sleep(300);
        await page.close();
        if (!text.includes(name) || !reason.test(text)) faults.push(`${label}: the page says '${text}'`);
        else if (Date.now() - begun > 8000) faults.push(`${label}: told after ${Date.now() - begun} ms`);
      } catch (e) {
        faults.push(`${label}: ${e.message}`);
      }
      if (browser.problems.length > before) faults.push(`${label}: ${browser.problems.splice(before).join('; ')}`);
    }
    if (faults.length) throw new Error(faults.join('; '));
  },

  async stalledDownloadIsToldAndStartsAgain({ browser, url, site }) {
    const page = await watchedPage(browser, 'stalled');
    const menuPack = siteFile(siteDir, 'spelkalaset-menu.data');
    // Every request for it is held, never answered (WebKitGTK fetches it apart from its preload).
    let stalling = true;
    const stall = () => site.hold((name) => stalling && name === `/${menuPack}`).then(stall);
    stall();
    await page.goto(url, { waitUntil: 'load' });
    const begun = Date.now();
    await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
    const shown = await page.evaluate(() => ({
      text: document.getElementById('message-text').textContent,
      button: document.getElementById('message-ok').textContent,
    }));
    if (!shown.text.includes(`${menuPack}: nothing arrived for 20 s`) || shown.button !== 'Starta om')
      throw new Error(`the page says ${JSON.stringify(shown)} after ${Date.now() - begun} ms`);
    stalling = false;
    await clickToNavigate(page, '#message-ok');
    await waitForTrace(page, 'mode MenuMode setup');
    await page.close();
  },

  async siteThatCannotBeStoredIsToldOnce({ browser, site: server, without }) {
    // An origin with no service worker yet, its storage a few bytes.
    if (without('cdp')) return;
    const page = await watchedPage(browser, 'no storage');
    const session = await page.createCDPSession();
    try {
      await session.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin, quotaSize: 1024 });
      await page.goto(`${server.url}?trace`, { waitUntil: 'load' });
      await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: 30000 });
      const text = await page.$eval('#message-text', (e) => e.textContent);
      if (!/utan nät/.test(text)) throw new Error(`the page says '${text}'`);
      await page.click('#message-ok');
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => document.getElementById('games-progress').hidden &&
                                 window.vornTrace.length > 0, { timeout: 30000 });
      await sleep(3000);
      if (!await page.$eval('#message', (e) => e.hidden)) throw new Error('told again on the next visit');
    } finally {
      await session.send('Storage.overrideQuotaForOrigin', { origin: new URL(server.url).origin });
      await page.close();
    }
  },
  async soundStartsAtATouchOrAKey({ browser, url, without }) {
    const faults = [];
    // Where the sound cannot play, the audio graph is made at the gesture all the same.
    const started = without('sound') ? () => window.vornAudio.state() !== 'none'
      : () => window.vornAudio.state() === 'running';
    const touch = ['a touch', async (page) => {
      const [x, y] = await canvasPoint(page, NOWHERE);
      await page.touchscreen.tap(x, y);
    }];
    for (const [label, gesture] of [...(without('touch') ? [] : [touch]), ['a key', (page) => page.keyboard.press('a')]]) {
      const page = await openGame(browser, url, `sound at ${label}`,
                                  { viewport: { width: 800, height: 600, hasTouch: true, isMobile: true } });
      await waitForFrames(page, 30);
      await gesture(page);
      try {
        await page.waitForFunction(started, { timeout: 3000 });
      } catch (e) {
        faults.push(`${label}: the sound is ${await page.evaluate(() => window.vornAudio.state())}`);
      }
      await page.close();
    }
    if (faults.length) throw new Error(faults.join('; '));
  },

  async soundIsConvertedWhereTheMixersRateIsRefused({ browser, url, without }) {
    if (without('sound') || without('preload')) return;
    const page = await watchedPage(browser, 'sound converted');
    // A browser that plays only its own rate.
    await page.evaluateOnNewDocument(() => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options = {}) {
          if (options.sampleRate) throw new DOMException('rate', 'NotSupportedError');
          super(options);
          window.refusingContext = this;
        }
      };
    });
    await page.goto(url, { waitUntil: 'load' });
    await waitForTrace(page, 'mode MenuMode setup');
    await waitForFrames(page, SETTLED_FRAME);
    await click(page, SNACK_BUTTON);
    await page.waitForFunction(() => window.vornAudio.state() === 'running' && window.vornAudio.peak > 1000,
                               { timeout: 5000 });
    // The mixer runs at its own rate: 22,050 frames a second, mono or stereo.
    const [rate, m0, t0] = await page.evaluate(() =>
      [window.refusingContext.sampleRate, window.vornAudio.mixed, performance.now()]);
    await sleep(2000);
    const [m1, t1] = await page.evaluate(() => [window.vornAudio.mixed, performance.now()]);
    const perSecond = (m1 - m0) / ((t1 - t0) / 1000);
    if (rate === 22050) throw new Error('the browser played 22,050 Hz after all');
    if (!(Math.abs(perSecond - 22050) < 22050 * 0.15 || Math.abs(perSecond - 44100) < 44100 * 0.15))
      throw new Error(`the mixer gave ${perSecond.toFixed(0)} samples a second for a ${rate} Hz device`);
    await page.close();
  },

  async soundComesBackAfterTheBrowserStoppedIt({ browser, url, without }) {
    if (without('sound') || without('preload')) return;
    const page = await watchedPage(browser, 'sound interrupted');
    await page.evaluateOnNewDocument(() => {
      const Native = window.AudioContext;
      window.AudioContext = class extends Native {
        constructor(options) { super(options); window.pageContext = this; }
      };
    });
    await page.goto(url, { waitUntil: 'load' });
    await waitForTrace(page, 'mode MenuMode setup');
    await waitForFrames(page, SETTLED_FRAME);
    await click(page, SNACK_BUTTON);
    await waitForTrace(page, 'mode SnackGameMode setup');
    await page.waitForFunction(() => window.vornAudio.state() === 'running', { timeout: 5000 });
    // The browser stops the sound (a call, another app's sound), and the page goes and comes back.
    await page.evaluate(() => window.pageContext.suspend());
    if (!without('focus')) {
      const session = await page.createCDPSession();
      await session.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    }
    const other = await watchedPage(browser, 'other');
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 5000 });
    await other.close();
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
    try {
      await page.waitForFunction(() => window.vornAudio.state() === 'running', { timeout: 3000 });
    } catch (e) {
      throw new Error(`the sound is ${await page.evaluate(() => window.vornAudio.state())} when the page is back`);
    }
    await page.close();
  },

  async fullscreenButtonOnlyWhereThereIsFullscreen({ browser, url, without }) {
    const faults = [];
    for (const enabled of without('preload') ? [true] : [true, false]) {
      const page = await watchedPage(browser, `fullscreen ${enabled}`);
      if (!enabled) {
        await page.evaluateOnNewDocument(() => {
          for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
            Object.defineProperty(Document.prototype, name, { get: () => false, configurable: true });
        });
      }
      await page.goto(url, { waitUntil: 'load' });
      await waitForTrace(page, 'mode MenuMode setup');
      const shown = await page.$eval('#fullscreen', (e) => !e.hidden && e.getBoundingClientRect().width > 0);
      if (shown !== enabled) faults.push(`with fullscreenEnabled ${enabled} the button is ${shown ? '' : 'not '}shown`);
      await page.close();
    }
    if (faults.length) throw new Error(faults.join('; '));
  },
  async gamepadPointsAtAButtonAndClicksIt({ browser, url, without }) {
    if (without('preload')) return;
    const page = await watchedPage(browser, 'gamepad');
    // A pad of the standard layout in place of the browser's, plugged in and out by the test.
    await page.evaluateOnNewDocument(() => {
      const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
      window.testPad = {
        in: false,
        plugIn: () => { window.testPad.in = true; window.dispatchEvent(new Event('gamepadconnected')); },
        pullOut: () => { window.testPad.in = false; window.dispatchEvent(new Event('gamepaddisconnected')); },
        press: (button, pressed) => { pad.buttons[button] = { pressed, value: pressed ? 1 : 0 }; },
        stick: (x, y) => { pad.axes[0] = x; pad.axes[1] = y; },
      };
      navigator.getGamepads = () => [window.testPad.in ? pad : null];
    });
    const [SOUTH, START, DPAD_DOWN] = [0, 9, 13];
    const pad = (call, ...args) => page.evaluate((c, a) => window.testPad[c](...a), call, args);
    const tap = async (button) => {
      await pad('press', button, true);
      await sleep(100);
      await pad('press', button, false);
    };
    await page.goto(url, { waitUntil: 'load' });
    await waitForTrace(page, 'mode MenuMode setup');
    await waitForFrames(page, SETTLED_FRAME);

    // In the snack game the south button fires while held; a pad pulled out lets go of it.
    await click(page, SNACK_BUTTON);
    const snack = await waitForTrace(page, 'mode SnackGameMode setup');
    await sleep(1000);
    await pad('plugIn');
    await pad('press', SOUTH, true);
    const fired = await waitForTrace(page, / sample zap2 /, { after: snack });
    await pad('pullOut');
    await sleep(300);
    const out = (await traceLines(page)).length;
    await sleep(800);
    if ((await traceLines(page)).slice(out).some((l) => / sample zap2 /.test(l)))
      throw new Error('the ship still fires after the pad was pulled out');
    // Plugged in again (its south button let go), Start goes back to the menu.
    await pad('press', SOUTH, false);
    await pad('plugIn');
    await tap(START);
    const menu = await waitForTrace(page, 'mode MenuMode setup', { after: fired });
    await waitForFrames(page, (await framesRun(page)) + SETTLED_FRAME);

    // The mouse above the quiz's button, then the stick straight down (no arrow key) onto it;
    // the south button clicks it.
    const [x, y] = await canvasPoint(page, [QUIZ_BUTTON[0], QUIZ_BUTTON[1] - 90]);
    await page.mouse.move(x, y);
    await sleep(300);
    const before = (await traceLines(page)).length;
    await pad('stick', 0, 0.6);
    const start = Date.now();
    while (!(await traceLines(page)).slice(before).some((l) => / sample klick2 /.test(l))) {
      if (Date.now() - start > 5000) throw new Error('the stick did not bring the pointer onto the button');
      await sleep(20);
    }
    await pad('stick', 0, 0);
    await tap(SOUTH);
    const quiz = await waitForTrace(page, 'mode QuizMode setup', { after: menu });

    // Start goes back to the menu; the d-pad chooses a button there and the south button clicks it.
    await tap(START);
    const again = await waitForTrace(page, 'mode MenuMode setup', { after: quiz });
    await waitForFrames(page, (await framesRun(page)) + SETTLED_FRAME);
    await tap(DPAD_DOWN);
    const chosen = await waitForTrace(page, / pointer \d+ \d+$/, { after: again });
    await tap(SOUTH);
    await waitForTrace(page, / sample klick1 /, { after: chosen });
    await page.close();
  },
  async onScreenButtonsKeepClearOfTheGamesDisplay({ browser, url, without }) {
    if (without('touch')) return;
    // The snack game's own display in display pixels (games/snack/hud.cpp): the emblem, the
    // energy gauge and three lives at the upper left, the score at the upper right, three
    // bombs at the lower left.
    const HUD = [['the lives', 0, 0, 170, 55], ['the score', 540, 0, 640, 35], ['the bombs', 0, 445, 110, 480]];
    const faults = [];
    for (const [width, height] of [[800, 600], [844, 390], [600, 900]]) {
      const page = await openGame(browser, url, `touch layout ${width}x${height}`,
                                  { viewport: { width, height, hasTouch: true, isMobile: true } });
      await waitForFrames(page, SETTLED_FRAME);
      const [x, y] = await canvasPoint(page, SNACK_BUTTON);
      await page.touchscreen.tap(x, y);
      await waitForTrace(page, 'mode SnackGameMode setup');
      await page.waitForFunction(() => !document.getElementById('touchpad').hidden, { timeout: 3000 });
      // Every button in display pixels, and the full-screen button beside them.
      const boxes = await page.evaluate(() => {
        const c = document.getElementById('screen').getBoundingClientRect();
        const inDisplay = (e) => {
          const r = e.getBoundingClientRect();
          return [(r.left - c.left) * 640 / c.width, (r.top - c.top) * 480 / c.height,
                  (r.right - c.left) * 640 / c.width, (r.bottom - c.top) * 480 / c.height];
        };
        return [...document.querySelectorAll('#touchpad button'), document.getElementById('fullscreen')]
          .map((e) => [e.getAttribute('aria-label'), ...inDisplay(e)]);
      });
      const overlap = (a, b) => a[1] < b[3] && b[1] < a[3] && a[2] < b[4] && b[2] < a[4];
      for (const [i, button] of boxes.entries()) {
        for (const other of [...HUD, ...boxes.slice(i + 1)])
          if (overlap(button, other)) faults.push(`${width}x${height}: '${button[0]}' lies over ${other[0]}`);
      }
      await page.close();
    }
    if (faults.length) throw new Error(faults.join('; '));
  },
};

// Runs every check (or those of VORN_WEB_TESTS) in the browser of `engine`, each on a server of
// its own, counting them in `counts`; resolves to the lines of its report.
async function runChecks(engine, counts) {
  const only = process.env.VORN_WEB_TESTS ? process.env.VORN_WEB_TESTS.split(',') : null;
  const lines = [];
  const report = (ok, name, text) => {
    if (ok) ++counts.passed;
    else ++counts.failed;
    lines.push(`${ok ? 'ok     ' : 'FAILED '} Web.${name} [${engine}]${text}`);
  };
  // Sound waits for a tap or key, as in a browser with its ordinary settings.
  const browser = await launchBrowser(engine, ['--autoplay-policy=user-gesture-required']);
  browser.problems = [];
  try {
    for (const [name, check] of Object.entries(checks)) {
      if (only && !only.includes(name)) continue;
      const begun = Date.now();
      const site = await serveSite(siteDir);
      const left = [];
      const without = (what) => {
        const reason = browser.limit(what);
        if (reason) left.push(reason);
        return reason !== null;
      };
      try {
        await check({ browser, url: `${site.url}?trace`, site, without });
        report(true, name, ` (${Date.now() - begun} ms)${left.map((r) => `; not checked: ${r}`).join('')}`);
      } catch (e) {
        report(false, name, `: ${e.message}`);
      } finally {
        site.close();
      }
    }
  } finally {
    await browser.close();
  }
  const unseen = browser.limit('console');
  if (browser.problems.length) report(false, 'noConsoleErrors', `:\n  ${browser.problems.join('\n  ')}`);
  else report(true, 'noConsoleErrors', unseen ? `; not checked: ${unseen}` : '');
  return lines;
}

(async () => {
  const counts = { passed: 0, failed: 0 };
  // The engines run side by side where the machine has the processors for it, else in turn.
  const together = os.cpus().length >= PROCESSORS_FOR_ENGINES_TOGETHER;
  const run = (engine) => runChecks(engine, counts).catch((e) => {
    ++counts.failed;
    return [`FAILED  Web [${engine}]: ${e.message}`];
  }).then((lines) => console.log(lines.join('\n')));
  if (together) await Promise.all(enginesWanted().map(run));
  else for (const engine of enginesWanted()) await run(engine);
  console.log(`web: ${counts.passed} passed, ${counts.failed} failed`);
  process.exit(counts.failed ? 1 : 0);
})();
