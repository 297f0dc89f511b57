// synth.cpp - the sound kit the generator's three sound files share: buffers of float
// samples, envelopes, a low-pass filter, gliding tones, speech fitted to its time, and saving a
// sound through the one WAVE writer.
//
// Keeps no state.
// Depends on: synth.h, art.h (PI), wave.h (Speak, SAMPLE_RATE), speech_texts.h (how the words
// are said), the WAVE writer (app/services/wave_writer.h).
#include "datagen/kit/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "app/services/wave_writer.h"
#include "datagen/kit/art.h"
#include "datagen/speech_texts.h"
#include "datagen/kit/wave.h"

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

[[noreturn]] void FailSound(const std::string& message) {
    std::fprintf(stderr, "vorn-datagen: %s\n", message.c_str());
    std::exit(1);
}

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
    if (!OpenWav(&wav, path.c_str(), SAMPLE_RATE)) FailSound("cannot write " + path);
    WriteWav(&wav, pcm.data(), static_cast<int>(pcm.size()));
    if (CloseWav(&wav) != 0) FailSound("cannot write " + path);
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

// Speech as the game plays it: a short lead-in of silence, then the voice, with the words
// espeak-ng stresses wrongly given as phonemes. Quiet stretches inside the speech longer than
// maxPause seconds (0: keep them all) are cut to maxPause, so short comments keep their pace
// without espeak-ng's long breaks between sentences.
Buf Voice(const std::string& text, int speed, int pitch, double maxPause) {
    std::vector<int16_t> pcm = Speak(WithPronunciations(text), speed, pitch);
    const int quiet = 200;
    size_t begin = 0, end = pcm.size();
    while (end > 0 && std::abs(pcm[end - 1]) < quiet)
        end--;
    while (begin < end && std::abs(pcm[begin]) < quiet)
        begin++;
    // espeak-ng leaves a long silence after the words: keep 20 ms of the voice's fade, which
    // Save then fades out, so the sample ends when the voice does.
    end = std::min(pcm.size(), end + static_cast<size_t>(Samples(0.02)));
    Buf b(Samples(0.03), 0);
    const size_t longest = maxPause > 0 ? static_cast<size_t>(Samples(maxPause)) : pcm.size();
    size_t run = 0;
    for (size_t i = begin; i < end; i++) {
        run = std::abs(pcm[i]) < quiet ? run + 1 : 0;
        if (run <= longest) b.push_back(pcm[i] / 32768.0f);
    }
    return b;
}

// A comment or a closing speech: spoken at the text's pace, faster in steps of five words a
// minute (up to FASTEST_SPEECH) until it lasts at most its limit.
Buf FittedVoice(const SpokenText& spoken, int pitch) {
    const double pause = 0.1;
    int speed = spoken.speed;
    Buf b = Voice(spoken.text, speed, pitch, pause);
    if (spoken.longestMs <= 0) return b;
    const size_t limit = static_cast<size_t>(Samples(spoken.longestMs / 1000.0));
    while (b.size() > limit && speed < FASTEST_SPEECH)
        b = Voice(spoken.text, speed += 5, pitch, pause);
    if (b.size() > limit) {
        std::fprintf(stderr,
                     "vorn-datagen: \"%s\" lasts %.2f s even at %d words a minute: "
                     "more than its %.2f s\n",
                     spoken.text, static_cast<double>(b.size()) / RATE, speed,
                     spoken.longestMs / 1000.0);
        std::exit(1);
    }
    return b;
}
