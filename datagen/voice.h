// voice.h - the games' voice: a text spoken as the games play it, with the words espeak-ng says
// wrongly given as phonemes, and a comment or closing speech fitted to the face it goes with.
// Used by the snack game's and the quiz's sounds.
// Depends on: synth.h (Buf), speech_texts.h (SpokenText).
#pragma once

#include <string>

#include "datagen/kit/synth.h"
#include "datagen/speech_texts.h"

// Speech as the game plays it: a short lead-in of silence, then the speaker's voice, with the
// words espeak-ng stresses wrongly given as phonemes. Quiet stretches inside the speech longer
// than maxPause seconds (0: keep them all) are cut to maxPause.
Buf Voice(const std::string& text, const Speaker& speaker, int speed, double maxPause = 0);

// A sample's speech in its game's voice (SpeakerOf its folder), each sentence spoken on its own
// and SENTENCE_PAUSE_MS of silence between two: spoken at the text's pace, faster in steps of five
// words a minute (up to FASTEST_SPEECH) until it lasts at most its limit.
Buf FittedVoice(const SpokenText& spoken);
