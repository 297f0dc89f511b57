// wave_writer.h - writes mono 16-bit PCM samples as a RIFF WAVE file: the one writer of the
// format the sound service reads, used by vorn-headless (its audio output) and by the data
// generator (every sample of the data tree). The engine itself never writes one.
//
// The header is written when the file is opened, with no samples, and written again with the
// real size when it is closed; samples are little-endian whatever the machine.
// Depends on: the C library's streams.
#pragma once

#include <cstdint>
#include <cstdio>

// An open WAV file and how many bytes of samples it holds so far.
struct WavFile {
    FILE* file = nullptr;
    int rate = 0;
    uint32_t dataBytes = 0;
};

// Opens path (truncated) for mono 16-bit samples at `rate` Hz; false when it cannot be
// written.
bool OpenWav(WavFile* wav, const char* path, int rate);

// Adds count samples; does nothing when the file is not open.
void WriteWav(WavFile* wav, const int16_t* samples, int count);

// Completes the header with the size and closes the file: 0 when every byte was written (or
// no file was open), else the error number of the failure (CloseOutput).
int CloseWav(WavFile* wav);
