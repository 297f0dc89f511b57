// synth.cpp - the sound kit the generator's three sound files share: buffers of float
// samples, envelopes, a low-pass filter, gliding tones, and saving a sound through the one WAVE
// writer.
//
// Keeps no state.
// Depends on: synth.h, art.h (PI), fail.h, the WAVE writer (app/services/wave_writer.h).
#include "datagen/kit/synth.h"
#include "datagen/kit/fail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/wave_writer.h"
#include "datagen/kit/art.h"

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * RATE));
}

double MidiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// Scales the sound so its loudest sample is peak (of full scale).
void Normalize(Buf& b, double peak) {
    float top = 0;
    for (float v : b)
        top = std::max(top, std::fabs(v));
    if (top <= 0) return;
    float k = static_cast<float>(peak / top);
    for (float& v : b)
        v *= k;
}

// Short fades at both ends of a one-shot sound, so it starts and stops without a click.
void FadeEnds(Buf& b, double inSeconds, double outSeconds) {
    int in = std::min(static_cast<int>(b.size()), Samples(inSeconds));
    int out = std::min(static_cast<int>(b.size()), Samples(outSeconds));
    for (int i = 0; i < in; i++)
        b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; i++)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

namespace {

std::vector<int16_t> ToPcm(const Buf& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); i++) {
        double v = std::clamp(static_cast<double>(b[i]), -1.0, 1.0) * 32767.0;
        pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    return pcm;
}

} // namespace

void SaveSound(const std::string& dir, const char* name, Buf b, double peak, bool oneShot) {
    if (oneShot) FadeEnds(b, 0.002, 0.01);
    Normalize(b, peak);
    const std::string path = dir + "/" + name;
    const std::vector<int16_t> pcm = ToPcm(b);
    WavFile wav;
    if (!OpenWav(&wav, path.c_str(), MIXER_RATE)) Fail("cannot write %s", path.c_str());
    WriteWav(&wav, pcm.data(), static_cast<int>(pcm.size()));
    if (CloseWav(&wav) != 0) Fail("cannot write %s", path.c_str());
}

// One-pole low-pass filter in place; cutoff in Hz.
void LowPass(Buf& b, double cutoff) {
    double a = 1.0 - std::exp(-2.0 * PI * cutoff / RATE);
    double y = 0;
    for (float& v : b) {
        y += a * (v - y);
        v = static_cast<float>(y);
    }
}

// A sine whose frequency glides exponentially from f0 to f1, with an exponential decay.
void AddGlide(Buf& b, int start, double seconds, double f0, double f1, double amp, double decay) {
    int n = Samples(seconds);
    double phase = 0;
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); i++) {
        double t = static_cast<double>(i) / n;
        double f = f0 * std::pow(f1 / f0, t);
        phase += 2 * PI * f / RATE;
        double env = std::exp(-decay * i / RATE) * std::min(1.0, i / (0.002 * RATE));
        b[start + i] += static_cast<float>(amp * env * std::sin(phase));
    }
}
