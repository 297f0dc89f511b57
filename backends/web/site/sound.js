// sound.js - the program's sound through Web Audio.
//
// The program opens its sound (openAudio) at start-up; the audio graph is made at the first tap
// or key (resumeAudio), the only time browsers let sound start; made earlier it would hold up
// the first picture (the browser's first audio graph can take half a second to make). A script
// processor asks the program's mixer (Module._WebMixAudio) for each chunk. After
// REST_AFTER_SECONDS of silence the graph is put to rest (it costs the browser as much as the
// game's frames); the program wakes it (resumeAudio) with the first sound it mixes.
// Depends on: program.js, the program (Module).
import { program } from './program.js';

const REST_AFTER_SECONDS = 1; // silence before the sound is put to rest
const CHUNK_SECONDS = 0.03;   // the longest sound chunk: two are queued, under 60 ms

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

// The audio graph at the program's own rate (the browser converts to the device's): a script
// processor whose chunks, the largest power of two within CHUNK_SECONDS, the program mixes.
function makeAudio() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const { channels, rate, chunkFrames } = spec;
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
    spec = null;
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
    let silent = true;
    for (let c = 0; c < channels; ++c) {
      const data = out.getChannelData(c);
      for (let i = 0, at = first + c; i < frames; ++i, at += channels) {
        const v = samples[at];
        data[i] = v / 32768;
        if (v !== 0) silent = false;
      }
    }
    if (chunkWatcher) chunkWatcher(samples.subarray(first, first + frames * channels));
    noteSilence(frames, silent);
  };
  processor.connect(audio.destination);
}

// At a tap or key, and when the program mixes a sound while the graph rests: the sound starts,
// or wakes.
export function resumeAudio() {
  if (!audio && spec && program.started) makeAudio();
  if (audio && audio.state !== 'running' && audio.state !== 'closed') {
    audio.resume().then(() => { resting = false; }, () => {});
  }
}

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

// Calls `watch` with every chunk's interleaved samples after it is played (the tests' meter).
export function watchChunks(watch) {
  chunkWatcher = watch;
}
