// wave_fuzz.cpp - fuzz target: reading a WAV image, making a sample of it and mixing it.
//
// The input is a WAV file's bytes, in a buffer of exactly their size. ParseWave and
// CreateSample read it; a sample that was made plays once and looped at two volumes while
// the mixer runs for a few blocks, in mono and in stereo (the two outputs a device may ask
// for), and is freed again.
// Depends on: the engine (sound service, headless audio device), fuzz_support.
#include <cstdint>

#include "app/services/sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool soundOpen = false;
    if (!soundOpen) {
        OpenFuzzServices();
        soundOpen = InitSound() == 1;
        SetFuzzBaseline();
    }
    BeginFuzzInput();
    const uint32_t length = static_cast<uint32_t>(size);
    WaveInfo info{};
    if (ParseWave(data, length, &info)) {
        // What ParseWave points at must lie inside the image.
        volatile uint8_t probe = 0;
        if (info.formatSize > 0) probe = probe + info.format[info.formatSize - 1];
        if (info.dataSize > 0) probe = probe + info.data[info.dataSize - 1];
    }
    int sample = CreateSample(data, length);
    if (sample >= 0) {
        int once = PlayVoice(sample, 0);
        int looped = PlayVoice(sample, 1);
        SetVoiceVolume(looped, 40);
        int16_t out[512 * 2];
        for (int block = 0; block < 4; block++)
            MixVoices(out, 512, 1 + block % 2);
        UpdateVoices();
        StopVoice(once);
        StopAllVoices();
        FreeSample(sample);
    }
    EndFuzzInput();
    return 0;
}
