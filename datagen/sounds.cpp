// sounds.cpp - every sound of the three modes as RIFF WAVE files (22050 Hz, mono, 16 bit):
// effects synthesised here (clicks, zaps, crunches, explosion, bump, coin, bonus, alarm, the
// saucer's beat, the thrust rumble), a cheerful background loop, and Swedish speech.
//
// Looping sounds ("beat", "thrust", "backloop") are rendered into a ring: whatever rings on past
// the loop's end is added at its start, so the loop has no seam. Noise comes from a fixed-seed
// generator, so the output is the same on every run.
// Depends on: art.h (PI, MakeSounds), wave.h (WriteWave, Speak), random.h (noise), speech_texts.h
// (what is said, and how).
#include "datagen/art.h"
#include "datagen/random.h"
#include "datagen/speech_texts.h"
#include "datagen/wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const double RATE = SAMPLE_RATE;

typedef std::vector<float> Buf;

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

std::vector<int16_t> ToPcm(const Buf& b) {
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); i++) {
        double v = std::clamp(static_cast<double>(b[i]), -1.0, 1.0) * 32767.0;
        pcm[i] = static_cast<int16_t>(std::lround(v));
    }
    return pcm;
}

void Save(const std::string& dir, const char* name, Buf b, double peak, bool oneShot = true) {
    if (oneShot) FadeEnds(b, 0.002, 0.01);
    Normalize(b, peak);
    WriteWave(dir + "/" + name, ToPcm(b));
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

// ---- Effects ------------------------------------------------------------------------------

Buf Click() {
    Buf b(Samples(0.07), 0);
    Random noise(RandomAlgorithm::XORSHIFT, 11);
    AddGlide(b, 0, 0.07, 2200, 1400, 0.7, 90);
    AddGlide(b, 0, 0.05, 900, 700, 0.5, 120);
    for (int i = 0; i < Samples(0.006); i++)
        b[i] += 0.6f * noise.Signed() * (1.0f - static_cast<float>(i) / 132.0f);
    return b;
}

Buf Tick() {
    Buf b(Samples(0.035), 0);
    AddGlide(b, 0, 0.035, 3200, 2900, 0.6, 180);
    return b;
}

Buf Alarm() {
    Buf b(Samples(1.2), 0);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = i / RATE;
        int step = static_cast<int>(t / 0.15);
        double f = step % 2 ? 660 : 880;
        phase += 2 * PI * f / RATE;
        double local = std::fmod(t, 0.15);
        double env = std::min(1.0, local / 0.005) * std::min(1.0, (0.15 - local) / 0.01);
        // A soft square: the first odd harmonics only.
        double v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5;
        b[i] = static_cast<float>(0.5 * env * v);
    }
    return b;
}

// The saucer's beat: two deep pulses per loop, rendered into a ring so the loop is seamless.
Buf Beat() {
    const int length = Samples(0.5);
    Buf ring(length, 0);
    auto pulse = [&](int start, double f0, double amp) {
        int n = Samples(0.22);
        double phase = 0;
        for (int i = 0; i < n; i++) {
            double t = static_cast<double>(i) / n;
            double f = f0 * (1.0 + 0.25 * std::sin(PI * t));
            phase += 2 * PI * f / RATE;
            double env = std::sin(PI * t);
            env *= env;
            double v = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase);
            ring[(start + i) % length] += static_cast<float>(amp * env * v);
        }
    };
    pulse(0, 110, 1.0);
    pulse(length / 2, 92, 0.8);
    return ring;
}

// A cheese puff is hit: a soft squelchy boing.
Buf ChipHit() {
    Buf b(Samples(0.22), 0);
    AddGlide(b, 0, 0.22, 700, 180, 0.8, 14);
    AddGlide(b, 0, 0.22, 1050, 270, 0.25, 20);
    return b;
}

Buf Explosion() {
    Buf b(Samples(1.3), 0);
    Random noise(RandomAlgorithm::XORSHIFT, 23);
    double low = 0, lower = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = i / RATE;
        double cutoff = 2500 * std::exp(-3.5 * t) + 120;
        double a = 1.0 - std::exp(-2.0 * PI * cutoff / RATE);
        low += a * (noise.Signed() - low);
        lower += 0.02 * (low - lower);
        double env = std::exp(-2.8 * t) * std::min(1.0, t / 0.004);
        b[i] = static_cast<float>(env * (low + 2.5 * lower));
    }
    AddGlide(b, 0, 0.6, 90, 35, 0.8, 6);
    return b;
}

