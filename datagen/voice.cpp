// voice.cpp - the games' voice: espeak-ng's speech in each game's speaker's voice, trimmed,
// its long pauses cut, a comment spoken sentence by sentence with a pause between, and sped up
// until it fits the face it goes with.
//
// Keeps no state.
// Depends on: voice.h, speech.h (Speak), synth.h (Samples, RATE), fail.h, speech_texts.h (each
// game's speaker, how the words are said, the pause between sentences, the fastest pace).
#include "datagen/voice.h"

#include "datagen/kit/fail.h"
#include "datagen/kit/speech.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The pause cut inside a sentence (after a comma, say).
const double CLAUSE_PAUSE = 0.1;

// A sample of a voice is quiet below this part of the voice's loudest sample: 38 dB down, a
// little above -40 dB of full scale once the speech is normalised to 0.85 as the quiz's is.
const float QUIET = 0.012f;

float Loudest(const Buf& b) {
    float loudest = 0;
    for (float v : b)
        loudest = std::max(loudest, std::fabs(v));
    return loudest;
}

// Ends the speech 20 ms after its last sound (espeak-ng leaves a long silence after the words):
// 20 ms of the voice's fade, which SaveSound then fades out, so the sample ends with the voice.
void EndWithVoice(Buf& b) {
    const float quiet = QUIET * Loudest(b);
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < quiet)
        end--;
    b.resize(std::min(b.size(), end + static_cast<size_t>(Samples(0.02))));
}

// The speaker's voice for text from its first sound on, quiet stretches longer than maxPause
// seconds (0: keep them all) cut to maxPause.
Buf Trimmed(const std::string& text, const Speaker& speaker, int speed, double maxPause) {
    const std::vector<int16_t> pcm =
        Speak(SpeechInput(text, speaker), SpeakerOptions(speaker), speed);
    Buf voice(pcm.size());
    for (size_t i = 0; i < pcm.size(); i++)
        voice[i] = pcm[i] / 32768.0f;
    EndWithVoice(voice);
    const float quiet = QUIET * Loudest(voice);
    size_t begin = 0;
    while (begin < voice.size() && std::fabs(voice[begin]) < quiet)
        begin++;
    const size_t longest = maxPause > 0 ? static_cast<size_t>(Samples(maxPause)) : voice.size();
    Buf b;
    size_t run = 0;
    for (size_t i = begin; i < voice.size(); i++) {
        run = std::fabs(voice[i]) < quiet ? run + 1 : 0;
        if (run <= longest) b.push_back(voice[i]);
    }
    return b;
}

// The sentences of a text: split after each ".", "!" or "?" that a space follows.
std::vector<std::string> Sentences(const std::string& text) {
    std::vector<std::string> sentences;
    size_t start = 0;
    for (size_t i = 0; i + 1 < text.size(); i++)
        if ((text[i] == '.' || text[i] == '!' || text[i] == '?') && text[i + 1] == ' ') {
            sentences.push_back(text.substr(start, i + 1 - start));
            start = i + 2;
        }
    sentences.push_back(text.substr(start));
    return sentences;
}

// A sample's speech: a short lead-in of silence, then each sentence, SENTENCE_PAUSE_MS of
// silence between two.
Buf Sentenced(const std::string& text, const Speaker& speaker, int speed) {
    Buf b(Samples(0.03), 0);
    bool first = true;
    for (const std::string& sentence : Sentences(text)) {
        if (!first) b.insert(b.end(), Samples(SENTENCE_PAUSE_MS / 1000.0), 0.0f);
        const Buf said = Trimmed(sentence, speaker, speed, CLAUSE_PAUSE);
        b.insert(b.end(), said.begin(), said.end());
        first = false;
    }
    EndWithVoice(b);
    return b;
}

} // namespace

// Speech as the game plays it: a short lead-in of silence, then the speaker's voice, with the
// words espeak-ng stresses wrongly given as phonemes. Quiet stretches inside the speech longer
// than maxPause seconds (0: keep them all) are cut to maxPause.
Buf Voice(const std::string& text, const Speaker& speaker, int speed, double maxPause) {
    Buf b(Samples(0.03), 0);
    const Buf said = Trimmed(text, speaker, speed, maxPause);
    b.insert(b.end(), said.begin(), said.end());
    return b;
}

// A sample's speech in its game's voice, each sentence spoken on its own and SENTENCE_PAUSE_MS
// of silence between two, so a short comment keeps its pace and still sounds as two sentences:
// spoken at the text's pace, faster in steps of five words a minute (up to FASTEST_SPEECH)
// until it lasts at most its limit.
Buf FittedVoice(const SpokenText& spoken) {
    const Speaker& speaker = SpeakerOf(spoken.mode);
    int speed = spoken.speed;
    Buf b = Sentenced(spoken.text, speaker, speed);
    if (spoken.longestMs <= 0) return b;
    const size_t limit = static_cast<size_t>(Samples(spoken.longestMs / 1000.0));
    while (b.size() > limit && speed < FASTEST_SPEECH)
        b = Sentenced(spoken.text, speaker, speed += 5);
    if (b.size() > limit)
        Fail("\"%s\" lasts %.2f s even at %d words a minute: more than its %.2f s", spoken.text,
             static_cast<double>(b.size()) / RATE, speed, spoken.longestMs / 1000.0);
    return b;
}
