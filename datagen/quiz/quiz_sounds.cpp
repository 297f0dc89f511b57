// quiz_sounds.cpp - the banana quiz's sounds: the character's welcome, its comments after each
// answer and its closing speeches, all Swedish speech.
//
// Depends on: synth.h (the sound kit), art.h (MakeQuizSounds), speech_texts.h (what is said,
// and how), the quiz's names (games/quiz/quiz_assets.h).
#include "datagen/kit/art.h"
#include "datagen/kit/fail.h"
#include "datagen/speech_texts.h"
#include "datagen/voice.h"
#include "datagen/kit/synth.h"
#include "datagen/makers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "games/quiz/quiz_assets.h"

namespace {

// The welcome fills the talking face's first twelve seconds: the speed is chosen so the speech
// lasts from 10 seconds up to 11.8, within WELCOME_MS.
Buf Welcome(const std::string& text) {
    int speed = CALM_SPEECH;
    Buf b = Voice(text, QUIZ_SPEAKER, speed);
    while (b.size() > static_cast<size_t>(Samples(11.8)) && speed < 260)
        b = Voice(text, QUIZ_SPEAKER, speed += 5);
    while (b.size() < static_cast<size_t>(Samples(10.0)) && speed > 100)
        b = Voice(text, QUIZ_SPEAKER, speed -= 5);
    if (b.size() > static_cast<size_t>(Samples(WELCOME_MS / 1000.0)))
        Fail("the welcome lasts %.2f s even at %d words a minute",
             static_cast<double>(b.size()) / RATE, speed);
    return b;
}

} // namespace

void MakeQuizSounds(const std::string& audioDir) {
    SaveSound(audioDir, QUIZ_WELCOME_SAMPLE, Welcome(WELCOME_TEXT), 0.85);
    for (const SpokenText& spoken : SPOKEN_TEXTS)
        if (std::strcmp(spoken.mode, QUIZ_DATA_FOLDER) == 0)
            SaveSound(audioDir, spoken.name, FittedVoice(spoken), 0.85);
}
