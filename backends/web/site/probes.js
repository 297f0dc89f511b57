// probes.js - what the tests and measurements read from the page, with ?trace in the address
// only: the program's trace lines (window.vornTrace), when the first picture was put on the
// canvas (window.vornFirstPicture, performance.now()) and the sound's figures (window.vornAudio:
// the chunks mixed, the samples mixed, the loudest of them and the number that were not
// silent, the audio graph's state and whether it was put to rest). They watch from outside: the
// page's own paths do not know of them.
// Depends on: sound.js.
import { audioResting, audioState, watchChunks } from './sound.js';

// Puts the probes on the page's functions for the program (`webPage`) and the sound.
export function installProbes(webPage) {
  const trace = [];
  window.vornTrace = trace;
  webPage.trace = (line) => { trace.push(line); };

  const showRect = webPage.showRect;
  webPage.showRect = (...rect) => {
    window.vornFirstPicture = performance.now();
    webPage.showRect = showRect;
    showRect(...rect);
  };

  const meter = { chunks: 0, mixed: 0, peak: 0, sounding: 0, state: audioState, resting: audioResting };
  window.vornAudio = meter;
  watchChunks((samples) => {
    let peak = meter.peak;
    let sounding = 0;
    for (const v of samples) {
      if (v > peak) peak = v;
      else if (-v > peak) peak = -v;
      if (v !== 0) ++sounding;
    }
    meter.peak = peak;
    meter.sounding += sounding;
    meter.mixed += samples.length;
    ++meter.chunks;
  });
}
