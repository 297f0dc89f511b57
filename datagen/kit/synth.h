// synth.h - the sound kit of the generator's sound files (menu_sounds.cpp, snack_sounds.cpp,
// quiz_sounds.cpp): float sample buffers at RATE, envelopes and filters, and saving a sound as a
// WAVE file.
// Depends on: the mixer's rate (app/services/sound.h), the standard library.
#pragma once

#include <string>
#include <vector>

#include "app/services/sound.h"

// The rate of every sound: the mixer plays them as they are.
const double RATE = MIXER_RATE;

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
