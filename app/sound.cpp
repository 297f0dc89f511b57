// sound.cpp - the sound service: samples, voices, the named sample table and the mixer.
//
// Owns three fixed tables: SAMPLE_SLOTS samples (16-bit PCM converted once at load to the
// mixer's rate and channel count, on the heap), VOICE_SLOTS voices (a voice points into its
// sample's data, never copies it) and NAMED_SAMPLES names that the game modes play by.
// The mixer runs in the platform's audio thread (or, headless, in virtual time from the frame
// loop): it sums the live voices with saturation into the device's format. Every change of
// the voice table from the game thread happens under PlatLockAudio. Without a device the
// voices run on the millisecond clock instead, so they start, last and end as they would with
// sound. Nothing here allocates after load: playing, mixing and updating use the tables only.
// Depends on: app (error report, trace, halted state), banks and files (LoadBank), the
// platform's audio device and clock.
#include "app/sound.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/platform/platform.h"
#include "core/banks.h"
#include "core/files.h"

namespace {

// A converted sample: frames of `channels` interleaved signed 16-bit values at the mixer rate.
struct SampleRecord {
    int16_t* data; // null when the slot is free
    int frames;
    int channels;
};

struct VoiceRecord {
    int sample; // -1 when the slot is free
    const int16_t* data;
    int frames;
    int channels;
    int position; // next frame to play
    int loop;
    int volume;       // attenuation in hundredths of a decibel, 0 .. -10000
    int gain;         // 65536 for full volume, 0 for silence
    bool playing;     // cleared by the mixer (or the clock) when a once-only voice ends
    uint32_t started; // PlatTicks at the start (no device)
};

struct NamedSample {
    char name[SAMPLE_NAME_SIZE];
    int sample;
};

constexpr int FULL_GAIN = 65536;
constexpr int SILENCE = -10000;
// Converted samples larger than this are refused as a failed allocation.
constexpr size_t MAX_SAMPLE_BYTES = size_t(1) << 30;
// Scratch of the mixer: accumulated values of one chunk, on the stack.
constexpr int MIX_CHUNK_VALUES = 2048;
constexpr int WAVE_FORMAT_PCM = 1;

SampleRecord samples[SAMPLE_SLOTS];
VoiceRecord voices[VOICE_SLOTS];
NamedSample named[NAMED_SAMPLES];

bool soundReady = false; // InitSound succeeded (with or without a device)
bool deviceOpen = false; // the platform's audio device runs the mixer
int mixerRate = MIXER_RATE;
int mixerChannels = 1;
bool tablesReady = false;
bool noDeviceWanted = false; // tests: act as if the platform had no audio device

void ClearVoice(VoiceRecord& voice) {
    voice = VoiceRecord{};
    voice.sample = -1;
}

// Voice slots start free (-1); done once, before the first use of the tables.
void PrepareTables() {
    if (tablesReady) return;
    for (VoiceRecord& voice : voices)
        ClearVoice(voice);
    for (NamedSample& entry : named)
        entry.sample = -1;
    tablesReady = true;
}

void LockVoices() {
    if (deviceOpen) PlatLockAudio();
}

void UnlockVoices() {
    if (deviceOpen) PlatUnlockAudio();
}

void SoundError(const char* text) {
    ReportErrorf("%s", text);
}

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Gain in 1/65536 for an attenuation in hundredths of a decibel.
int GainOf(int attenuation) {
    if (attenuation <= SILENCE) return 0;
    if (attenuation >= 0) return FULL_GAIN;
    return int(std::lround(FULL_GAIN * std::pow(10.0, attenuation / 2000.0)));
}

int16_t Saturate(int32_t value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return int16_t(value);
}

// One channel value of a source frame as signed 16 bits.
int32_t SourceValue(const uint8_t* frame, int bits, int channel) {
    if (bits == 8) return (int32_t(frame[channel]) - 128) * 256;
    return int16_t(ReadU16(frame + 2 * channel));
}

// One source frame mapped to `outChannels` values (mono is copied, stereo is averaged).
void SourceFrame(const uint8_t* frame, int bits, int inChannels, int outChannels, int32_t* out) {
    if (inChannels == outChannels) {
        for (int c = 0; c < outChannels; c++)
            out[c] = SourceValue(frame, bits, c);
    } else if (inChannels == 1) {
        for (int c = 0; c < outChannels; c++)
            out[c] = SourceValue(frame, bits, 0);
    } else {
        out[0] = (SourceValue(frame, bits, 0) + SourceValue(frame, bits, 1)) / 2;
    }
}

// Adds `count` frames of the voice from its position into acc (outChannels interleaved).
void AddVoice(const VoiceRecord& voice, int32_t* acc, int count, int outChannels) {
    const int16_t* src = voice.data + size_t(voice.position) * voice.channels;
    int gain = voice.gain;
    for (int i = 0; i < count; i++, src += voice.channels, acc += outChannels) {
        for (int c = 0; c < outChannels; c++) {
            int32_t value;
            if (voice.channels == outChannels || voice.channels == 1)
                value = src[voice.channels == 1 ? 0 : c];
            else if (outChannels == 1)
                value = (int32_t(src[0]) + src[1]) / 2;
            else
                value = c < voice.channels ? src[c] : 0;
            acc[c] += gain == FULL_GAIN ? value : (value * gain) >> 16;
        }
    }
}

} // namespace