// The thrust rumble: a sum of sines whose frequencies are whole numbers of cycles per loop, so
// the one-second loop repeats without a seam.
Buf Thrust() {
    const int length = Samples(1.0);
    Buf ring(length, 0);
    Random noise(RandomAlgorithm::XORSHIFT, 37);
    std::vector<double> phase, amp;
    std::vector<int> freq;
    for (int f = 25; f <= 420; f++) {
        freq.push_back(f);
        phase.push_back((noise.Signed() + 1.0) * PI);
        amp.push_back(1.0 / std::sqrt(static_cast<double>(f)) * (f < 90 ? 1.6 : 1.0));
    }
    for (size_t k = 0; k < freq.size(); k++) {
        double w = 2 * PI * freq[k] / RATE;
        for (int i = 0; i < length; i++)
            ring[i] += static_cast<float>(amp[k] * std::sin(w * i + phase[k]));
    }
    for (int i = 0; i < length; i++) {
        double t = static_cast<double>(i) / length;
        ring[i] *= static_cast<float>(0.85 + 0.15 * std::sin(2 * PI * 6 * t));
    }
    return ring;
}

// The bomb: a long falling laser sweep with a buzzy edge.
Buf ZapBomb() {
    Buf b(Samples(0.55), 0);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = static_cast<double>(i) / static_cast<double>(b.size());
        double f = 1500 * std::pow(90.0 / 1500.0, t);
        phase += 2 * PI * f / RATE;
        double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
        b[i] = static_cast<float>(v * (1.0 - t) * (1.0 - t));
    }
    return b;
}

// A shot: a quick, bright falling chirp.
Buf ZapShot() {
    Buf b(Samples(0.14), 0);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = static_cast<double>(i) / static_cast<double>(b.size());
        double f = 2400 * std::pow(500.0 / 2400.0, t);
        phase += 2 * PI * f / RATE;
        double v = std::sin(phase) + 0.35 * std::sin(3 * phase);
        b[i] = static_cast<float>(v * (1.0 - t));
    }
    return b;
}

// A chip breaks: crackles of filtered noise; variant picks length, pitch and seed.
Buf Crunch(int variant) {
    const double seconds[] = {0.22, 0.3, 0.18};
    const double cutoff[] = {3000, 2200, 4200};
    Buf b(Samples(seconds[variant]), 0);
    Random noise(RandomAlgorithm::XORSHIFT, 100 + variant * 17);
    int crackle = 0;
    float crackleAmp = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = static_cast<double>(i) / static_cast<double>(b.size());
        if (crackle <= 0) {
            crackle = 80 + static_cast<int>((noise.Signed() + 1.0) * 260);
            crackleAmp = 0.4f + 0.6f * std::fabs(noise.Signed());
        }
        crackle--;
        double env = std::pow(1.0 - t, 1.5);
        b[i] = static_cast<float>(noise.Signed() * crackleAmp * env);
    }
    LowPass(b, cutoff[variant]);
    AddGlide(b, 0, seconds[variant] * 0.6, 260 + 60 * variant, 120, 0.15, 25);
    return b;
}

Buf Bump() {
    Buf b(Samples(0.28), 0);
    Random noise(RandomAlgorithm::XORSHIFT, 59);
    AddGlide(b, 0, 0.28, 140, 55, 1.0, 14);
    for (int i = 0; i < Samples(0.015); i++)
        b[i] += 0.4f * noise.Signed() * (1.0f - static_cast<float>(i) / 330.0f);
    return b;
}

// A bell-like note with a few inharmonic partials.
void AddBell(Buf& b, int start, double f, double amp, double seconds) {
    int n = Samples(seconds);
    for (int i = 0; i < n && start + i < static_cast<int>(b.size()); i++) {
        double t = i / RATE;
        double env = std::exp(-6.0 * t) * std::min(1.0, t / 0.002);
        double v = std::sin(2 * PI * f * t) +
                   0.4 * std::sin(2 * PI * f * 2.76 * t) * std::exp(-8 * t) +
                   0.2 * std::sin(2 * PI * f * 5.4 * t) * std::exp(-12 * t);
        b[start + i] += static_cast<float>(amp * env * v);
    }
}

Buf Bonus() {
    Buf b(Samples(0.9), 0);
    const int notes[] = {72, 76, 79, 84, 88, 91};
    for (int k = 0; k < 6; k++)
        AddBell(b, Samples(0.06 * k), MidiHz(notes[k]), 0.5, 0.6);
    return b;
}

Buf Coin() {
    Buf b(Samples(0.42), 0);
    auto note = [&](int start, int length, double f) {
        double phase = 0;
        for (int i = 0; i < length && start + i < static_cast<int>(b.size()); i++) {
            phase += 2 * PI * f / RATE;
            double env = std::exp(-5.0 * i / RATE);
            double v = std::sin(phase) + 0.3 * std::sin(3 * phase) + 0.12 * std::sin(5 * phase);
            b[start + i] += static_cast<float>(env * v);
        }
    };
    note(0, Samples(0.07), MidiHz(83));
    note(Samples(0.07), Samples(0.35), MidiHz(88));
    return b;
}

