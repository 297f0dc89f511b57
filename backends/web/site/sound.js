// sound.js - the program's sound through Web Audio.
//
// The program opens its sound (openAudio) at start-up; the audio graph is made at the first
// tap, click or key (GESTURES), the only time browsers let sound start, and each of them also
// resumes it; made earlier it would hold up the first picture (the browser's first audio graph
// can take half a second to make). A script processor asks the program's mixer
// (Module._WebMixAudio) for each chunk, at the mixer's own rate, or converted (resample.js)
// where the browser will not play that rate. After REST_AFTER_SECONDS of silence the graph is
// put to rest (it costs the browser as much as the game's frames); the program wakes it
// (resumeAudio) with the first sound it mixes. A graph the browser stopped itself (a phone
// call, another app's sound: 'interrupted' or 'suspended') is resumed when the page comes back.
// Depends on: program.js, resample.js, the program (Module).
import { program } from './program.js';
import { Resampler } from './resample.js';

const REST_AFTER_SECONDS = 1; // silence before the sound is put to rest
const CHUNK_SECONDS = 0.03;   // the longest sound chunk: two are queued, under 60 ms
// The events that let a page start its sound: a touch's end, a pointer's press and release, a
// click, a key (engines differ in which of them count).
const GESTURES = ['touchend', 'pointerdown', 'pointerup', 'click', 'keydown'];

let spec = null;       // the program's sound ({ channels, rate, chunkFrames }) once it is open
let audio = null;      // the audio graph's context
let processor = null;
let resting = false;   // the sound was put to rest after a silence
let silentFrames = 0;  // sample frames of silence in a row
let chunkWatcher = null;

// The program opens its sound: 1 when the browser has Web Audio, else 0 (the game runs silently).
export function openAudio(channels, rate, chunkFrames) {
  if (!(window.AudioContext || window.webkitAudioContext)) return 0;
  spec = { channels, rate, chunkFrames };
  return 1;
}

// The audio context at the mixer's rate, else at the browser's own.
function makeContext(rate) {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  try {
    return new AudioContextClass({ latencyHint: 'interactive', sampleRate: rate });
  } catch (e) {
    try {
      return new AudioContextClass({ latencyHint: 'interactive' });
    } catch (e2) {
      return null;
    }
  }
}

// The audio graph: a script processor whose chunks, the largest power of two within
// CHUNK_SECONDS and the mixer's chunk, the program mixes.
function makeAudio() {
  const { channels, rate, chunkFrames } = spec;
  audio = makeContext(rate);
  if (!audio) {
    console.warn('This browser plays no sound; the game runs silently.');
    spec = null;
    return;
  }
  const playRate = audio.sampleRate;
  let chunk = 256;
  while (chunk * 2 <= chunkFrames && chunk * 2 <= playRate * CHUNK_SECONDS) chunk *= 2;
  processor = audio.createScriptProcessor(chunk, 0, channels);
  processor.onaudioprocess = playRate === rate ? (e) => playChunk(e.outputBuffer, channels)
    : convertChunks(new Resampler(channels, rate, playRate, chunk), chunkFrames, channels);
  processor.connect(audio.destination);
}

// Mixes `frames` sample frames; the index of the first sample in Module.HEAP16. Tells the
// watcher, if any, what was mixed.
function mix(frames, channels) {
  const first = Module._WebMixAudio(frames) >> 1;
  if (chunkWatcher) chunkWatcher(Module.HEAP16.subarray(first, first + frames * channels));
  return first;
}

// A chunk at the mixer's own rate.
function playChunk(out, channels) {
  const frames = out.length;
  const first = mix(frames, channels);
  const samples = Module.HEAP16;
  let silent = true;
  for (let c = 0; c < channels; ++c) {
    const data = out.getChannelData(c);
    for (let i = 0, at = first + c; i < frames; ++i, at += channels) {
      const v = samples[at];
      data[i] = v / 32768;
      if (v !== 0) silent = false;
    }
  }
  noteSilence(frames, silent);
}

// The handler of chunks at the browser's rate, converted from the mixer's by `resampler`.
function convertChunks(resampler, chunkFrames, channels) {
  let silent = true;
  const mixInto = (work, at, count) => {
    for (let done = 0; done < count;) {
      const n = Math.min(count - done, chunkFrames);
      const first = mix(n, channels);
      const samples = Module.HEAP16;
      for (let i = 0, to = (at + done) * channels; i < n * channels; ++i, ++to) {
        const v = samples[first + i];
        work[to] = v / 32768;
        if (v !== 0) silent = false;
      }
      done += n;
    }
  };
  return (event) => {
    silent = true;
    resampler.run(event.outputBuffer, mixInto);
    noteSilence(event.outputBuffer.length, silent);
  };
}

// At a tap or key, and when the program mixes a sound while the graph rests: the sound starts,
// or wakes.
export function resumeAudio() {
  if (!audio && spec && program.started) makeAudio();
  if (audio && audio.state !== 'running' && audio.state !== 'closed') {
    audio.resume().then(() => { resting = false; }, () => {});
  }
}
for (const type of GESTURES) window.addEventListener(type, resumeAudio, { capture: true, passive: true });

// The page came back: a graph the browser stopped meanwhile plays again (one the page put to
// rest waits for its next sound).
function pageBack() {
  if (!document.hidden && audio && !resting) resumeAudio();
}
document.addEventListener('visibilitychange', pageBack);
window.addEventListener('pageshow', pageBack);
window.addEventListener('focus', pageBack);

function noteSilence(frames, silent) {
  silentFrames = silent ? silentFrames + frames : 0;
  if (silentFrames < REST_AFTER_SECONDS * audio.sampleRate || resting) return;
  resting = true;
  silentFrames = 0;
  audio.suspend().catch(() => {});
}

export function closeAudio() {
  spec = null;
  if (!audio) return;
  processor.disconnect();
  processor.onaudioprocess = null;
  audio.close().catch(() => {});
  audio = null;
}

// The sound plays now (the program then mixes for the graph only).
export function audioPlaying() {
  return audio !== null && audio.state === 'running' && !resting;
}

// The sound was put to rest after a silence (the program keeps what it mixes until it wakes).
export function audioResting() {
  return audio !== null && resting;
}

// The audio graph's state ('none' before it is made).
export function audioState() {
  return audio ? audio.state : 'none';
}

// Calls `watch` with every chunk's interleaved samples as the mixer gives them (the tests' meter).
export function watchChunks(watch) {
  chunkWatcher = watch;
}
