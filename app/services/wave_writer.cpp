// wave_writer.cpp - mono 16-bit PCM samples as a RIFF WAVE file.
//
// A canonical 44-byte header (RIFF, a 16-byte "fmt " chunk of PCM, "data") before the samples.
// Depends on: the C library's streams, core/outputs.h.
#include "app/services/wave_writer.h"

#include <cerrno>

#include "core/outputs.h"

namespace {

constexpr uint32_t FMT_CHUNK_BYTES = 16;
// What the RIFF chunk holds besides the samples: "WAVE", the "fmt " chunk and the data chunk's
// own header.
constexpr uint32_t RIFF_HEADER_BYTES = 4 + (8 + FMT_CHUNK_BYTES) + 8;
constexpr uint32_t FORMAT_PCM = 1;
constexpr uint32_t CHANNELS = 1;
constexpr uint32_t BITS_PER_SAMPLE = 16;
constexpr int SAMPLE_BYTES = static_cast<int>(BITS_PER_SAMPLE / 8);
constexpr uint32_t BYTES_PER_FRAME = CHANNELS * BITS_PER_SAMPLE / 8;

// Writes the low `bytes` bytes of v, least significant first.
void WriteLe(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void WriteHeader(FILE* f, uint32_t rate, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    WriteLe(f, RIFF_HEADER_BYTES + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    WriteLe(f, FMT_CHUNK_BYTES, 4);
    WriteLe(f, FORMAT_PCM, 2);
    WriteLe(f, CHANNELS, 2);
    WriteLe(f, rate, 4);
    WriteLe(f, rate * BYTES_PER_FRAME, 4);
    WriteLe(f, BYTES_PER_FRAME, 2); // block align
    WriteLe(f, BITS_PER_SAMPLE, 2);
    std::fwrite("data", 1, 4, f);
    WriteLe(f, dataBytes, 4);
}

} // namespace

bool OpenWav(WavFile* wav, const char* path, int rate) {
    wav->file = std::fopen(path, "wb");
    if (!wav->file) return false;
    wav->rate = rate;
    wav->dataBytes = 0;
    WriteHeader(wav->file, static_cast<uint32_t>(rate), 0);
    return true;
}

void WriteWav(WavFile* wav, const int16_t* samples, int count) {
    if (!wav->file) return;
    for (int i = 0; i < count; ++i)
        WriteLe(wav->file, static_cast<uint16_t>(samples[i]), SAMPLE_BYTES);
    wav->dataBytes += static_cast<uint32_t>(count) * BYTES_PER_FRAME;
}

int CloseWav(WavFile* wav) {
    if (!wav->file) return 0;
    // The seek writes out what is buffered; its failure is the stream's too.
    int error = 0;
    errno = 0;
    if (std::fseek(wav->file, 0, SEEK_SET) != 0) error = errno != 0 ? errno : EIO;
    WriteHeader(wav->file, static_cast<uint32_t>(wav->rate), wav->dataBytes);
    const int closeError = CloseOutput(wav->file);
    wav->file = nullptr;
    return error != 0 ? error : closeError;
}
