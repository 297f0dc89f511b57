// sound.cpp - the sound service (stubs; filled in next).
#include "app/sound.h"

int InitSound() { return 1; }
void QuitSound() {}
int ParseWave(const uint8_t*, uint32_t, WaveInfo*) { return 0; }
int CreateSample(const uint8_t*, uint32_t) { return -1; }
void FreeSample(int) {}
void FreeAllSamples() {}
int PlayVoice(int, int) { return -1; }
void StopVoice(int) {}
void StopAllVoices() {}
void SetVoiceVolume(int, int) {}
void UpdateVoices() {}
void LoadSample(const char*) {}
int PlaySample(const char*, int) { return -1; }
void StopSample(int) {}
void SetSampleVolume(int, int) {}
void FreeEnvSamples(Env*) {}
int VoiceVolume(int) { return 0; }
bool VoicePlaying(int) { return false; }
void MixVoices(int16_t* out, int frames, int channels) {
    for (int i = 0; i < frames * channels; i++)
        out[i] = 0;
}