// ---- The background loop ------------------------------------------------------------------

// 126 beats a minute makes an eighth note exactly 5250 samples; eight bars of 4/4.
const int EIGHTH = 5250;
const int BARS = 8;

struct Ring {
    Buf b;
    void Add(long i, float v) { b[static_cast<size_t>(i % static_cast<long>(b.size()))] += v; }
};

void Pluck(Ring& ring, long start, double f, double seconds, double amp, double bright) {
    int n = Samples(seconds);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = i / RATE;
        phase += 2 * PI * f / RATE;
        double env = std::exp(-4.0 * t) * std::min(1.0, t / 0.004);
        double tail = std::min(1.0, (n - i) / (0.02 * RATE));
        double v = std::sin(phase) + bright * std::sin(2 * phase) * std::exp(-8 * t) +
                   bright * 0.5 * std::sin(3 * phase) * std::exp(-10 * t);
        ring.Add(start + i, static_cast<float>(amp * env * tail * v));
    }
}

void Lead(Ring& ring, long start, double f, double seconds, double amp) {
    int n = Samples(seconds);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = i / RATE;
        double vibrato = 1.0 + 0.004 * std::sin(2 * PI * 5.5 * t) * std::min(1.0, t / 0.15);
        phase += 2 * PI * f * vibrato / RATE;
        double env = std::min(1.0, t / 0.01) * (0.65 + 0.35 * std::exp(-6 * t));
        double tail = std::min(1.0, (n - i) / (0.03 * RATE));
        double v = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.18 * std::sin(3 * phase) +
                   0.06 * std::sin(5 * phase);
        ring.Add(start + i, static_cast<float>(amp * env * tail * v));
    }
}

void Kick(Ring& ring, long start) {
    int n = Samples(0.18);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = i / RATE;
        phase += 2 * PI * (50 + 90 * std::exp(-30 * t)) / RATE;
        ring.Add(start + i, static_cast<float>(0.55 * std::exp(-16 * t) * std::sin(phase)));
    }
}

void Snare(Ring& ring, long start, Random& noise) {
    int n = Samples(0.16);
    double low = 0;
    for (int i = 0; i < n; i++) {
        double t = i / RATE;
        low += 0.5 * (noise.Signed() - low);
        double v = low * std::exp(-22 * t) + 0.4 * std::sin(2 * PI * 190 * t) * std::exp(-30 * t);
        ring.Add(start + i, static_cast<float>(0.22 * v));
    }
}

void Hat(Ring& ring, long start, Random& noise, double amp) {
    int n = Samples(0.04);
    double prev = 0;
    for (int i = 0; i < n; i++) {
        double t = i / RATE;
        double x = noise.Signed();
        double high = x - prev; // a crude high-pass: the difference of neighbours
        prev = x;
        ring.Add(start + i, static_cast<float>(amp * high * std::exp(-90 * t)));
    }
}

