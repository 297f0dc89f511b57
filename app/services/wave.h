// wave.h - RIFF WAVE images: their chunks, their format, and their frames converted to the
// mixer's format (signed 16-bit values, mono or stereo, at the mixer's rate).
//
// Takes integer PCM of 1 to 32 bits and 32- or 64-bit float, also in an extensible format
// block, with 1 to WAVE_MAX_CHANNELS channels, at WAVE_MIN_RATE..WAVE_MAX_RATE frames a second
// and lasting at most WAVE_MAX_SECONDS, in a file of at most WAVE_MAX_BYTES: what real WAVE
// files of a game hold. Anything else is refused before a byte is converted (the file's size
// before it is read, by the loader), so that no file can cost much time or memory. Owns no
// table and allocates nothing: the caller gives the memory for the converted frames, whose size
// PlanWave tells.
// Depends on: nothing but the C library.
#pragma once

#include <cstddef>
#include <cstdint>

// Frame rates that WAVE files really use; others are taken for damage.
constexpr uint32_t WAVE_MIN_RATE = 4000;
constexpr uint32_t WAVE_MAX_RATE = 192000;
// The longest sound converted: five minutes, far beyond any sound of a game.
constexpr uint32_t WAVE_MAX_SECONDS = 300;
// The most channels a sound may have: 7.1 surround, the most a sound made for playing holds.
constexpr int WAVE_MAX_CHANNELS = 8;
// The largest sound file read: 64 MiB, room for five minutes of CD stereo (50.5 MiB).
constexpr long long WAVE_MAX_BYTES = 64LL * 1024 * 1024;

// What ParseWave finds in a RIFF WAVE image.
struct WaveInfo {
    const uint8_t* format; // the "fmt " chunk's body
    uint32_t formatSize;
    const uint8_t* data;   // the "data" chunk's body
    uint32_t dataSize;     // its bytes in the image
    uint32_t declaredSize; // the size its header declares: more when the image is cut short
};

// What became of a WAVE image.
enum WaveStatus {
    WAVE_OK,          // a sample of the whole sound
    WAVE_CUT,         // a sample of the frames there are; the "data" chunk declares more
    WAVE_DAMAGED,     // no sample: no RIFF WAVE with a usable "fmt " and "data" chunk and rate
    WAVE_UNSUPPORTED, // no sample: a compressed or unknown encoding
    WAVE_TOO_LONG,    // no sample: longer than WAVE_MAX_SECONDS
    WAVE_TOO_WIDE,    // no sample: more than WAVE_MAX_CHANNELS channels
    WAVE_REFUSED,     // no sample: all slots in use, or a failure that was reported
};

// How the values of a source frame are stored.
enum WaveEncoding { WAVE_UNSIGNED, WAVE_SIGNED, WAVE_FLOAT };

struct WaveFormat {
    WaveEncoding encoding;
    int bytes;    // per value: 1 to 4 for integers (left-justified), 4 or 8 for floats
    int channels; // interleaved values per frame
    uint32_t rate;
};

// A WAVE image's frames and what they become in the mixer's format.
struct WavePlan {
    const uint8_t* data; // the source frames, inside the image
    WaveFormat source;
    uint64_t inFrames;
    int outChannels; // 2 for stereo on a stereo mixer, else 1
    uint32_t outRate;
    uint64_t outFrames;
    uint64_t outBytes;
};

// The most of a file's start that ReadWaveHead looks at: where its format block is found.
constexpr int WAVE_HEAD_BYTES = 4096;

// Finds the first "fmt " and "data" chunks; 1 on success, 0 when the image is no usable WAV.
int ParseWave(const uint8_t* image, uint32_t size, WaveInfo* info);
// What the first bytes of a WAVE file already tell, before it is read whole: WAVE_TOO_WIDE or
// WAVE_UNSUPPORTED when its format block lies among them and says so; WAVE_OK otherwise (the
// whole file tells the rest).
WaveStatus ReadWaveHead(const uint8_t* head, uint32_t size);
// Reads the image for a mixer of rate frames a second and channels channels: WAVE_OK or
// WAVE_CUT and the plan, or why no sample can be made of it.
WaveStatus PlanWave(const uint8_t* image, uint32_t size, int rate, int channels, WavePlan* plan);
// Writes the plan's converted frames (outBytes bytes) to out.
void ConvertWave(const WavePlan& plan, int16_t* out);
