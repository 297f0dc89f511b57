// sound.h - the sound service: samples, voices, the named sample table and the mixer.
//
// Tables: SAMPLE_SLOTS samples (any RIFF WAVE of integer or float PCM, of any channel count and
// rate, converted once at load to the mixer's format; a "data" chunk cut short keeps the
// frames that are there; compressed encodings are skipped with one line on stderr), VOICE_SLOTS
// voices (each shares its sample's data, plays once or loops, volume as attenuation in
// hundredths of a decibel), NAMED_SAMPLES names. The mixer sums the voices with clipping into
// the device's format (22050 Hz, mono, 16 bit unless the device insists on another). Without
// a device the voices still run in real time and end, silently.
// Depends on: the report (error report, trace), banks and files (LoadBank), the platform's audio.
#pragma once

#include <cstdint>

struct Env;

constexpr int SAMPLE_SLOTS = 128;
constexpr int VOICE_SLOTS = 64;
constexpr int NAMED_SAMPLES = 128;
constexpr int SAMPLE_NAME_SIZE = 32;
constexpr int MIXER_RATE = 22050;
// What a sample or voice number holds where there is none (a full table, a failed load, a free
// slot).
constexpr int NO_SAMPLE = -1;
constexpr int NO_VOICE = -1;

// What ParseWave finds in a RIFF WAVE image.
struct WaveInfo {
    const uint8_t* format; // the "fmt " chunk's body
    uint32_t formatSize;
    const uint8_t* data;   // the "data" chunk's body
    uint32_t dataSize;     // its bytes in the image
    uint32_t declaredSize; // the size its header declares: more when the image is cut short
};

// What CreateSample made of a WAV image.
enum WaveStatus {
    WAVE_OK,          // a sample of the whole sound
    WAVE_CUT,         // a sample of the frames there are; the "data" chunk declares more
    WAVE_DAMAGED,     // no sample: no RIFF WAVE with a usable "fmt " and "data" chunk
    WAVE_UNSUPPORTED, // no sample: a compressed or unknown encoding
    WAVE_REFUSED,     // no sample: all slots in use, or a failure that was reported
};

// 1 when the device is ready (also when it already was); 0 when there is none or after a report.
// Without a device the game runs on silently (one line on stderr says so).
int InitSound();
void QuitSound();
// Finds the first "fmt " and "data" chunks; 1 on success, 0 when the image is no usable WAV.
int ParseWave(const uint8_t* image, uint32_t size, WaveInfo* info);
// A sample from a WAV image in memory: its index, or NO_SAMPLE; status (when given) says what
// became of the image.
int CreateSample(const uint8_t* image, uint32_t size, WaveStatus* status = nullptr);
void FreeSample(int sample);
void FreeAllSamples();
// A voice playing the sample once or looping: its index, or NO_VOICE.
int PlayVoice(int sample, int loop);
void StopVoice(int voice);
void StopAllVoices();
// Attenuation := (100 - percent) * 100 hundredths of a decibel.
void SetVoiceVolume(int voice, int percent);
// Once per frame: releases the voices that are no longer playing.
void UpdateVoices();

// Named samples.
void LoadSample(const char* name);
int PlaySample(const char* name, int loop);
void StopSample(int voice);
void SetSampleVolume(int voice, int percent);
void FreeEnvSamples(Env* env);

// Tests: makes the next InitSound behave as on a machine without an audio device.
void SetNoSoundDevice(bool none);

// For tests and the trace: the voice's attenuation, whether it is playing.
int VoiceVolume(int voice);
bool VoicePlaying(int voice);
// For tests: the number of samples made and of voice slots in use (playing or not yet released).
int LiveSamples();
int LiveVoices();

// The master volume: MASTER_VOLUME_STEPS + 1 levels, the mixed output scaled by level / steps
// (the full level leaves it as it is); muting silences it and keeps the level. It lasts as long
// as the process.
constexpr int MASTER_VOLUME_STEPS = 10;
void SetMasterVolume(int level); // held within 0..MASTER_VOLUME_STEPS
int MasterVolume();
void SetSoundMuted(bool muted);
bool SoundMuted();
// Holds every voice where it is, the mixer giving silence (a pause), or lets them play on.
void HoldSound(bool hold);

// Mixes `frames` sample frames of the live voices into out (used by the audio callback and by
// the headless backend in virtual time).
void MixVoices(int16_t* out, int frames, int channels);
