// voice.cpp - the games' voice: espeak-ng's speech trimmed, its long pauses cut, and sped up
// until it fits the face it goes with.
//
// Keeps no state.
// Depends on: voice.h, speech.h (Speak), synth.h (Samples, RATE), fail.h, speech_texts.h (how
// the words are said, the fastest pace).
#include "datagen/voice.h"

#include "datagen/kit/fail.h"
#include "datagen/kit/speech.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    if (b.size() > limit)
        Fail("\"%s\" lasts %.2f s even at %d words a minute: more than its %.2f s", spoken.text,
             static_cast<double>(b.size()) / RATE, speed, spoken.longestMs / 1000.0);
    return b;
}