int InitSound() {
    PrepareTables();
    if (soundReady) return 1;
    int rate = MIXER_RATE;
    int channels = 1;
    if (noDeviceWanted || !PlatOpenAudio(&rate, &channels, MixVoices)) {
        std::fprintf(stderr, "No sound device found; playing without sound.\n");
        deviceOpen = false;
        mixerRate = MIXER_RATE;
        mixerChannels = 1;
        soundReady = true;
        return 1;
    }
    if (rate <= 0 || channels < 1) {
        PlatCloseAudio();
        SoundError("CreatePrimarySoundBuffer Failed");
        return 0;
    }
    deviceOpen = true;
    mixerRate = rate;
    mixerChannels = channels;
    soundReady = true;
    return 1;
}

void SetNoSoundDevice(bool none) {
    noDeviceWanted = none;
}

void QuitSound() {
    PrepareTables();
    LockVoices();
    for (VoiceRecord& voice : voices)
        ClearVoice(voice);
    UnlockVoices();
    if (deviceOpen) PlatCloseAudio();
    deviceOpen = false;
    soundReady = false;
}

int ParseWave(const uint8_t* image, uint32_t size, WaveInfo* info) {
    if (!image || size < 12) return 0;
    if (std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0) return 0;
    uint64_t end = uint64_t(ReadU32(image + 4)) + 8;
    if (end > size) end = size;
    WaveInfo found{};
    bool haveFormat = false;
    bool haveData = false;
    uint64_t offset = 12;
    while (offset + 8 <= end) {
        const uint8_t* chunk = image + offset;
        uint32_t chunkSize = ReadU32(chunk + 4);
        uint64_t body = offset + 8;
        if (chunkSize > end - body) return 0;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 14) return 0;
            found.format = image + body;
            found.formatSize = chunkSize;
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            found.data = image + body;
            found.dataSize = chunkSize;
            haveData = true;
        }
        if (haveFormat && haveData) {
            if (info) *info = found;
            return 1;
        }
        offset = body + chunkSize + (chunkSize & 1);
    }
    return 0;
}

