// sound.cpp - the sound service: samples, voices, the named sample table and the mixer.
//
// Owns three fixed tables: SAMPLE_SLOTS samples (any integer or float PCM of a RIFF WAVE
// converted once at load to 16 bits at the mixer's rate, mono or stereo, on the heap), VOICE_SLOTS
// voices (a voice points into its sample's data, never copies it) and NAMED_SAMPLES names that the
// game modes play by. The mixer runs in the platform's audio thread (or, headless, in virtual time
// from the frame loop): it sums the live voices with saturation into the device's format. Every
// change of the voice table from the game thread happens under PlatLockAudio. Without a device the
// voices run on the millisecond clock instead, so they start, last and end as they would with
// sound. Nothing here allocates after load: playing, mixing and updating use the tables only.
// Depends on: the report (error report, trace, halted state), banks and files (LoadBank), names
// (CopyName), tables (FirstFree), the platform's audio device and clock.
#include "app/services/sound.h"

#include <bit>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/names.h"
#include "core/report.h"
#include "core/tables.h"

namespace {

// A converted sample: frames of `channels` interleaved signed 16-bit values at the mixer rate.
struct SampleRecord {
    int16_t* data; // null when the slot is free
    int frames;
    int channels;
};

struct VoiceRecord {
    int sample; // NO_SAMPLE when the slot is free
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
constexpr int WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr int WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// An extensible format block: its extension size at 16 and its subformat GUID at 24, whose
// first two bytes are the format tag and whose other 14 name the usual family of tags.
constexpr uint32_t EXTENSIBLE_FORMAT_SIZE = 40;
constexpr int EXTENSION_SIZE = 22;
constexpr uint8_t SUBFORMAT_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// How the values of a source frame are stored.
enum Encoding { ENCODING_UNSIGNED, ENCODING_SIGNED, ENCODING_FLOAT };

struct SourceFormat {
    Encoding encoding;
    int bytes;    // per value: 1 to 4 for integers (left-justified), 4 or 8 for floats
    int channels; // interleaved values per frame
    uint32_t rate;
};

SampleRecord samples[SAMPLE_SLOTS];
VoiceRecord voices[VOICE_SLOTS];
NamedSample named[NAMED_SAMPLES];

bool soundReady = false; // InitSound succeeded (with or without a device)
bool deviceOpen = false; // the platform's audio device runs the mixer
int mixerRate = MIXER_RATE;
int mixerChannels = 1;
bool tablesReady = false;
bool noDeviceWanted = false; // tests: act as if the platform had no audio device
// Read by the audio thread at each mix; a change takes effect from the next buffer.
std::atomic<int> masterLevel{MASTER_VOLUME_STEPS};
std::atomic<bool> muted{false};
std::atomic<bool> held{false};

void ClearVoice(VoiceRecord& voice) {
    voice = VoiceRecord{};
    voice.sample = NO_SAMPLE;
}

// Voice slots start free (NO_SAMPLE); done once, before the first use of the tables.
void PrepareTables() {
    if (tablesReady) return;
    for (VoiceRecord& voice : voices)
        ClearVoice(voice);
    for (NamedSample& entry : named)
        entry.sample = NO_SAMPLE;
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

uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32;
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

// Reads the format block: WAVE_OK and the source format, or why the sound cannot be made.
// An extensible format is read as the tag of its subformat; integer values wider than 16 bits
// keep their top 16, and 8 bits and below are unsigned, as WAV stores them.
WaveStatus ReadFormat(const WaveInfo& wave, SourceFormat* format) {
    const uint8_t* block = wave.format;
    int tag = ReadU16(block);
    int channels = ReadU16(block + 2);
    uint32_t rate = ReadU32(block + 4);
    int blockAlign = ReadU16(block + 12);
    if (channels == 0 || rate == 0) return WAVE_DAMAGED;
    int bits = wave.formatSize >= 16 ? ReadU16(block + 14) : blockAlign * 8 / channels;
    if (tag == WAVE_FORMAT_EXTENSIBLE) {
        if (wave.formatSize < EXTENSIBLE_FORMAT_SIZE || ReadU16(block + 16) < EXTENSION_SIZE)
            return WAVE_DAMAGED;
        if (std::memcmp(block + 26, SUBFORMAT_TAIL, sizeof SUBFORMAT_TAIL) != 0)
            return WAVE_UNSUPPORTED;
        tag = ReadU16(block + 24);
    }
    // Compressed encodings (ADPCM, MP3, ...) and unknown ones are not converted.
    if (tag != WAVE_FORMAT_PCM && tag != WAVE_FORMAT_IEEE_FLOAT) return WAVE_UNSUPPORTED;
    if (bits == 0) return WAVE_DAMAGED;
    if (tag == WAVE_FORMAT_PCM ? bits > 32 : bits != 32 && bits != 64) return WAVE_UNSUPPORTED;
    format->bytes = (bits + 7) / 8;
    format->channels = channels;
    format->rate = rate;
    if (tag == WAVE_FORMAT_IEEE_FLOAT)
        format->encoding = ENCODING_FLOAT;
    else
        format->encoding = format->bytes == 1 ? ENCODING_UNSIGNED : ENCODING_SIGNED;
    return WAVE_OK;
}

// One source value as signed 16 bits; floats are scaled from -1..1 and clipped.
int32_t SourceValue(const uint8_t* value, const SourceFormat& format) {
    if (format.encoding == ENCODING_UNSIGNED) return (int32_t(value[0]) - 128) * 256;
    if (format.encoding == ENCODING_SIGNED) return int16_t(ReadU16(value + format.bytes - 2));
    double v = format.bytes == 4 ? double(std::bit_cast<float>(ReadU32(value)))
                                 : std::bit_cast<double>(ReadU64(value));
    if (!(v == v)) return 0; // NaN
    v *= 32768.0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return int32_t(std::lround(v));
}

// One source frame as `outChannels` values: the channels as they are when the counts match,
// else the mean of all channels on each output channel.
void SourceFrame(const uint8_t* frame, const SourceFormat& format, int outChannels, int32_t* out) {
    if (format.channels == outChannels) {
        for (int c = 0; c < outChannels; c++)
            out[c] = SourceValue(frame + c * format.bytes, format);
        return;
    }
    int64_t sum = 0;
    for (int c = 0; c < format.channels; c++)
        sum += SourceValue(frame + c * format.bytes, format);
    int32_t mean = int32_t(sum / format.channels);
    for (int c = 0; c < outChannels; c++)
        out[c] = mean;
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
        bool data = !haveData && std::memcmp(chunk, "data", 4) == 0;
        // Only the sound data may run past the end: a file cut short keeps the bytes it has.
        if (chunkSize > end - body && !data) return 0;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 14) return 0;
            found.format = image + body;
            found.formatSize = chunkSize;
            haveFormat = true;
        } else if (data) {
            found.data = image + body;
            found.declaredSize = chunkSize;
            found.dataSize = uint32_t(chunkSize < size - body ? chunkSize : size - body);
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

int CreateSample(const uint8_t* image, uint32_t size, WaveStatus* status) {
    PrepareTables();
    WaveStatus ignored;
    if (!status) status = &ignored;
    *status = WAVE_REFUSED;
    const SampleRecord* empty = FirstFree(samples, [](const SampleRecord& s) { return !s.data; });
    if (!empty) return NO_SAMPLE;
    const int slot = static_cast<int>(empty - samples);

    WaveInfo wave;
    SourceFormat format;
    if (!ParseWave(image, size, &wave)) {
        *status = WAVE_DAMAGED;
        return NO_SAMPLE;
    }
    WaveStatus readable = ReadFormat(wave, &format);
    if (readable != WAVE_OK) {
        *status = readable;
        return NO_SAMPLE;
    }

    // Converted to the mixer's rate; stereo stays stereo when the mixer plays two channels,
    // every other channel count is mixed down to mono.
    int frameBytes = format.channels * format.bytes;
    uint64_t inFrames = wave.dataSize / uint32_t(frameBytes);
    bool cut = wave.dataSize < wave.declaredSize;
    if (cut && inFrames == 0) {
        *status = WAVE_DAMAGED; // cut before its first whole frame: nothing to play
        return NO_SAMPLE;
    }
    int outChannels = format.channels == 2 && mixerChannels >= 2 ? 2 : 1;
    uint64_t inRate = format.rate;
    uint64_t outRate = uint64_t(mixerRate);
    uint64_t outFrames = inFrames * outRate / inRate;
    if (inFrames > 0 && outFrames == 0) outFrames = 1;
    size_t bytes = size_t(outFrames) * outChannels * sizeof(int16_t);
    int16_t* data = nullptr;
    if (bytes <= MAX_SAMPLE_BYTES)
        data = static_cast<int16_t*>(std::malloc(bytes > 0 ? bytes : sizeof(int16_t)));
    if (!data) {
        SoundError("CreateSoundBuffer Failed");
        return NO_SAMPLE;
    }

    SampleRecord& sample = samples[slot];
    sample.data = data;
    sample.frames = int(outFrames);
    sample.channels = outChannels;
    *status = cut ? WAVE_CUT : WAVE_OK;

    // The mixer's own format (every file of the data tree): the frames are copied as they are.
    if (std::endian::native == std::endian::little && format.encoding == ENCODING_SIGNED &&
        format.bytes == 2 && format.channels == outChannels && inRate == outRate) {
        std::memcpy(data, wave.data, bytes);
        return slot;
    }

    int32_t a[2];
    if (inRate == outRate) {
        for (uint64_t i = 0; i < outFrames; i++) {
            SourceFrame(wave.data + i * frameBytes, format, outChannels, a);
            for (int c = 0; c < outChannels; c++)
                data[i * outChannels + c] = int16_t(a[c]);
        }
        return slot;
    }
    int32_t b[2];
    for (uint64_t i = 0; i < outFrames; i++) {
        // Linear interpolation between source frames n and n + 1 at n + frac / outRate.
        uint64_t where = i * inRate;
        uint64_t n = where / outRate;
        int64_t frac = int64_t(where % outRate);
        uint64_t next = n + 1 < inFrames ? n + 1 : n;
        SourceFrame(wave.data + n * frameBytes, format, outChannels, a);
        SourceFrame(wave.data + next * frameBytes, format, outChannels, b);
        for (int c = 0; c < outChannels; c++) {
            int64_t value = a[c] + (int64_t(b[c] - a[c]) * frac) / int64_t(outRate);
            data[i * outChannels + c] = Saturate(int32_t(value));
        }
    }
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
    if (sample < 0 || sample >= SAMPLE_SLOTS || !samples[sample].data) return NO_VOICE;
    if (AppHalted()) return NO_VOICE;
    const SampleRecord& record = samples[sample];
    LockVoices();
    VoiceRecord* empty = FirstFree(voices, [](const VoiceRecord& v) { return v.sample < 0; });
    const int slot = empty ? static_cast<int>(empty - voices) : NO_VOICE;
    if (empty) {
        VoiceRecord& voice = *empty;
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
    NamedSample* entry = FirstFree(named, [](const NamedSample& e) { return !e.name[0]; });
    if (!entry) {
        // A full table makes no entry; no sample is made that nothing could play.
        FreeBank(bank);
        return;
    }
    WaveStatus status;
    int sample = CreateSample(static_cast<const uint8_t*>(bank), uint32_t(SizeBank(bank)), &status);
    FreeBank(bank);
    // A sound that cannot be made is skipped and the game plays on; one line says why.
    if (status == WAVE_CUT)
        std::fprintf(stderr,
                     "Sound file '%s' is damaged: it is cut short and plays only the part "
                     "that is there.\n",
                     FullPath(name));
    else if (status == WAVE_DAMAGED)
        std::fprintf(stderr, "Sound file '%s' is damaged and will not play.\n", FullPath(name));
    else if (status == WAVE_UNSUPPORTED)
        std::fprintf(stderr,
                     "Sound file '%s' is in a compressed or unknown format and will not play.\n",
                     FullPath(name));
    CopyName(entry->name, name);
    entry->sample = sample;
}

int PlaySample(const char* name, int loop) {
    PrepareTables();
    int voice = NO_VOICE;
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
        entry.sample = NO_SAMPLE;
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

void SetMasterVolume(int level) {
    masterLevel = level < 0 ? 0 : level > MASTER_VOLUME_STEPS ? MASTER_VOLUME_STEPS : level;
}

int MasterVolume() {
    return masterLevel;
}

void SetSoundMuted(bool mute) {
    muted = mute;
}

bool SoundMuted() {
    return muted;
}

void HoldSound(bool hold) {
    held = hold;
}

void MixVoices(int16_t* out, int frames, int channels) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::memset(out, 0, size_t(frames) * channels * sizeof(int16_t));
    if (AppHalted() || !tablesReady || channels > MIX_CHUNK_VALUES || held) return;
    // Muted, the voices play on unheard.
    const int level = muted ? 0 : masterLevel.load();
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
        if (level == MASTER_VOLUME_STEPS) {
            for (int i = 0; i < count * channels; i++)
                dest[i] = Saturate(acc[i]);
        } else {
            for (int i = 0; i < count * channels; i++)
                dest[i] = Saturate(acc[i] * level / MASTER_VOLUME_STEPS);
        }
        done += count;
    }
}
