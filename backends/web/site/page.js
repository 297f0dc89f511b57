// page.js - the page around the program (spelkalaset.js): the browser's side of the web
// backend (backends/web/).
//
// It loads the program and its data tree, packed in two (backends/web/pack_data.py): the
// menu's pack, with a progress bar, before the program starts, and the games' pack while the
// menu already runs (the player's keys and clicks reach the program once it is in, so that no
// game starts without its files; a slim bar shows it coming). It shows the pictures the
// program hands over on the canvas (window.webPage.showRect), turns keyboard, mouse and touch
// events into the program's keys and display pixels, plays the program's sound through Web
// Audio and puts the sound to rest after a second of silence, tells the program when the page
// is hidden or loses the focus, shows message boxes, the goodbye page and the on-screen
// buttons of the snack game, switches to full screen and, once everything is loaded,
// registers the service worker. With ?trace in the address the program's trace lines gather
// in window.vornTrace.
'use strict';
(function () {
  const WIDTH = 640;
  const HEIGHT = 480;
  const SNACK_MODE = 'SnackGameMode';
  const VK_SHIFT = 16;
  const MENU_PACK = 'spelkalaset-menu.data';
  const GAMES_PACK = 'spelkalaset-games.data';
  const PACK_MAGIC = 'VRNP';
  // A file's path in a pack: folders and names of lower-case letters, digits and '_'.
  const PACK_PATH = /^[a-z0-9_]+(\/[a-z0-9_]+)*$/;
  const REST_AFTER_SECONDS = 1; // silence before the sound is put to rest
  const CHUNK_SECONDS = 0.03;   // the longest sound chunk: two are queued, under 60 ms

  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const touchpad = $('touchpad');

  let started = false; // the program's main() has run
  let ready = false;   // the games' pack is in: the player's keys and clicks reach the program
  let image = null;
  let imageBuffer = null;
  let pixelsAddress = 0;
  let focused = true;
  let touchSeen = matchMedia('(hover: none) and (pointer: coarse)').matches;
  let mode = '';
  let audio = null;
  let processor = null;
  let resting = false;     // the page put the sound to rest after a silence
  let silentFrames = 0;    // sample frames of silence in a row
  const trace = [];
  window.vornTrace = trace;
  // Sound figures for the tests: the chunks played, the loudest sample and the number of samples
  // that were not silent in them, the audio graph's state and whether it was put to rest.
  window.vornAudio = { chunks: 0, peak: 0, sounding: 0, state: () => (audio ? audio.state : 'none'),
                      resting: () => resting };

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

  // The program's sound ({ channels, rate, chunkFrames }) once it has opened it. The audio
  // graph itself is made at the first tap or key, the only time browsers let sound start; made
  // earlier it would hold up the first picture (the browser's first audio graph can take half a
  // second to make).
  let audioSpec = null;

  function openAudio(channels, rate, chunkFrames) {
    if (!(window.AudioContext || window.webkitAudioContext)) return 0;
    audioSpec = { channels, rate, chunkFrames };
    return 1;
  }

  // The audio graph at the program's own rate (the browser converts to the device's): a script
  // processor whose chunks, the largest power of two within CHUNK_SECONDS, the program mixes.
  function makeAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    const { channels, rate, chunkFrames } = audioSpec;
    try {
      audio = new AudioContextClass({ latencyHint: 'interactive', sampleRate: rate });
    } catch (e) {
      audio = null;
    }
    if (audio && audio.sampleRate !== rate) {
      audio.close().catch(() => {});
      audio = null;
    }
    if (!audio) {
      console.warn(`This browser plays no sound at ${rate} Hz; the game runs silently.`);
      audioSpec = null;
      return;
    }
    let chunk = 256;
    while (chunk * 2 <= chunkFrames && chunk * 2 <= rate * CHUNK_SECONDS) chunk *= 2;
    processor = audio.createScriptProcessor(chunk, 0, channels);
    processor.onaudioprocess = (event) => {
      const out = event.outputBuffer;
      const frames = out.length;
      const first = Module._WebMixAudio(frames) >> 1;
      const samples = Module.HEAP16;
      let peak = 0;
      let sounding = 0;
      for (let c = 0; c < channels; ++c) {
        const data = out.getChannelData(c);
        for (let i = 0, at = first + c; i < frames; ++i, at += channels) {
          const v = samples[at];
          data[i] = v / 32768;
          if (v > peak) peak = v;
          else if (-v > peak) peak = -v;
          if (v !== 0) ++sounding;
        }
      }
      window.vornAudio.peak = Math.max(window.vornAudio.peak, peak);
      window.vornAudio.sounding += sounding;
      ++window.vornAudio.chunks;
      noteSilence(frames, peak === 0);
    };
    processor.connect(audio.destination);
  }

  // At a tap or key: the sound starts, or wakes from rest.
  function resumeAudio() {
    if (!audio && audioSpec && started) makeAudio();
    if (audio && audio.state !== 'running' && audio.state !== 'closed') {
      audio.resume().then(() => { resting = false; }, () => {});
    }
  }

  // After REST_AFTER_SECONDS of silence the audio graph stops (it costs the browser as much as
  // the game's frames); the program wakes it (wakeAudio) with the first sound it mixes.
  function noteSilence(frames, silent) {
    silentFrames = silent ? silentFrames + frames : 0;
    if (silentFrames < REST_AFTER_SECONDS * audio.sampleRate || resting) return;
    resting = true;
    silentFrames = 0;
    audio.suspend().catch(() => {});
  }

  function closeAudio() {
    audioSpec = null;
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
    if (event.repeat || !ready) return;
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
    if (!ready || !event.isPrimary || event.button !== 0) return;
    event.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(event.pointerId);
    const [x, y] = displayPoint(event);
    Module._WebPointerButton(x, y, 1);
  });
  const pointerUp = (event) => {
    if (!ready || !event.isPrimary || event.button !== 0) return;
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
    if (ready) Module._WebKey(Number(button.dataset.key), 0);
  }

  for (const button of touchpad.querySelectorAll('button')) {
    button.addEventListener('pointerdown', (event) => {
      noteTouch(event);
      resumeAudio();
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      if (ready) Module._WebKey(Number(button.dataset.key), 1);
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
    wantsBench: () => params.has('bench'),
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
      ready = false;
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
    audioPlaying: () => audio !== null && audio.state === 'running' && !resting,
    audioResting: () => audio !== null && resting,
    wakeAudio: resumeAudio,
    closeAudio,
  };

  // ---- loading ----

  // The page stops with a message when a pack cannot be fetched or is not sound.
  function packFailed(url, error) {
    window.webPage.message('Spelkalaset', `Spelets filer kunde inte hämtas (${url}: ${error.message}).`);
    window.webPage.ended(1);
  }

  // Reads a pack's index from its first bytes (null until they are all there): the files with
  // their places, checked against each other, and the pack's whole size.
  function readIndex(head) {
    if (head.length < 8) return null;
    if (String.fromCharCode(...head.subarray(0, 4)) !== PACK_MAGIC) throw new Error('not a pack');
    const length = new DataView(head.buffer, head.byteOffset, 8).getUint32(4, true);
    if (head.length < 8 + length) return null;
    const files = JSON.parse(new TextDecoder().decode(head.subarray(8, 8 + length)));
    let size = 0;
    if (!Array.isArray(files)) throw new Error('bad index');
    for (const f of files) {
      if (!Array.isArray(f) || f.length !== 3 || typeof f[0] !== 'string' || !PACK_PATH.test(f[0]) ||
          !Number.isSafeInteger(f[1]) || !Number.isSafeInteger(f[2]) || f[1] !== size || f[2] < 0)
        throw new Error('bad index');
      size += f[2];
    }
    return { files, start: 8 + length, size };
  }

  // Fetches a pack (gzip-compressed, unpacked as it arrives), telling `progress` the share that
  // has arrived; resolves to its index and the files' bytes.
  async function fetchPack(url, progress) {
    const response = await fetch(url);
    if (!response.ok || !response.body) throw new Error(`HTTP ${response.status}`);
    const reader = response.body.pipeThrough(new DecompressionStream('gzip')).getReader();
    let head = new Uint8Array(0);
    let index = null;
    let body = null;
    let filled = 0;
    const add = (bytes) => {
      if (filled + bytes.length > body.length) throw new Error('longer than its index says');
      body.set(bytes, filled);
      filled += bytes.length;
    };
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      if (index) {
        add(value);
      } else {
        const joined = new Uint8Array(head.length + value.length);
        joined.set(head);
        joined.set(value, head.length);
        head = joined;
        index = readIndex(head);
        if (!index) continue;
        body = new Uint8Array(index.size);
        add(head.subarray(index.start));
        head = null;
      }
      progress(body.length ? filled / body.length : 1);
    }
    if (!index || filled !== body.length) throw new Error('cut short');
    return { files: index.files, body };
  }

  // Puts a pack's files into the program's file system under /data/ (the bytes stay where they
  // are: the file system keeps them).
  function installPack(pack) {
    for (const [path, offset, length] of pack.files) {
      const slash = path.lastIndexOf('/');
      const folder = slash < 0 ? 'data' : `data/${path.slice(0, slash)}`;
      Module.FS_createPath('/', folder, true, true);
      Module.FS_createDataFile(`/${folder}`, path.slice(slash + 1), pack.body.subarray(offset, offset + length),
                               true, false, true);
    }
  }

  // The menu's pack is on its way before the program is; the program starts once it is in.
  const menuPack = fetchPack(MENU_PACK, (share) => { $('progress').value = share; });

  // The games' pack, once the program runs; the player's input reaches the program when it is
  // in, and then the service worker may fetch the site for offline use.
  function loadGames() {
    show('games-progress', true);
    fetchPack(GAMES_PACK, (share) => { $('games-progress').value = share; }).then((pack) => {
      if (!started) return;
      installPack(pack);
      ready = true;
      show('games-progress', false);
      if ('serviceWorker' in navigator && location.protocol !== 'file:')
        navigator.serviceWorker.register('sw.js').catch(() => {});
    }, (error) => packFailed(GAMES_PACK, error));
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      Module.addRunDependency('menu-pack');
      menuPack.then((pack) => {
        installPack(pack);
        Module.removeRunDependency('menu-pack');
      }, (error) => packFailed(MENU_PACK, error));
    }],
    // The program's functions may be called from here on; main() follows.
    onRuntimeInitialized: () => {
      started = true;
      show('loading', false);
      canvas.focus({ preventScroll: true });
    },
    postRun: [activity, () => { if (started) loadGames(); }],
    onAbort: (what) => {
      window.webPage.message('Error', String(what));
      window.webPage.ended(1);
    },
  };
})();