int CreateSample(const uint8_t* image, uint32_t size) {
    PrepareTables();
    int slot = -1;
    for (int i = 0; i < SAMPLE_SLOTS; i++) {
        if (!samples[i].data) {
            slot = i;
            break;
        }
    }
    if (slot < 0) return -1;

    WaveInfo wave;
    if (!ParseWave(image, size, &wave)) return -1;
    int tag = ReadU16(wave.format);
    int inChannels = ReadU16(wave.format + 2);
    uint32_t inRate = ReadU32(wave.format + 4);
    int blockAlign = ReadU16(wave.format + 12);
    int bits = wave.formatSize >= 16 ? ReadU16(wave.format + 14)
                                     : (inChannels > 0 ? blockAlign * 8 / inChannels : 0);
    if (tag != WAVE_FORMAT_PCM || (inChannels != 1 && inChannels != 2) || inRate == 0 ||
        (bits != 8 && bits != 16))
        return -1;

    // Converted to the mixer's rate and to mono or stereo as the mixer plays.
    int frameBytes = inChannels * bits / 8;
    uint64_t inFrames = wave.dataSize / frameBytes;
    int outChannels = mixerChannels >= 2 ? 2 : 1;
    uint64_t outRate = uint64_t(mixerRate);
    uint64_t outFrames = inFrames * outRate / inRate;
    if (inFrames > 0 && outFrames == 0) outFrames = 1;
    size_t bytes = size_t(outFrames) * outChannels * sizeof(int16_t);
    int16_t* data = nullptr;
    if (bytes <= MAX_SAMPLE_BYTES)
        data = static_cast<int16_t*>(std::malloc(bytes > 0 ? bytes : sizeof(int16_t)));
    if (!data) {
        SoundError("CreateSoundBuffer Failed");
        return -1;
    }

    int32_t a[2];
    int32_t b[2];
    for (uint64_t i = 0; i < outFrames; i++) {
        // Linear interpolation between source frames n and n + 1 at n + frac / outRate.
        uint64_t where = i * inRate;
        uint64_t n = where / outRate;
        int64_t frac = int64_t(where % outRate);
        uint64_t next = n + 1 < inFrames ? n + 1 : n;
        SourceFrame(wave.data + n * frameBytes, bits, inChannels, outChannels, a);
        SourceFrame(wave.data + next * frameBytes, bits, inChannels, outChannels, b);
        for (int c = 0; c < outChannels; c++) {
            int64_t value = a[c] + (int64_t(b[c] - a[c]) * frac) / int64_t(outRate);
            data[i * outChannels + c] = Saturate(int32_t(value));
        }
    }

    SampleRecord& sample = samples[slot];
    sample.data = data;
    sample.frames = int(outFrames);
    sample.channels = outChannels;
    return slot;
}

void FreeSample(int sample) {
    if (sample < 0 || sample >= SAMPLE_SLOTS) return;
    StopAllVoices();
    std::free(samples[sample].data);
    samples[sample] = SampleRecord{};
}

void FreeAllSamples() {
    for (int i = 0; i < SAMPLE_SLOTS; i++)
        FreeSample(i);
}

int PlayVoice(int sample, int loop) {
    PrepareTables();
    if (sample < 0 || sample >= SAMPLE_SLOTS || !samples[sample].data) return -1;
    if (AppHalted()) return -1;
    const SampleRecord& record = samples[sample];
    int slot = -1;
    LockVoices();
    for (int i = 0; i < VOICE_SLOTS; i++) {
        if (voices[i].sample < 0) {
            slot = i;
            break;
        }
    }
    if (slot >= 0) {
        VoiceRecord& voice = voices[slot];
        voice.sample = sample;
        voice.data = record.data;
        voice.frames = record.frames;
        voice.channels = record.channels;
        voice.position = 0;
        voice.loop = loop ? 1 : 0;
        voice.volume = 0;
        voice.gain = FULL_GAIN;
        voice.playing = record.frames > 0;
        voice.started = PlatTicks();
    }
    UnlockVoices();
    return slot;
}

void StopVoice(int voice) {
    PrepareTables();
    if (voice < 0 || voice >= VOICE_SLOTS) return;
    LockVoices();
    bool live = voices[voice].sample >= 0;
    if (live) ClearVoice(voices[voice]);
    UnlockVoices();
    if (live) Trace("stop %d", voice);
}

void StopAllVoices() {
    for (int i = 0; i < VOICE_SLOTS; i++)
        StopVoice(i);
}

void SetVoiceVolume(int voice, int percent) {
    PrepareTables();
    if (voice < 0 || voice >= VOICE_SLOTS) return;
    // Clamped before the arithmetic, so that no percent can overflow it.
    if (percent > 100) percent = 100;
    if (percent < 0) percent = 0;
    int attenuation = (percent - 100) * 100; // 100 percent: 0, none: -10000
    int gain = GainOf(attenuation);
    LockVoices();
    if (voices[voice].sample >= 0) {
        voices[voice].volume = attenuation;
        voices[voice].gain = gain;
    }
    UnlockVoices();
}

