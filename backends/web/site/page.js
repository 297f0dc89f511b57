// page.js - the page around the program (spelkalaset.js): the browser's side of the web
// backend (backends/web/).
//
// It loads the program and its packed data tree with a progress bar, shows the pictures the
// program hands over on the canvas (window.webPage.showRect), turns keyboard, mouse and touch
// events into the program's keys and display pixels, plays the program's sound through Web
// Audio, tells the program when the page is hidden or loses the focus, shows message boxes,
// the goodbye page and the on-screen buttons of the snack game, switches to full screen and
// registers the service worker. With ?trace in the address the program's trace lines gather
// in window.vornTrace.
'use strict';
(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const SNACK_MODE = 'SnackGameMode';
  const VK_SHIFT = 16;

  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const touchpad = $('touchpad');

  let started = false; // the program's main() has run
  let image = null;
  let imageBuffer = null;
  let pixelsAddress = 0;
  let focused = true;
  let touchSeen = matchMedia('(hover: none) and (pointer: coarse)').matches;
  let mode = '';
  let audio = null;
  let processor = null;
  const trace = [];
  window.vornTrace = trace;
  // Sound figures for the tests: the mixed chunks and the loudest sample in them.
  window.vornAudio = { chunks: 0, peak: 0, state: () => (audio ? audio.state : 'none') };

  function show(id, shown) {
    $(id).hidden = !shown;
  }

  // ---- the picture ----

  // The canvas picture over the program's memory (made again when the memory grows).
  function makeImage() {
    imageBuffer = Module.HEAPU8.buffer;
    image = new ImageData(new Uint8ClampedArray(imageBuffer, pixelsAddress, WIDTH * HEIGHT * 4), WIDTH, HEIGHT);
  }

  // ---- sound ----

  function resumeAudio() {
    if (audio && audio.state !== 'running' && audio.state !== 'closed') audio.resume().catch(() => {});
  }

  function openAudio(channels, chunkFrames) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return 0;
    try {
      audio = new AudioContextClass({ latencyHint: 'interactive' });
    } catch (e) {
      audio = null;
      return 0;
    }
    processor = audio.createScriptProcessor(chunkFrames, 0, channels);
    processor.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const frames = out.length;
      const first = Module._WebMixAudio(frames) >> 1;
      const samples = Module.HEAP16;
      let peak = window.vornAudio.peak;
      for (let c = 0; c < channels; ++c) {
        const data = out.getChannelData(c);
        for (let i = 0, at = first + c; i < frames; ++i, at += channels) {
          const v = samples[at];
          data[i] = v / 32768;
          if (v > peak) peak = v;
          else if (-v > peak) peak = -v;
        }
      }
      window.vornAudio.peak = peak;
      ++window.vornAudio.chunks;
    };
    processor.connect(audio.destination);
    return audio.sampleRate;
  }

  function closeAudio() {
    if (!audio) return;
    processor.disconnect();
    processor.onaudioprocess = null;
    audio.close().catch(() => {});
    audio = null;
  }

  // ---- full screen ----

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    }
  }

  // ---- activation ----

  function activity() {
    if (started) Module._WebActivate(!document.hidden && focused ? 1 : 0);
  }
  document.addEventListener('visibilitychange', activity);
  window.addEventListener('blur', () => { focused = false; activity(); });
  window.addEventListener('focus', () => { focused = true; activity(); });

  // ---- keys ----

  const NAMED_KEYS = {
    ArrowLeft: 37, ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, Space: 32, Escape: 27,
    Enter: 13, NumpadEnter: 13, Tab: 9, Backspace: 8, ControlLeft: 17, ControlRight: 17,
    AltLeft: 18, AltRight: 18, Pause: 80, Equal: 107, NumpadAdd: 107, Minus: 109,
    NumpadSubtract: 109,
  };
  const shift = { ShiftLeft: false, ShiftRight: false };

  // The virtual-key code of a key, 0 for keys the program does not know.
  function keyCode(code) {
    if (code in NAMED_KEYS) return NAMED_KEYS[code];
    let m = /^Key([A-Z])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^(?:Digit|Numpad)([0-9])$/.exec(code);
    if (m) return m[1].charCodeAt(0);
    m = /^F([0-9]+)$/.exec(code);
    if (m && m[1] >= 1 && m[1] <= 12) return 111 + Number(m[1]);
    return 0;
  }

  // Keys the browser must not act on itself (scrolling, search, reload, its own full screen).
  function keepFromBrowser(code) {
    return /^(Arrow|F[0-9])/.test(code) || code === 'Space' || code === 'Tab' ||
      code === 'Backspace' || code === 'Escape';
  }

  function onKey(event, down) {
    if (!started) return;
    if (down) resumeAudio();
    const code = event.code;
    if (keepFromBrowser(code)) event.preventDefault();
    if (down && (code === 'F11' || (code === 'Enter' && event.altKey))) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.repeat) return;
    if (code in shift) {
      shift[code] = down;
      Module._WebKey(VK_SHIFT, shift.ShiftLeft || shift.ShiftRight ? 1 : 0);
      return;
    }
    const key = keyCode(code);
    if (key) Module._WebKey(key, down ? 1 : 0);
  }
  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('blur', () => { shift.ShiftLeft = shift.ShiftRight = false; });

  // ---- the pointer: mouse, pen and touch ----

  function displayPoint(event) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor((event.clientX - r.left) * WIDTH / r.width);
    const y = Math.floor((event.clientY - r.top) * HEIGHT / r.height);
    return [Math.min(Math.max(x, 0), WIDTH - 1), Math.min(Math.max(y, 0), HEIGHT - 1)];
  }

  function noteTouch(event) {
    if (event.pointerType === 'touch' && !touchSeen) {
      touchSeen = true;
      updateTouchpad();
    }
  }

  canvas.addEventListener('pointermove', (event) => {
    if (!started || !event.isPrimary) return;
    const [x, y] = displayPoint(event);
    Module._WebPointerMove(x, y);
  });
  canvas.addEventListener('pointerdown', (event) => {
    noteTouch(event);
    resumeAudio();
    if (!started || !event.isPrimary || event.button !== 0) return;
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    const [x, y] = displayPoint(event);
    Module._WebPointerButton(x, y, 1);
  });
  const pointerUp = (event) => {
    if (!started || !event.isPrimary || event.button !== 0) return;
    const [x, y] = displayPoint(event);
    Module._WebPointerButton(x, y, 0);
  };
  canvas.addEventListener('pointerup', pointerUp);
  canvas.addEventListener('pointercancel', pointerUp);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // ---- the on-screen buttons of the snack game ----

  function updateTouchpad() {
    const shown = touchSeen && mode === SNACK_MODE;
    if (touchpad.hidden === !shown) return;
    touchpad.hidden = !shown;
    if (!shown) for (const b of touchpad.querySelectorAll('button.held')) release(b);
  }

  function release(button) {
    if (!button.classList.contains('held')) return;
    button.classList.remove('held');
    if (started) Module._WebKey(Number(button.dataset.key), 0);
  }

  for (const button of touchpad.querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => {
      noteTouch(event);
      resumeAudio();
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      if (started) Module._WebKey(Number(button.dataset.key), 1);
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
      button.addEventListener(type, () => release(button));
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  $('fullscreen').addEventListener('click', toggleFullscreen);
  $('again').addEventListener('click', () => location.reload());
  $('message-ok').addEventListener('click', () => {
    if ($('message-stopped').hidden) show('message', false);
    else location.reload();
  });

  // ---- what the program calls (backends/web/*.cpp, through EM_JS) ----

  window.webPage = {
    wantsTrace: () => params.has('trace'),
    trace: (line) => { trace.push(line); },
    setMode: (name) => { mode = name; updateTouchpad(); },
    message: (caption, text) => {
      $('message-caption').textContent = caption;
      $('message-text').textContent = text;
      show('loading', false);
      show('message', true);
    },
    ended: (code) => {
      started = false;
      closeAudio();
      touchpad.hidden = true;
      if (code === 0) {
        canvas.hidden = true;
        show('goodbye', true);
        $('again').focus();
      } else {
        show('loading', false);
        show('message-stopped', true);
        $('message-ok').textContent = 'Starta om';
        show('message', true);
      }
    },
    openCanvas: (address) => {
      pixelsAddress = address;
      makeImage();
    },
    showRect: (x, y, width, height) => {
      if (Module.HEAPU8.buffer !== imageBuffer) makeImage();
      if (!window.vornFirstPicture) window.vornFirstPicture = performance.now();
      context.putImageData(image, 0, 0, x, y, width, height);
    },
    showCursor: (shown) => { canvas.style.cursor = shown ? '' : 'none'; },
    openAudio,
    audioPlaying: () => audio !== null && audio.state === 'running',
    closeAudio,
  };

  // ---- loading ----

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // "Downloading data... (loaded/total)" while the data tree arrives.
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) $('progress').value = Number(m[1]) / Number(m[2]);
    },
    // The program's functions may be called from here on; main() follows.
    onRuntimeInitialized: () => {
      started = true;
      show('loading', false);
      canvas.focus({ preventScroll: true });
    },
    postRun: [activity],
    onAbort: (what) => {
      window.webPage.message('Error', String(what));
      window.webPage.ended(1);
    },
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch(() => {});
    });
  }
})();