Buf BackLoop() {
    Ring ring;
    ring.b.assign(static_cast<size_t>(EIGHTH) * 8 * BARS, 0);
    Random noise(RandomAlgorithm::XORSHIFT, 71);
    // Chords C, Am, F, G twice; roots for the bass and triads for the off-beat stabs.
    const int roots[BARS] = {48, 45, 41, 43, 48, 45, 41, 43};
    const int triads[BARS][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62},
                                 {60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
    struct Note {
        int at, length, pitch;
    };
    const Note melody[] = {
        {0, 1, 76},  {1, 1, 79},  {2, 2, 84},  {4, 1, 79},  {5, 1, 76},  {6, 1, 74},  {7, 1, 76},
        {8, 2, 72},  {10, 2, 76}, {12, 2, 81}, {14, 1, 79}, {15, 1, 76}, {16, 1, 77}, {17, 1, 81},
        {18, 1, 84}, {19, 1, 81}, {20, 1, 79}, {21, 1, 77}, {22, 1, 76}, {23, 1, 74}, {24, 2, 74},
        {26, 2, 79}, {28, 4, 83}, {32, 1, 76}, {33, 1, 79}, {34, 2, 84}, {36, 2, 88}, {38, 2, 84},
        {40, 2, 81}, {42, 1, 84}, {43, 1, 81}, {44, 2, 76}, {46, 2, 72}, {48, 1, 77}, {49, 1, 81},
        {50, 2, 84}, {52, 1, 86}, {53, 1, 84}, {54, 2, 81}, {56, 2, 79}, {58, 2, 74}, {60, 2, 71},
        {62, 2, 67}};
    for (const Note& n : melody)
        Lead(ring, static_cast<long>(n.at) * EIGHTH, MidiHz(n.pitch),
             n.length * EIGHTH / RATE * 0.92, 0.22);
    for (int bar = 0; bar < BARS; bar++) {
        long base = static_cast<long>(bar) * 8 * EIGHTH;
        int r = roots[bar];
        const int bass[][3] = {{0, 2, 0}, {2, 1, 12}, {3, 1, 0}, {4, 2, 7}, {6, 2, 12}};
        for (const auto& s : bass)
            Pluck(ring, base + static_cast<long>(s[0]) * EIGHTH, MidiHz(r + s[2]),
                  s[1] * EIGHTH / RATE, 0.32, 0.5);
        for (int e = 1; e < 8; e += 2)
            for (int k = 0; k < 3; k++)
                Pluck(ring, base + static_cast<long>(e) * EIGHTH, MidiHz(triads[bar][k]), 0.18,
                      0.07, 0.8);
        Kick(ring, base);
        Kick(ring, base + 4 * EIGHTH);
        Snare(ring, base + 2 * EIGHTH, noise);
        Snare(ring, base + 6 * EIGHTH, noise);
        for (int e = 0; e < 8; e++)
            Hat(ring, base + static_cast<long>(e) * EIGHTH, noise, e % 2 ? 0.12 : 0.07);
    }
    return ring.b;
}

// ---- Speech -------------------------------------------------------------------------------

// Speech as the game plays it: a short lead-in of silence, then the voice, with the words
// espeak-ng stresses wrongly given as phonemes. Quiet stretches inside the speech longer than
// maxPause seconds (0: keep them all) are cut to maxPause, so short comments keep their pace
// without espeak-ng's long breaks between sentences.
Buf Voice(const std::string& text, int speed, int pitch, double maxPause = 0) {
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

// The welcome fills the talking face's first twelve seconds: the speed is chosen so the speech
// lasts from 10 seconds up to 11.8, within WELCOME_MS.
Buf Welcome(const std::string& text, int pitch) {
    int speed = CALM_SPEECH;
    Buf b = Voice(text, speed, pitch);
    while (b.size() > static_cast<size_t>(Samples(11.8)) && speed < 260)
        b = Voice(text, speed += 5, pitch);
    while (b.size() < static_cast<size_t>(Samples(10.0)) && speed > 100)
        b = Voice(text, speed -= 5, pitch);
    if (b.size() > static_cast<size_t>(Samples(WELCOME_MS / 1000.0))) {
        std::fprintf(stderr, "vorn-datagen: the welcome lasts %.2f s even at %d words a minute\n",
                     static_cast<double>(b.size()) / RATE, speed);
        std::exit(1);
    }
    return b;
}

} // namespace

void MakeSounds(const std::string& dataDir) {
    const std::string menu = dataDir + "/meny/audio", snack = dataDir + "/snacks/audio",
                      quiz = dataDir + "/banana/audio";
    Save(menu, "klick1", Click(), 0.7);
    Save(menu, "klick2", Tick(), 0.35);

    // The snack game's levels leave room for its busiest moments: the alarm, an explosion, a
    // bomb and a stream of shots (or a shower of crunches) over the music and the thrust stay
    // below full scale in the mixer's sum. The music lies well below the effects, and speech
    // clearly above the music.
    Save(snack, "alarm", Alarm(), 0.25);
    Save(snack, "beat", Beat(), 0.28, false);
    Save(snack, "chip", ChipHit(), 0.32);
    Save(snack, "explo", Explosion(), 0.45);
    Save(snack, "thrust", Thrust(), 0.2, false);
    Save(snack, "zap", ZapBomb(), 0.32);
    Save(snack, "zap2", ZapShot(), 0.2);
    for (int v = 0; v < 3; v++) {
        std::string name = "crunch" + std::to_string(v + 1);
        Save(snack, name.c_str(), Crunch(v), 0.25);
    }
    Save(snack, "backloop", BackLoop(), 0.16, false);
    Save(snack, "krock", Bump(), 0.24);
    Save(snack, "bonus", Bonus(), 0.4);
    Save(snack, "coin", Coin(), 0.3);

    const int shipPitch = 40, bananaPitch = 62;
    Save(quiz, QUIZ_WELCOME_SAMPLE, Welcome(WELCOME_TEXT, bananaPitch), 0.85);
    for (const SpokenText& spoken : SPOKEN_TEXTS) {
        bool ship = std::string(spoken.mode) == "snacks";
        Save(ship ? snack : quiz, spoken.name, FittedVoice(spoken, ship ? shipPitch : bananaPitch),
             ship ? 0.7 : 0.85);
    }
}
