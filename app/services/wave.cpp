// wave.cpp - RIFF WAVE images: finding their chunks, reading their format block, checking
// their rate and length, and converting their frames to the mixer's format.
//
// Owns no table and allocates nothing. The conversion reads every value through its encoding
// (unsigned 8-bit, left-justified signed integers, floats), mixes channel counts other than the
// mixer's down to their mean, and changes the rate by linear interpolation; each source frame
// is read and mixed down at most once, whatever the rates. The mixer's own format on a
// little-endian machine is copied as it is.
// Depends on: nothing but the C library.
#include "app/services/wave.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int WAVE_FORMAT_PCM = 1;
constexpr int WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr int WAVE_FORMAT_EXTENSIBLE = 0xFFFE;
// The shortest format block: tag, channels, rate, byte rate and block align.
constexpr uint32_t MIN_FORMAT_SIZE = 14;
// An extensible format block: its extension size at 16 and its subformat GUID at 24, whose
// first two bytes are the format tag and whose other 14 name the usual family of tags.
constexpr uint32_t EXTENSIBLE_FORMAT_SIZE = 40;
constexpr int EXTENSION_SIZE = 22;
constexpr uint8_t SUBFORMAT_TAIL[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

uint64_t ReadU64(const uint8_t* p) {
    return uint64_t(ReadU32(p)) | uint64_t(ReadU32(p + 4)) << 32;
}

// Reads the format block: WAVE_OK and the source format, or why the sound cannot be made.
// An extensible format is read as the tag of its subformat; integer values wider than 16 bits
// keep their top 16, and 8 bits and below are unsigned, as WAV stores them. A rate outside
// WAVE_MIN_RATE..WAVE_MAX_RATE is damage; more than WAVE_MAX_CHANNELS channels too many.
WaveStatus ReadFormat(const WaveInfo& wave, WaveFormat* format) {
    const uint8_t* block = wave.format;
    int tag = ReadU16(block);
    int channels = ReadU16(block + 2);
    uint32_t rate = ReadU32(block + 4);
    int blockAlign = ReadU16(block + 12);
    if (channels == 0 || rate < WAVE_MIN_RATE || rate > WAVE_MAX_RATE) return WAVE_DAMAGED;
    if (channels > WAVE_MAX_CHANNELS) return WAVE_TOO_WIDE;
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
        format->encoding = WAVE_FLOAT;
    else
        format->encoding = format->bytes == 1 ? WAVE_UNSIGNED : WAVE_SIGNED;
    return WAVE_OK;
}

// One source value as signed 16 bits; floats are scaled from -1..1 and clipped.
int32_t SourceValue(const uint8_t* value, const WaveFormat& format) {
    if (format.encoding == WAVE_UNSIGNED) return (int32_t(value[0]) - 128) * 256;
    if (format.encoding == WAVE_SIGNED) return int16_t(ReadU16(value + format.bytes - 2));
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
void SourceFrame(const uint8_t* frame, const WaveFormat& format, int outChannels, int32_t* out) {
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

// The frames at the mixer's rate as they are (the rates match).
void ConvertFrames(const WavePlan& plan, int16_t* out) {
    const uint64_t frameBytes = uint64_t(plan.source.channels) * plan.source.bytes;
    const int channels = plan.outChannels;
    int32_t a[2];
    for (uint64_t i = 0; i < plan.outFrames; i++) {
        SourceFrame(plan.data + i * frameBytes, plan.source, channels, a);
        for (int c = 0; c < channels; c++)
            out[i * channels + c] = int16_t(a[c]);
    }
}

// The frames at another rate: linear interpolation between source frames n and n + 1 at
// n + frac / outRate, which always lies between their two values. The two frames in hand are
// kept from one output frame to the next, so that every source frame is mixed down once at
// most, however many output frames fall between it and the next.
void ResampleFrames(const WavePlan& plan, int16_t* out) {
    const uint64_t frameBytes = uint64_t(plan.source.channels) * plan.source.bytes;
    const uint64_t inRate = plan.source.rate, outRate = plan.outRate;
    const int channels = plan.outChannels;
    const uint64_t last = plan.inFrames > 0 ? plan.inFrames - 1 : 0;
    int32_t a[2], b[2];
    uint64_t held = 0; // the source frame in a; b holds the one after it (or it again, at the end)
    bool holding = false;
    for (uint64_t i = 0; i < plan.outFrames; i++) {
        uint64_t where = i * inRate;
        uint64_t n = where / outRate;
        int64_t frac = int64_t(where % outRate);
        if (!holding || n != held) {
            if (holding && n == held + 1 && held < last)
                std::memcpy(a, b, sizeof a);
            else
                SourceFrame(plan.data + n * frameBytes, plan.source, channels, a);
            const uint64_t next = n < last ? n + 1 : n;
            SourceFrame(plan.data + next * frameBytes, plan.source, channels, b);
            held = n;
            holding = true;
        }
        for (int c = 0; c < channels; c++)
            out[i * channels + c] =
                int16_t(a[c] + (int64_t(b[c] - a[c]) * frac) / int64_t(outRate));
    }
}

} // namespace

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
            if (chunkSize < MIN_FORMAT_SIZE) return 0;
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

WaveStatus ReadWaveHead(const uint8_t* head, uint32_t size) {
    // The "data" chunk may run past the head as past a file cut short; the format block must
    // lie in it whole.
    WaveInfo wave;
    WaveFormat format;
    if (!ParseWave(head, size, &wave)) return WAVE_OK;
    const WaveStatus status = ReadFormat(wave, &format);
    return status == WAVE_TOO_WIDE || status == WAVE_UNSUPPORTED ? status : WAVE_OK;
}

// Stereo stays stereo when the mixer plays two channels; every other channel count is mixed
// down to mono. The converted length follows from the rates; a sound of some frames is never
// converted to none.
WaveStatus PlanWave(const uint8_t* image, uint32_t size, int rate, int channels, WavePlan* plan) {
    WaveInfo wave;
    if (!ParseWave(image, size, &wave)) return WAVE_DAMAGED;
    WavePlan made{};
    WaveStatus readable = ReadFormat(wave, &made.source);
    if (readable != WAVE_OK) return readable;
    made.data = wave.data;
    made.inFrames = wave.dataSize / (uint64_t(made.source.channels) * made.source.bytes);
    const bool cut = wave.dataSize < wave.declaredSize;
    // Cut before its first whole frame: nothing to play.
    if (cut && made.inFrames == 0) return WAVE_DAMAGED;
    if (made.inFrames > uint64_t(WAVE_MAX_SECONDS) * made.source.rate) return WAVE_TOO_LONG;
    made.outChannels = made.source.channels == 2 && channels >= 2 ? 2 : 1;
    made.outRate = uint32_t(rate > 0 ? rate : 1);
    made.outFrames = made.inFrames * made.outRate / made.source.rate;
    if (made.inFrames > 0 && made.outFrames == 0) made.outFrames = 1;
    made.outBytes = made.outFrames * uint64_t(made.outChannels) * sizeof(int16_t);
    *plan = made;
    return cut ? WAVE_CUT : WAVE_OK;
}

void ConvertWave(const WavePlan& plan, int16_t* out) {
    const WaveFormat& source = plan.source;
    // The mixer's own format (every file of the data tree): the frames are copied as they are.
    if (std::endian::native == std::endian::little && source.encoding == WAVE_SIGNED &&
        source.bytes == 2 && source.channels == plan.outChannels && source.rate == plan.outRate) {
        std::memcpy(out, plan.data, size_t(plan.outBytes));
        return;
    }
    if (source.rate == plan.outRate)
        ConvertFrames(plan, out);
    else
        ResampleFrames(plan, out);
}
