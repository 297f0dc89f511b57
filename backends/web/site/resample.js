// resample.js - the program's sound converted to the rate of a browser that will not play the
// mixer's own, by linear interpolation between the mixer's sample frames.
//
// Each chunk the browser asks for is made from the mixer's frames that the chunk covers; the
// last one or two of them are kept for the next chunk, with the fractional position between
// them, so that the sound runs on without a seam. Every buffer is made once, at the start.
// Depends on: nothing (the caller hands the mixer over).

export class Resampler {
  // `channels` interleaved channels from `fromRate` to `toRate`, in chunks of at most
  // `chunkFrames` frames at `toRate`.
  constructor(channels, fromRate, toRate, chunkFrames) {
    this.channels = channels;
    this.step = fromRate / toRate; // mixer frames a played frame
    this.work = new Float32Array((Math.ceil(chunkFrames * this.step) + 3) * channels);
    this.held = 0; // mixer frames kept at the start of `work`
    this.pos = 0;  // the next played frame's place after the first of them, 0..1
  }

  // Fills the channels of `out` (an AudioBuffer) with its length of converted sound; `mix(work,
  // at, count)` writes `count` new mixer frames into `work` from frame `at` on, as floats.
  run(out, mix) {
    const { channels, step, work } = this;
    const frames = out.length;
    const next = this.pos + frames * step;
    const need = Math.max(Math.floor(this.pos + (frames - 1) * step) + 2, Math.floor(next) + 1);
    if (need > this.held) mix(work, this.held, need - this.held);
    for (let c = 0; c < channels; ++c) {
      const data = out.getChannelData(c);
      for (let i = 0; i < frames; ++i) {
        const t = this.pos + i * step;
        const k = Math.floor(t);
        const a = work[k * channels + c];
        data[i] = a + (work[(k + 1) * channels + c] - a) * (t - k);
      }
    }
    const first = Math.floor(next);
    work.copyWithin(0, first * channels, need * channels);
    this.held = need - first;
    this.pos = next - first;
  }
}