void UpdateVoices() {
    PrepareTables();
    uint32_t now = PlatTicks();
    LockVoices();
    for (VoiceRecord& voice : voices) {
        if (voice.sample < 0) continue;
        if (!deviceOpen && voice.playing && voice.frames > 0) {
            // No device: the voice's place follows the clock.
            uint64_t played = uint64_t(now - voice.started) * uint64_t(mixerRate) / 1000;
            if (voice.loop)
                voice.position = int(played % uint64_t(voice.frames));
            else if (played >= uint64_t(voice.frames))
                voice.playing = false;
            else
                voice.position = int(played);
        }
        if (!voice.playing) ClearVoice(voice);
    }
    UnlockVoices();
}

void LoadSample(const char* name) {
    PrepareTables();
    if (!name) return;
    // The file first, so that a file that cannot be loaded is always reported.
    void* bank = LoadBank(name);
    if (!bank) return;
    NamedSample* entry = nullptr;
    for (NamedSample& candidate : named) {
        if (!candidate.name[0]) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        // A full table makes no entry; no sample is made that nothing could play.
        FreeBank(bank);
        return;
    }
    int sample = CreateSample(static_cast<const uint8_t*>(bank), uint32_t(SizeBank(bank)));
    FreeBank(bank);
    std::strncpy(entry->name, name, SAMPLE_NAME_SIZE - 1);
    entry->name[SAMPLE_NAME_SIZE - 1] = 0;
    entry->sample = sample;
}

int PlaySample(const char* name, int loop) {
    PrepareTables();
    int voice = -1;
    if (name && name[0]) {
        for (const NamedSample& entry : named) {
            if (entry.name[0] && std::strncmp(entry.name, name, SAMPLE_NAME_SIZE - 1) == 0) {
                voice = PlayVoice(entry.sample, loop);
                break;
            }
        }
    }
    Trace("sample %s %d %s", name ? name : "", voice, loop ? "loop" : "once");
    return voice;
}

void StopSample(int voice) {
    StopVoice(voice);
}

void SetSampleVolume(int voice, int percent) {
    SetVoiceVolume(voice, percent);
}

void FreeEnvSamples(Env*) {
    PrepareTables();
    FreeAllSamples();
    for (NamedSample& entry : named) {
        entry.name[0] = 0;
        entry.sample = -1;
    }
}

int VoiceVolume(int voice) {
    if (voice < 0 || voice >= VOICE_SLOTS) return 0;
    LockVoices();
    int volume = voices[voice].sample >= 0 ? voices[voice].volume : 0;
    UnlockVoices();
    return volume;
}

bool VoicePlaying(int voice) {
    if (voice < 0 || voice >= VOICE_SLOTS) return false;
    LockVoices();
    bool playing = voices[voice].sample >= 0 && voices[voice].playing;
    UnlockVoices();
    return playing;
}

int LiveSamples() {
    int n = 0;
    for (const SampleRecord& sample : samples)
        if (sample.data) n++;
    return n;
}

int LiveVoices() {
    PrepareTables();
    LockVoices();
    int n = 0;
    for (const VoiceRecord& voice : voices)
        if (voice.sample >= 0) n++;
    UnlockVoices();
    return n;
}

void MixVoices(int16_t* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::memset(out, 0, size_t(frames) * channels * sizeof(int16_t));
    if (AppHalted() || !tablesReady || channels > MIX_CHUNK_VALUES) return;
    int32_t acc[MIX_CHUNK_VALUES];
    int chunk = MIX_CHUNK_VALUES / channels;
    for (int done = 0; done < frames;) {
        int count = frames - done < chunk ? frames - done : chunk;
        std::memset(acc, 0, size_t(count) * channels * sizeof(int32_t));
        for (VoiceRecord& voice : voices) {
            if (voice.sample < 0 || !voice.playing) continue;
            int filled = 0;
            while (filled < count && voice.playing) {
                int left = voice.frames - voice.position;
                int n = count - filled < left ? count - filled : left;
                if (voice.gain > 0) AddVoice(voice, acc + filled * channels, n, channels);
                voice.position += n;
                filled += n;
                if (voice.position >= voice.frames) {
                    if (voice.loop)
                        voice.position = 0;
                    else
                        voice.playing = false;
                }
            }
        }
        int16_t* dest = out + size_t(done) * channels;
        for (int i = 0; i < count * channels; i++)
            dest[i] = Saturate(acc[i]);
        done += count;
    }
}
