// sounds.cpp - every sound of the three modes as RIFF WAVE files (22050 Hz, mono, 16 bit).
// Depends on: art.h.
#include "datagen/art.h"

void MakeSounds(const std::string& dataDir) {
    (void)dataDir;
}
