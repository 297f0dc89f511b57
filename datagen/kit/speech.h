// speech.h - Swedish speech for the data generator: espeak-ng speaks a text, and its WAVE file
// comes back as samples at the mixer's rate (22050 Hz, mono, 16 bit), the format of every
// sound of the data tree.
// Depends on: espeak-ng (a Debian package), run as a child process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Speaks the UTF-8 text (with espeak-ng's phoneme markup, [[...]], or SSML with -m) with
// espeak-ng's options (voice, pitch, markup: "-v", "sv", ...) at the given speed (words per
// minute). Ends the generator with a clear message when espeak-ng is missing or fails.
std::vector<int16_t> Speak(const std::string& text, const std::vector<std::string>& options,
                           int speed);
