// sound.cpp - the sound service: samples, voices, the named sample table and the mixer.
//
// Owns three fixed tables: SAMPLE_SLOTS samples (a RIFF WAVE converted once at load by wave.cpp
// to 16 bits at the mixer's rate, mono or stereo, on the heap), VOICE_SLOTS
// voices (a voice points into its sample's data, never copies it) and NAMED_SAMPLES names that the
// game modes play by. The mixer runs in the platform's audio thread (or, headless, in virtual time
// from the frame loop): it sums the live voices with saturation into the device's format. Every
// change of the voice table from the game thread happens under PlatLockAudio. Without a device the
// voices run on the millisecond clock instead, so they start, last and end as they would with
// sound. Nothing here allocates after load: playing, mixing and updating use the tables only.
// Depends on: wave (decoding and conversion), the report (error report, error file, trace,
// halted state), banks and files (LoadOptionalBank), names (CopyName), tables (FirstFree), the
// platform's audio device and clock.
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
constexpr uint64_t MAX_SAMPLE_BYTES = uint64_t(1) << 30;
// Scratch of the mixer: accumulated values of one chunk, on the stack.
constexpr int MIX_CHUNK_VALUES = 2048;
SampleRecord samples[SAMPLE_SLOTS];
VoiceRecord voices[VOICE_SLOTS];
NamedSample named[NAMED_SAMPLES];

bool soundReady = false; // InitSound succeeded (with or without a device)
bool deviceOpen = false; // the platform's audio device runs the mixer
int mixerRate = MIXER_RATE;
int mixerChannels = 1;
bool tablesReady = false;
bool noDeviceWanted = false; // tests: act as if the platform had no audio device
SampleStartFn sampleStartHook = nullptr;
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

// The first free sample slot, or NO_SAMPLE.
int FreeSampleSlot() {
    const SampleRecord* empty = FirstFree(samples, [](const SampleRecord& s) { return !s.data; });
    return empty ? static_cast<int>(empty - samples) : NO_SAMPLE;
}

// Memory for converted frames of that many bytes (at least one value), or null when there is
// none or it would be more than a sample may take.
int16_t* AllocSampleData(uint64_t bytes) {
    if (bytes > MAX_SAMPLE_BYTES) return nullptr;
    return static_cast<int16_t*>(std::malloc(bytes > 0 ? size_t(bytes) : sizeof(int16_t)));
}

// What the line about a sound file that cannot be used says of it, or null when it plays whole
// (or its failure was reported).
const char* WaveProblemText(WaveStatus status) {
    switch (status) {
    case WAVE_CUT:
        return "is damaged: it is cut short and plays only the part that is there.";
    case WAVE_DAMAGED:
        return "is damaged and will not play.";
    case WAVE_UNSUPPORTED:
        return "is in a compressed or unknown format and will not play.";
    case WAVE_TOO_LONG:
        static_assert(WAVE_MAX_SECONDS == 5 * 60, "the line below names the limit");
        return "is longer than five minutes and will not play.";
    case WAVE_TOO_WIDE:
        static_assert(WAVE_MAX_CHANNELS == 8, "the line below names the limit");
        return "has more than eight channels and will not play.";
    case WAVE_OK:
    case WAVE_REFUSED:
        break;
    }
    return nullptr;
}

// The same for a sound file that could not be loaded, or null when it was (or its failure was
// reported).
const char* FileProblemText(FileProblem problem) {
    switch (problem) {
    case FILE_CANNOT_OPEN:
        return "is missing or cannot be opened and will not play.";
    case FILE_NOT_REGULAR:
        return "is not a regular file and will not play.";
    case FILE_EMPTY:
        return "is empty and will not play.";
    case FILE_TOO_LARGE:
        static_assert(WAVE_MAX_BYTES == 64LL << 20, "the line below names the limit");
        return "is larger than 64 MiB and will not play.";
    case FILE_CANNOT_READ:
    case FILE_CANNOT_CLOSE:
        return "cannot be read and will not play.";
    case FILE_LOADED:
    case FILE_NO_BANK:
        break;
    }
    return nullptr;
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

bool SoundDeviceOpen() {
    return deviceOpen;
}

void SetSampleStartHook(SampleStartFn fn) {
    sampleStartHook = fn;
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

// A sample is made in steps: a free slot, the plan of the conversion, the memory for the
// converted frames, the conversion, the record.
int CreateSample(const uint8_t* image, uint32_t size, WaveStatus* status) {
    PrepareTables();
    WaveStatus ignored;
    if (!status) status = &ignored;
    *status = WAVE_REFUSED;
    const int slot = FreeSampleSlot();
    if (slot == NO_SAMPLE) return NO_SAMPLE;
    WavePlan plan;
    const WaveStatus planned = PlanWave(image, size, mixerRate, mixerChannels, &plan);
    if (planned != WAVE_OK && planned != WAVE_CUT) {
        *status = planned;
        return NO_SAMPLE;
    }
    int16_t* data = AllocSampleData(plan.outBytes);
    if (!data) {
        SoundError("CreateSoundBuffer Failed");
        return NO_SAMPLE;
    }
    ConvertWave(plan, data);
    samples[slot] = SampleRecord{data, int(plan.outFrames), plan.outChannels};
    *status = planned;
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

// The file first, so that a file that cannot be used is named even when the table is full. A
// sound that cannot be made is skipped and the game plays on; one line on stderr says why. A
// failure of a lower service meanwhile (the bank table, memory) is reported with the file.
void LoadSample(const char* name) {
    PrepareTables();
    if (!name) return;
    char path[PATH_SIZE];
    CopyName(path, FullPath(name)[0] ? FullPath(name) : name);
    SetErrorFile(path);
    // What the file's first bytes tell (too many channels, a compressed format) skips it before
    // it is read whole; so does a size too large for any sound.
    uint8_t head[WAVE_HEAD_BYTES];
    const int headSize = ReadFileHead(name, head, WAVE_HEAD_BYTES);
    const WaveStatus early = headSize > 0 ? ReadWaveHead(head, uint32_t(headSize)) : WAVE_OK;
    FileProblem problem = FILE_LOADED;
    void* bank = early == WAVE_OK ? LoadOptionalBank(name, WAVE_MAX_BYTES, &problem) : nullptr;
    const bool loaded = bank != nullptr || early != WAVE_OK;
    NamedSample* entry = FirstFree(named, [](const NamedSample& e) { return !e.name[0]; });
    int sample = NO_SAMPLE;
    WaveStatus status = early != WAVE_OK ? early : WAVE_REFUSED;
    // A full table makes no entry; no sample is made that nothing could play.
    if (bank && entry)
        sample = CreateSample(static_cast<const uint8_t*>(bank), uint32_t(SizeBank(bank)), &status);
    if (bank) FreeBank(bank);
    ClearErrorFile();
    const char* why = loaded ? WaveProblemText(status) : FileProblemText(problem);
    if (why) std::fprintf(stderr, "Sound file '%s' %s\n", path, why);
    if (!loaded || !entry) return;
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
    if (voice != NO_VOICE && sampleStartHook) sampleStartHook(name, voice);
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
    if (sampleStartHook) sampleStartHook(nullptr, NO_VOICE);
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
