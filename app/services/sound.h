// sound.h - the sound service: samples, voices, the named sample table and the mixer.
//
// Tables: SAMPLE_SLOTS samples (any RIFF WAVE that wave.h takes, converted once at load to the
// mixer's format; a "data" chunk cut short keeps the frames that are there; a sound file that
// cannot be used is skipped with one line on stderr that names it), VOICE_SLOTS
// voices (each shares its sample's data, plays once or loops, volume as attenuation in
// hundredths of a decibel), NAMED_SAMPLES names. The mixer sums the voices with clipping into
// the device's format (22050 Hz, mono, 16 bit unless the device insists on another). Without
// a device the voices still run in real time and end, silently.
// Depends on: wave, the report (error report, trace), banks and files (LoadOptionalBank), the
// platform's audio.
#pragma once

#include <cstdint>

#include "app/services/wave.h"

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

// 1 when the device is ready (also when it already was); 0 when there is none or after a report.
// Without a device the game runs on silently (one line on stderr says so).
int InitSound();
void QuitSound();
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

// Named samples. LoadSample skips a file that cannot be loaded or made into a sample (missing,
// no regular file, empty, larger than WAVE_MAX_BYTES, damaged, compressed, too long, more than
// WAVE_MAX_CHANNELS channels; the size and what the first WAVE_HEAD_BYTES tell are checked
// before the file is read whole) with one line on stderr naming it, and
// makes no entry for a file it could not load.
void LoadSample(const char* name);
int PlaySample(const char* name, int loop);
void StopSample(int voice);
void SetSampleVolume(int voice, int percent);
void FreeEnvSamples(Env* env);

// Tests: makes the next InitSound behave as on a machine without an audio device.
void SetNoSoundDevice(bool none);
// Whether the platform's audio device plays the mix (false: the game runs on silently).
bool SoundDeviceOpen();

// Called by PlaySample for every voice it starts, with the sample's name, and by FreeEnvSamples
// with (nullptr, NO_VOICE) once every sample is gone (the captions follow the spoken samples this
// way); nullptr: none.
typedef void (*SampleStartFn)(const char* name, int voice);
void SetSampleStartHook(SampleStartFn fn);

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
