// synth.h - the sound kit of the generator's sound files (menu_sounds.cpp, snack_sounds.cpp,
// quiz_sounds.cpp): float sample buffers at RATE, envelopes and filters, speech fitted to its
// time, and saving a sound as a WAVE file.
// Depends on: wave.h (SAMPLE_RATE), speech_texts.h (SpokenText).
#pragma once

#include <string>
#include <vector>

#include "datagen/speech_texts.h"
#include "datagen/kit/wave.h"

const double RATE = SAMPLE_RATE;

typedef std::vector<float> Buf;

// The number of samples in that many seconds (rounded).
int Samples(double seconds);

// The frequency of a MIDI note number (69: 440 Hz).
double MidiHz(int note);

// Scales the sound so its loudest sample is peak (of full scale).
void Normalize(Buf& b, double peak);

// Short fades at both ends of a one-shot sound, so it starts and stops without a click.
void FadeEnds(Buf& b, double inSeconds, double outSeconds);

// Writes dir/name as a WAVE file: a one-shot sound faded at both ends, normalised to peak.
// Ends the generator with a message when the file cannot be written.
void SaveSound(const std::string& dir, const char* name, Buf b, double peak, bool oneShot = true);

// One-pole low-pass filter in place; cutoff in Hz.
void LowPass(Buf& b, double cutoff);

// A sine whose frequency glides exponentially from f0 to f1, with an exponential decay.
void AddGlide(Buf& b, int start, double seconds, double f0, double f1, double amp, double decay);

// Speech as the game plays it: a short lead-in of silence, then the voice, with the words
// espeak-ng stresses wrongly given as phonemes. Quiet stretches inside the speech longer than
// maxPause seconds (0: keep them all) are cut to maxPause.
Buf Voice(const std::string& text, int speed, int pitch, double maxPause = 0);

// A comment or a closing speech: spoken at the text's pace, faster in steps of five words a
// minute (up to FASTEST_SPEECH) until it lasts at most its limit.
Buf FittedVoice(const SpokenText& spoken, int pitch);
