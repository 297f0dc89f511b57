// The banana's voice in the generated data tree (build/data): the welcome is spoken high and
// lively (its median pitch and the spread of its pitch, found by a small autocorrelation pitch
// tracker), and every spoken sample of more than one sentence pauses between its sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>
#include <vector>

#include "data/generated_sounds.h"
#include "datagen/speech_texts.h"
#include "games/quiz/quiz_assets.h"

namespace {

// The pitch in Hz of each voiced 40 ms frame of pcm (frames every 10 ms). A frame is voiced
// when it is no quieter than 5 % of the loudest sample's level and its normalised
// autocorrelation reaches 0.6 for some period of 2 to 14 ms (500 to 70 Hz); its period is the
// shortest whose correlation comes within 85 % of the best, so a period's multiples (an octave
// too low) are not taken for it.
std::vector<double> PitchTrack(const std::vector<int16_t>& pcm) {
    const int window = kSoundRate / 25, hop = kSoundRate / 100;
    const int shortest = kSoundRate / 500, longest = kSoundRate / 70;
    int loudest = 0;
    for (int16_t v : pcm)
        loudest = std::max(loudest, std::abs(int(v)));
    std::vector<double> pitches;
    std::vector<double> r(longest + 2);
    for (size_t start = 0; start + window + longest + 1 < pcm.size(); start += hop) {
        const int16_t* x = &pcm[start];
        double energy = 0;
        for (int i = 0; i < window; i++)
            energy += double(x[i]) * x[i];
        if (std::sqrt(energy / window) < 0.05 * loudest) continue;
        double best = 0;
        for (int lag = shortest - 1; lag <= longest + 1; lag++) {
            double cross = 0, shifted = 0;
            for (int i = 0; i < window; i++) {
                cross += double(x[i]) * x[i + lag];
                shifted += double(x[i + lag]) * x[i + lag];
            }
            r[lag] = cross / std::sqrt(energy * shifted + 1e-9);
            if (lag >= shortest && lag <= longest) best = std::max(best, r[lag]);
        }
        if (best < 0.6) continue;
        for (int lag = shortest; lag <= longest; lag++)
            if (r[lag] >= 0.85 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
                pitches.push_back(double(kSoundRate) / lag);
                break;
            }
    }
    return pitches;
}

struct PitchFigures {
    double medianHz;
    double spreadSemitones; // standard deviation of the pitch in semitones
    size_t frames;
};

PitchFigures Figures(std::vector<double> pitches) {
    if (pitches.empty()) return {0, 0, 0};
    std::sort(pitches.begin(), pitches.end());
    const double median = pitches[pitches.size() / 2];
    double sum = 0, squares = 0;
    for (double f : pitches) {
        double semitones = 12 * std::log2(f / median);
        sum += semitones;
        squares += semitones * semitones;
    }
    const double mean = sum / pitches.size();
    return {median, std::sqrt(squares / pitches.size() - mean * mean), pitches.size()};
}

// The tracker finds what it is given: a tone gliding an octave up from 150 Hz has its median
// near the middle of the glide, about 212 Hz, and a spread of 12 / sqrt(12) = 3.46 semitones;
// a steady tone has none; silence has no voiced frame.
TEST(PitchTracker, FindsTheMedianAndSpreadOfKnownTones) {
    std::vector<int16_t> glide(kSoundRate * 2), steady(kSoundRate), silence(kSoundRate);
    double phase = 0;
    for (size_t i = 0; i < glide.size(); i++) {
        phase += 2 * std::numbers::pi * 150 * std::pow(2.0, double(i) / glide.size()) / kSoundRate;
        glide[i] = int16_t(8000 * (std::sin(phase) + 0.5 * std::sin(2 * phase)));
    }
    for (size_t i = 0; i < steady.size(); i++)
        steady[i] = int16_t(8000 * std::sin(2 * std::numbers::pi * 260 * i / kSoundRate));
    const PitchFigures g = Figures(PitchTrack(glide));
    EXPECT_NEAR(g.medianHz, 150 * std::sqrt(2.0), 6);
    EXPECT_NEAR(g.spreadSemitones, 12 / std::sqrt(12.0), 0.15);
    const PitchFigures s = Figures(PitchTrack(steady));
    EXPECT_NEAR(s.medianHz, 260, 3);
    EXPECT_LT(s.spreadSemitones, 0.1);
    EXPECT_EQ(Figures(PitchTrack(silence)).frames, 0u);
}

// The banana speaks in a child-friendly, lively voice: over the welcome its median pitch is at
// least 200 Hz (a grown man's voice lies near 110) and its pitch moves with a spread of at least
// 2.5 semitones (a flat, robotic voice stays near 1).
TEST(QuizVoice, TheWelcomeIsSpokenHighAndLively) {
    const std::vector<int16_t> welcome = GeneratedSamples(QUIZ_DATA_FOLDER, QUIZ_WELCOME_SAMPLE);
    ASSERT_FALSE(welcome.empty());
    const PitchFigures f = Figures(PitchTrack(welcome));
    EXPECT_GT(f.frames, 300u) << "voiced frames";
    EXPECT_GE(f.medianHz, 200.0);
    EXPECT_GE(f.spreadSemitones, 2.5);
}

// The sentence ends inside a text: "." "!" or "?" with more words after it.
int SentenceBreaks(const std::string& text) {
    int breaks = 0;
    for (size_t i = 0; i + 1 < text.size(); i++)
        breaks += (text[i] == '.' || text[i] == '!' || text[i] == '?') && text[i + 1] == ' ';
    return breaks;
}

// "Rätt! Bra jobbat!" is two sentences, not one word: every spoken sample pauses at least 120
// ms between two of its sentences (at least as many such pauses as it has sentence breaks).
TEST(QuizVoice, SentencesArePausedBetween) {
    int checked = 0;
    for (const SpokenText& t : SPOKEN_TEXTS) {
        const int breaks = SentenceBreaks(t.text);
        if (breaks == 0) continue;
        SCOPED_TRACE(std::string(t.mode) + "/" + t.name + ": " + t.text);
        const std::vector<int16_t> pcm = GeneratedSamples(t.mode, t.name);
        ASSERT_FALSE(pcm.empty());
        EXPECT_GE(QuietStretchesMs(pcm, 120).size(), size_t(breaks));
        checked++;
    }
    EXPECT_GE(checked, 8) << "the comments and closing speeches of two sentences";
}

} // namespace
