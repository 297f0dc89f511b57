// webdriver.js - WebKitGTK for the browser tests: Debian's WebKitWebDriver started on 127.0.0.1
// with its MiniBrowser on an Xvfb display of its own, driven over classic WebDriver (plain HTTP
// with node's fetch), behind the few page functions of puppeteer the tests use (goto,
// evaluate, waitForFunction, $eval, click, mouse, keyboard, setViewport, bringToFront, reload,
// close, screenshot, console errors). Each page is a window of one session.
// Depends on: Xvfb (xvfb), xdotool, WebKitWebDriver (webkit2gtk-driver).
'use strict';
const fs = require('fs');
const { execFileSync, spawn } = require('child_process');

const DRIVER = process.env.VORN_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const SCREEN_WIDTH = 1280;
const SCREEN = `${SCREEN_WIDTH}x1024x24`;
const START_TIMEOUT_MS = 10000;
const POLL_MS = 50;
// The keys of puppeteer's names that the tests press, as WebDriver's key values.
const KEYS = {
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Escape: '\uE00C', Enter: '\uE007', Shift: '\uE008', Tab: '\uE004',
  F11: '\uE03B', F12: '\uE03C',
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// An X server on a free display (Xvfb picks it and writes its number to fd 3), its pointer in
// the top left corner: without a window manager the keyboard's focus is in the window under the
// pointer, and every window opens there.
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', SCREEN, '-nolisten', 'tcp'],
                       { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (!text.includes('\n')) return;
      const display = `:${text.trim()}`;
      // The X pointer moved out of the windows and back to the corner, which focuses the window
      // on top there.
      const pointToCorner = () => {
        for (const at of [SCREEN_WIDTH - 1, 0])
          execFileSync('xdotool', ['mousemove', String(at), '0'], { env: { ...process.env, DISPLAY: display } });
      };
      pointToCorner();
      resolve({ display, pointToCorner, stop: () => xvfb.kill() });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
}

class Mouse {
  constructor(page) { this.page = page; }
  async act(actions) {
    await this.page.command('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
  }
  async move(x, y) {
    await this.act([{ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y), duration: 0 }]);
  }
  async down() { await this.act([{ type: 'pointerDown', button: 0 }]); }
  async up() { await this.act([{ type: 'pointerUp', button: 0 }]); }
  async click(x, y) {
    await this.move(x, y);
    await this.act([{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
  }
}

class Keyboard {
  constructor(page) { this.page = page; }
  async act(key, ...types) {
    const value = KEYS[key] || key;
    await this.page.command('POST', '/actions', {
      actions: [{ type: 'key', id: 'keyboard', actions: types.map((type) => ({ type, value })) }],
    });
  }
  async down(key) { await this.act(key, 'keyDown'); }
  async up(key) { await this.act(key, 'keyUp'); }
  async press(key) { await this.act(key, 'keyDown', 'keyUp'); }
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.handle = handle;
    this.listeners = { console: [], pageerror: [] };
    this.mouse = new Mouse(this);
    this.keyboard = new Keyboard(this);
  }

  // A command to this page's window (made the session's current window first).
  async command(method, path, body) {
    if (this.browser.current !== this.handle) {
      await this.browser.command('POST', '/window', { handle: this.handle });
      this.browser.current = this.handle;
    }
    return this.browser.command(method, path, body);
  }

  on(type, listener) { this.listeners[type].push(listener); }

  // WebDriver hands over no console: once a document has loaded, its errors (console.error,
  // uncaught exceptions and rejections) gather in the page, and go to the listeners before the
  // page leaves it.
  async watchErrors() {
    await this.evaluate(() => {
      const seen = [];
      window.vornDriverErrors = seen;
      const error = console.error.bind(console);
      console.error = (...args) => { seen.push(['console', args.join(' ')]); error(...args); };
      addEventListener('error', (e) => seen.push(['pageerror', e.message]));
      addEventListener('unhandledrejection', (e) => seen.push(['pageerror', String(e.reason)]));
    });
  }

  async passErrors() {
    const seen = await this.evaluate(() => (window.vornDriverErrors || []).splice(0)).catch(() => []);
    for (const [type, text] of seen) {
      for (const listener of this.listeners[type])
        listener(type === 'console' ? { type: () => 'error', text: () => text } : new Error(text));
    }
  }

  async goto(url) {
    await this.passErrors();
    await this.command('POST', '/url', { url });
    await this.watchErrors();
  }

  async reload() {
    await this.passErrors();
    await this.command('POST', '/refresh', {});
    await this.watchErrors();
  }

  async bringToFront() {
    await this.command('GET', '/title');
    this.browser.pointToCorner();
  }

  // Runs `source`, a function's text, with `args` in the page; resolves to its (awaited) value.
  async run(source, args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${source}).apply(null, Array.from(arguments).slice(0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }),
              (e) => done({ error: String(e && e.stack || e) }));`;
    const result = await this.command('POST', '/execute/async', { script, args });
    if (result.error) throw new Error(`in the page: ${result.error}`);
    return result.value;
  }

  evaluate(fn, ...args) { return this.run(String(fn), args); }

  $eval(selector, fn, ...args) {
    return this.run(`(selector, ...rest) => (${fn})(document.querySelector(selector), ...rest)`,
                    [selector, ...args]);
  }

  // Polls `fn` until it is true; a poll that meets the page between two documents (a
  // navigation) fails and is tried again.
  async waitForFunction(fn, { timeout = 30000, polling = POLL_MS } = {}, ...args) {
    const start = Date.now();
    for (;;) {
      let failure = '';
      try {
        if (await this.evaluate(fn, ...args)) return;
      } catch (e) {
        failure = ` (${e.message})`;
      }
      if (Date.now() - start > timeout) throw new Error(`waiting for ${String(fn).slice(0, 80)} timed out${failure}`);
      await sleep(typeof polling === 'number' ? polling : POLL_MS);
    }
  }

  async click(selector) {
    const element = await this.command('POST', '/element', { using: 'css selector', value: selector });
    await this.command('POST', `/element/${Object.values(element)[0]}/click`, {});
  }

  // The window sized so that the page's viewport is `width` x `height`.
  async setViewport({ width, height }) {
    let rect = { width, height };
    for (let i = 0; i < 3; ++i) {
      await this.command('POST', '/window/rect', rect);
      const [w, h] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (w === width && h === height) break;
      rect = { width: rect.width + width - w, height: rect.height + height - h };
    }
    this.browser.pointToCorner();
  }

  async screenshot({ path }) {
    fs.writeFileSync(path, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }

  async close() {
    await this.passErrors();
    await this.command('DELETE', '/window');
    // Commands need a current window: the session's first one.
    await this.browser.command('POST', '/window', { handle: this.browser.home });
    this.browser.current = this.browser.home;
  }
}

// WebKitGTK's browser, its driver on 127.0.0.1:`port`: resolves to an object with newPage() and
// close() like puppeteer's.
async function launchWebKit(port) {
  const xvfb = await startXvfb();
  const driver = spawn(DRIVER, [`--port=${port}`], {
    env: { ...process.env, DISPLAY: xvfb.display }, stdio: 'ignore',
  });
  const base = `http://127.0.0.1:${port}`;
  const browser = {
    engine: 'webkit', home: null, current: null, session: null, pointToCorner: xvfb.pointToCorner,
    async command(method, path, body) {
      const response = await fetch(`${base}/session/${this.session}${path}`, {
        method, headers: { 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const reply = await response.json();
      if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${reply.value.error}: ${reply.value.message}`);
      return reply.value;
    },
    async newPage() {
      const { handle } = await this.command('POST', '/window/new', { type: 'window' });
      return new Page(this, handle);
    },
    async close() {
      try {
        await fetch(`${base}/session/${this.session}`, { method: 'DELETE' });
      } finally {
        driver.kill();
        xvfb.stop();
      }
    },
  };

  const start = Date.now();
  for (;;) {
    try {
      const response = await fetch(`${base}/session`, {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': {
          args: ['--automation'] } } } }),
      });
      const reply = await response.json();
      if (!response.ok) throw new Error(`${reply.value.error}: ${reply.value.message}`);
      browser.session = reply.value.sessionId;
      break;
    } catch (e) {
      if (Date.now() - start > START_TIMEOUT_MS) {
        driver.kill();
        xvfb.stop();
        throw new Error(`WebKitWebDriver gave no session: ${e.message}`);
      }
      await sleep(100);
    }
  }
  // The session's first window stays open (blank): closing the last window would end it.
  browser.home = await browser.command('GET', '/window');
  browser.current = browser.home;
  return browser;
}

module.exports = { launchWebKit };
