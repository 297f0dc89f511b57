// wave.h - sound helpers of the data generator: reading RIFF WAVE files and speaking Swedish
// text with espeak-ng. All sounds are 22050 Hz, mono, 16 bit; they are written by the one WAVE
// writer (app/services/wave_writer.h).
// Depends on: espeak-ng (a Debian package) for speech, run as a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

const int SAMPLE_RATE = 22050;

// Parses a 16-bit mono RIFF WAVE image into samples; false when it is not one.
bool ReadWave(const std::vector<uint8_t>& image, std::vector<int16_t>* samples);

// Speaks the UTF-8 text with espeak-ng's Swedish voice at the given speed (words per minute)
// and pitch (0..99). Exits with a clear message when espeak-ng is missing or fails.
std::vector<int16_t> Speak(const std::string& text, int speed, int pitch);
