// snack_sounds.cpp - the snack game's sounds: effects synthesised here (zaps, crunches,
// explosion, bump, coin, bonus, alarm, the saucer's beat, the thrust rumble), a cheerful
// background loop, and the ship's speech, compressed so it is heard over a busy game.
//
// Looping sounds ("beat", "thrust", "backloop") are rendered into a ring: whatever rings on past
// the loop's end is added at its start, so the loop has no seam. Noise comes from fixed-seed
// generators, so the output is the same on every run.
// Depends on: synth.h (the sound kit), art.h (PI, MakeSnackSounds), random.h (noise),
// voice.h and speech_texts.h (what the ship says, and how), the game's folder
// (games/snack/snack_assets.h).
#include "datagen/kit/art.h"
#include "datagen/kit/random.h"
#include "datagen/speech_texts.h"
#include "datagen/voice.h"
#include "datagen/kit/synth.h"
#include "datagen/makers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "games/snack/snack_assets.h"

namespace {

// ---- Effects ------------------------------------------------------------------------------

// The alarm: a friendly call for attention, two rising three-note chimes. Each note is a soft
// bell (a sine with a little of its octave) that swells in over 6 ms and dies away, so the call
// is heard over the shooting without the hard edges of a siren.
Buf Alarm() {
    Buf b(Samples(1.2), 0);
    const int notes[] = {76, 79, 84};
    for (int round = 0; round < 2; round++)
        for (int k = 0; k < 3; k++) {
            const int start = Samples(0.6 * round + 0.13 * k);
            const int n = Samples(k == 2 ? 0.42 : 0.2);
            const double f = MidiHz(notes[k]);
            for (int i = 0; i < n && start + i < static_cast<int>(b.size()); i++) {
                double t = i / RATE;
                double env = std::min(1.0, t / 0.006) * std::exp(-(k == 2 ? 7.0 : 11.0) * t) *
                             std::min(1.0, (n - i) / (0.01 * RATE));
                double v =
                    std::sin(2 * PI * f * t) + 0.25 * std::sin(4 * PI * f * t) * std::exp(-9 * t);
                b[start + i] += static_cast<float>(env * v);
            }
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

// A cheese puff is hit: a short squelchy boing. A bomb that grinds a cheese plays it in every
// frame, so it dies away quickly and glides fast: copies 13 ms apart meet at different pitches
// and do not pile up.
Buf ChipHit() {
    Buf b(Samples(0.12), 0);
    AddGlide(b, 0, 0.12, 800, 260, 0.8, 35);
    AddGlide(b, 0, 0.12, 1200, 390, 0.25, 49);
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

// A shot: a short, soft "pew", a sine falling an octave and a half with a touch of its
// octave, rounded off at the top: it plays ten times a second while the fire key is held, so it
// stays mellow and leaves the music room.
Buf ZapShot() {
    Buf b(Samples(0.11), 0);
    double phase = 0;
    for (int i = 0; i < static_cast<int>(b.size()); i++) {
        double t = static_cast<double>(i) / static_cast<double>(b.size());
        double f = 1250 * std::pow(420.0 / 1250.0, t);
        phase += 2 * PI * f / RATE;
        double v = std::sin(phase) + 0.15 * std::sin(2 * phase);
        double env = std::min(1.0, i / (0.004 * RATE)) * (1.0 - t) * (1.0 - t);
        b[i] = static_cast<float>(v * env);
    }
    LowPass(b, 2500);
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
            double env = std::exp(-9.0 * i / RATE);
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

// ---- The ship's voice ---------------------------------------------------------------------

// Evens out a voice's loud and soft syllables: where the voice's peak level (the loudest
// sample within 5 ms either side) is above threshold, it is turned down to the ratio'th root of
// its excess, the gain smoothed over about 4 ms. After normalising, the announcements stand out
// in the din of a busy game at the same peak.
void Compress(Buf& b, double threshold, double ratio) {
    const int n = static_cast<int>(b.size()), reach = Samples(0.005);
    std::vector<double> gain(n, 1.0);
    for (int i = 0; i < n; i++) {
        double level = 0;
        for (int j = std::max(0, i - reach); j <= std::min(n - 1, i + reach); j++)
            level = std::max(level, static_cast<double>(std::fabs(b[j])));
        if (level > threshold) gain[i] = std::pow(level / threshold, 1.0 / ratio - 1.0);
    }
    // Smoothed forwards and backwards, so the gain neither lags nor leads the voice.
    const double k = 1.0 - std::exp(-1.0 / (0.002 * RATE));
    for (int pass = 0; pass < 2; pass++) {
        double g = 1.0;
        for (int step = 0; step < n; step++) {
            int i = pass == 0 ? step : n - 1 - step;
            g += k * (gain[i] - g);
            gain[i] = std::min(gain[i], g);
        }
    }
    for (int i = 0; i < n; i++)
        b[i] = static_cast<float>(b[i] * gain[i]);
}

} // namespace

void MakeSnackSounds(const std::string& audioDir) {
    // The snack game's levels leave room for its busiest moments: a bomb, explosions and a
    // shower of crunches over the music, the thrust and a stream of shots stay below -1 dB of
    // full scale in the mixer's sum. The music sits as loud as the stream of shots, so it is
    // heard while the player fires; the effects stand above both, the ship's announcements
    // clearly above all of it.
    SaveSound(audioDir, SNACK_ALARM_SAMPLE, Alarm(), 0.26);
    SaveSound(audioDir, SNACK_BEAT_SAMPLE, Beat(), 0.2, false);
    SaveSound(audioDir, SNACK_CHIP_SAMPLE, ChipHit(), 0.2);
    SaveSound(audioDir, SNACK_EXPLOSION_SAMPLE, Explosion(), 0.3);
    SaveSound(audioDir, SNACK_THRUST_SAMPLE, Thrust(), 0.095, false);
    SaveSound(audioDir, SNACK_BOMB_ZAP_SAMPLE, ZapBomb(), 0.24);
    SaveSound(audioDir, SNACK_SHOT_ZAP_SAMPLE, ZapShot(), 0.095);
    for (int v = 0; v < 3; v++)
        SaveSound(audioDir, SNACK_CRUNCH_SAMPLES[v], Crunch(v), 0.11);
    SaveSound(audioDir, SNACK_MUSIC_SAMPLE, BackLoop(), 0.18, false);
    SaveSound(audioDir, SNACK_BUMP_SAMPLE, Bump(), 0.2);
    SaveSound(audioDir, SNACK_BONUS_SAMPLE, Bonus(), 0.26);
    SaveSound(audioDir, SNACK_COIN_SAMPLE, Coin(), 0.1);

    for (const SpokenText& spoken : SPOKEN_TEXTS)
        if (std::strcmp(spoken.mode, SNACK_DATA_FOLDER) == 0) {
            Buf voice = FittedVoice(spoken);
            Compress(voice, 0.03, 6.0);
            SaveSound(audioDir, spoken.name, voice, 0.55);
        }
}
