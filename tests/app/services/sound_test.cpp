// Tests of the sound service: WAV parsing, conversion at load, voices, the named sample table,
// the mixer's output and the run without a device. The mixer is checked by what MixVoices
// writes; the headless platform is the audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "app/program/app.h"
#include "backends/headless/headless.h"
#include "platform/platform.h"
#include "app/services/sound.h"
#include "core/banks.h"
#include "core/files.h"
#include "core/report.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Chunk {
    const char* id;
    Bytes body;
    int64_t declared = -1; // the size written into the header; -1: the body's size
};

// A RIFF WAVE image of the chunks (odd bodies padded); riffSize -1 gives the true size.
Bytes Riff(const std::vector<Chunk>& chunks, int64_t riffSize = -1, const char* form = "WAVE") {
    Bytes body(form, form + 4);
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id, c.id + 4);
        Put32(body, uint32_t(c.declared >= 0 ? c.declared : int64_t(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() & 1) body.push_back(0);
    }
    Bytes image{'R', 'I', 'F', 'F'};
    Put32(image, uint32_t(riffSize >= 0 ? riffSize : int64_t(body.size())));
    image.insert(image.end(), body.begin(), body.end());
    return image;
}

Bytes Fmt(int tag, int channels, int rate, int bits) {
    Bytes b;
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    return b;
}

// An extensible format block: the usual 16 bytes, the extension size 22, the valid bits, the
// channel mask and the subformat GUID of the tag (guidTail replaces its last 14 bytes).
Bytes FmtExtensible(int subTag, int channels, int rate, int bits, const Bytes& guidTail = {}) {
    Bytes b = Fmt(0xFFFE, channels, rate, bits);
    Put16(b, 22);
    Put16(b, bits);
    Put32(b, 0);
    Put16(b, subTag);
    Bytes tail = guidTail.empty() ? Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}
                                  : guidTail;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// Little-endian bytes of each value, `width` bytes apiece.
Bytes Le(const std::vector<uint64_t>& values, int width) {
    Bytes b;
    for (uint64_t v : values)
        for (int i = 0; i < width; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

uint64_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

uint64_t DoubleBits(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

Bytes Pcm16(const std::vector<int16_t>& values) {
    Bytes b;
    for (int16_t v : values)
        Put16(b, uint16_t(v));
    return b;
}

Bytes Wav16(const std::vector<int16_t>& values, int rate = 22050, int channels = 1) {
    return Riff({{"fmt ", Fmt(1, channels, rate, 16)}, {"data", Pcm16(values)}});
}

int Create(const Bytes& image) {
    return CreateSample(image.data(), uint32_t(image.size()));
}

std::vector<int16_t> Mix(int frames, int channels = 1) {
    std::vector<int16_t> out(size_t(frames) * channels, 12345);
    MixVoices(out.data(), frames, channels);
    return out;
}

std::vector<int16_t> Constant(int frames, int16_t value) {
    return std::vector<int16_t>(size_t(frames), value);
}

std::string TempDir() {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/tmp/sound_test_XXXXXX";
        const char* made = mkdtemp(pattern);
        dir = made ? made : "/tmp";
        mkdir((dir + "/audio").c_str(), 0755);
    }
    return dir;
}

// Writes a sound file below the temporary base directory's "audio/".
void WriteSound(const char* name, const Bytes& image) {
    std::string path = TempDir() + "/audio/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty image has no data to point at, and fwrite may not be handed a null pointer.
    if (!image.empty()) std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
}

Bytes ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(uint8_t(c));
    std::fclose(f);
    return bytes;
}

// Runs sox (without dither, so that the values stay exact) on arguments relative to the
// temporary "audio/" directory.
bool Sox(const std::string& args) {
    std::string command = "cd '" + TempDir() + "/audio' && sox -D " + args + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

class Sound : public ::testing::Test {
  protected:
    void SetUp() override {
        HeadlessReset();
        ResetAppState();
        systemTickCount = 0;
        SetNoSoundDevice(false);
        QuitSound();
        FreeEnvSamples(nullptr);
        ASSERT_EQ(InitSound(), 1);
        SetBaseDir((TempDir() + "/").c_str());
        SetPathPrefix("audio/");
    }
    void TearDown() override {
        FreeEnvSamples(nullptr);
        QuitSound();
        SetNoSoundDevice(false);
        FreeAllBanks();
        SetPathPrefix(nullptr);
        ResetAppState();
        HeadlessReset();
    }
};

TEST_F(Sound, ThreePlaysOfOneSampleSoundTogether) {
    WriteSound("zap", Wav16(Constant(1000, 1000)));
    LoadSample("zap");
    ASSERT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(PlaySample("zap", 0), 0);
    EXPECT_EQ(PlaySample("zap", 0), 1);
    EXPECT_EQ(PlaySample("zap", 1), 2);
    for (int v = 0; v < 3; v++)
        EXPECT_TRUE(VoicePlaying(v)) << v;
    std::vector<int16_t> out = Mix(100);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(out[i], 3000) << i;
    EXPECT_TRUE(HeadlessTraced("0 sample zap 0 once"));
    EXPECT_TRUE(HeadlessTraced("0 sample zap 2 loop"));
}

TEST_F(Sound, OnceVoiceIsReleasedByTheFirstUpdateAfterItEndsAndItsSlotReused) {
    int once = Create(Wav16(Constant(100, 500)));
    int looped = Create(Wav16(Constant(30, 100)));
    ASSERT_EQ(once, 0);
    ASSERT_EQ(looped, 1);
    ASSERT_EQ(PlayVoice(once, 0), 0);
    ASSERT_EQ(PlayVoice(looped, 1), 1);

    Mix(99);
    UpdateVoices();
    EXPECT_TRUE(VoicePlaying(0));
    std::vector<int16_t> out = Mix(10);
    EXPECT_EQ(out[0], 600); // the last frame of the once-only voice and the loop
    EXPECT_EQ(out[1], 100); // the loop alone, still sounding
    EXPECT_FALSE(VoicePlaying(0));
    EXPECT_TRUE(VoicePlaying(1));
    // Ended but not yet released: the slot stays taken until the next update.
    EXPECT_EQ(PlayVoice(looped, 0), 2);
    StopVoice(2);
    UpdateVoices();
    EXPECT_EQ(PlayVoice(once, 0), 0);
    EXPECT_TRUE(VoicePlaying(1)); // a loop lives until it is stopped
    StopSample(1);
    EXPECT_FALSE(VoicePlaying(1));
    EXPECT_TRUE(HeadlessTraced("0 stop 1"));
}

TEST_F(Sound, VolumeIsAttenuationInHundredthsOfADecibel) {
    struct Case {
        int percent;
        int volume;
        int16_t mixed; // a full-scale 10000 through that attenuation
    };
    const Case cases[] = {
        {100, 0, 10000},
        {94, -600, 5012},
        {50, -5000, 32},
        {0, -10000, 0},
        {150, 0, 10000},
        {-20, -10000, 0},
        // Far outside 0..100: clamped like any other, with no overflow on the way.
        {INT_MAX, 0, 10000},
        {INT_MAX - 50, 0, 10000},
        {21474937, 0, 10000},
        {INT_MIN, -10000, 0},
        {-21474000, -10000, 0},
    };
    int sample = Create(Wav16(Constant(50, 10000)));
    ASSERT_GE(sample, 0);
    for (const Case& c : cases) {
        int voice = PlayVoice(sample, 1);
        ASSERT_EQ(voice, 0);
        SetSampleVolume(voice, c.percent);
        EXPECT_EQ(VoiceVolume(voice), c.volume) << c.percent;
        std::vector<int16_t> out = Mix(10);
        EXPECT_NEAR(out[5], c.mixed, 1) << c.percent;
        StopVoice(voice);
    }
}

TEST_F(Sound, SilentVoiceStillRunsItsCourse) {
    int sample = Create(Wav16(Constant(40, 10000)));
    int voice = PlayVoice(sample, 0);
    SetVoiceVolume(voice, 0);
    EXPECT_EQ(Mix(20)[0], 0);
    EXPECT_TRUE(VoicePlaying(voice));
    Mix(20);
    EXPECT_FALSE(VoicePlaying(voice));
}

TEST_F(Sound, UnknownNamePlaysNothing) {
    WriteSound("klick1", Wav16(Constant(100, 1000)));
    LoadSample("klick1");
    EXPECT_EQ(PlaySample("klick", 0), -1);
    EXPECT_EQ(PlaySample("Klick1", 0), -1);
    EXPECT_EQ(PlaySample("klick12", 0), -1);
    EXPECT_EQ(PlaySample(nullptr, 0), -1);
    EXPECT_FALSE(VoicePlaying(0));
    EXPECT_EQ(Mix(10)[0], 0);
    EXPECT_TRUE(HeadlessTraced("0 sample klick -1 once"));
}

TEST_F(Sound, AfterFreeEnvSamplesTheNextLoadsFillFromSlotZero) {
    WriteSound("beat", Wav16(Constant(100, 1000)));
    WriteSound("chip", Wav16(Constant(100, 2000)));
    LoadSample("beat");
    LoadSample("chip");
    int voice = PlaySample("chip", 1);
    ASSERT_EQ(voice, 0);
    FreeEnvSamples(nullptr);
    EXPECT_FALSE(VoicePlaying(voice));
    EXPECT_EQ(Mix(10)[0], 0);
    EXPECT_EQ(PlaySample("beat", 0), -1);

    LoadSample("chip");
    EXPECT_EQ(Create(Wav16(Constant(10, 1))), 1); // the load took slot 0
    EXPECT_EQ(PlaySample("chip", 0), 0);
    EXPECT_EQ(Mix(1)[0], 2000);
}

// A sound file that cannot be loaded is skipped like a damaged one: one line names it, the
// game goes on, no entry and no bank are left. A pipe is not waited on.
TEST_F(Sound, FileThatCannotBeLoadedIsSkippedWithOneLineAndMakesNoEntry) {
    WriteSound("empty", Bytes{});
    mkdir((TempDir() + "/audio/folder").c_str(), 0755);
    mkfifo((TempDir() + "/audio/pipe").c_str(), 0600);
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {
        {"alarm", "is missing or cannot be opened and will not play."},
        {"empty", "is empty and will not play."},
        {"folder", "is not a regular file and will not play."},
        {"pipe", "is not a regular file and will not play."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        LoadSample(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Sound file '" + TempDir() + "/audio/" + c.name + "' " + c.says + "\n");
        EXPECT_FALSE(AppHalted()) << errorMessage;
        EXPECT_EQ(PlaySample(c.name, 0), -1);
    }
    for (int i = 0; i < BANK_SLOTS; i++)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
    WriteSound("beat", Wav16(Constant(10, 1)));
    LoadSample("beat");
    EXPECT_EQ(PlaySample("beat", 0), 0); // the skipped files took no slot
}

// A failure below the sound service while a sound file is read names the file.
TEST_F(Sound, FullBankTableWhileASoundIsReadIsReportedWithTheFile) {
    WriteSound("beat", Wav16(Constant(10, 1)));
    for (int i = 0; i < BANK_SLOTS; i++)
        ASSERT_NE(AllocBank("filler", 1), nullptr);
    LoadSample("beat");
    EXPECT_TRUE(AppHalted());
    EXPECT_EQ(std::string(errorMessage),
              "AllocBank() - Out of alloc table while reading '" + TempDir() + "/audio/beat'");
}

TEST_F(Sound, LoadedBankIsFreedAndNonWavFileMakesAnEntryThatPlaysNothing) {
    WriteSound("crunch1", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'});
    WriteSound("crunch2", Wav16(Constant(10, 700)));
    LoadSample("crunch1");
    LoadSample("crunch2");
    EXPECT_FALSE(AppHalted()) << errorMessage;
    for (int i = 0; i < BANK_SLOTS; i++)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
    EXPECT_EQ(PlaySample("crunch1", 0), -1);
    EXPECT_EQ(PlaySample("crunch2", 0), 0);
}

TEST_F(Sound, DataChunkBeforeFmtAndOddChunksAreAccepted) {
    Bytes data = Pcm16({100, 200, 300});
    Bytes image = Riff({{"LIST", Bytes{1, 2, 3}}, // odd: one pad byte follows
                        {"data", data},
                        {"fmt ", Fmt(1, 1, 22050, 16)},
                        {"data", Pcm16({9, 9})}});
    WaveInfo info{};
    ASSERT_EQ(ParseWave(image.data(), uint32_t(image.size()), &info), 1);
    EXPECT_EQ(info.dataSize, 6u);
    EXPECT_EQ(info.formatSize, 16u);
    int sample = Create(image);
    ASSERT_EQ(sample, 0);
    PlayVoice(sample, 0);
    std::vector<int16_t> out = Mix(4);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 200, 300, 0}));
}

TEST_F(Sound, DamagedAndUnusableImagesGiveMinusOne) {
    Bytes fmt = Fmt(1, 1, 22050, 16);
    Bytes data = Pcm16({1, 2, 3, 4});
    Bytes good = Riff({{"fmt ", fmt}, {"data", data}});
    Bytes noRiff = good;
    noRiff[0] = 'X';
    Bytes shortFmt = fmt;
    shortFmt.resize(12);
    Bytes shortExtension = FmtExtensible(1, 1, 22050, 16);
    shortExtension[16] = 21;
    Bytes otherFamily(14, 0x55);
    struct Case {
        const char* what;
        Bytes image;
        WaveStatus status;
    };
    const std::vector<Case> cases = {
        {"empty", Bytes{}, WAVE_DAMAGED},
        {"only the RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0}, WAVE_DAMAGED},
        {"no RIFF", noRiff, WAVE_DAMAGED},
        {"no WAVE", Riff({{"fmt ", fmt}, {"data", data}}, -1, "AVI "), WAVE_DAMAGED},
        {"short fmt", Riff({{"data", data}, {"fmt ", shortFmt}}), WAVE_DAMAGED},
        {"fmt cut short", Riff({{"fmt ", fmt, 0x7FFFFFF0}}), WAVE_DAMAGED},
        {"LIST past the end", Riff({{"fmt ", fmt}, {"LIST", data, 99}}), WAVE_DAMAGED},
        {"cut before the first frame", Riff({{"fmt ", fmt}, {"data", Bytes{}, 100}}), WAVE_DAMAGED},
        {"fmt after a cut data chunk", Riff({{"data", data, 50}, {"fmt ", fmt}}), WAVE_DAMAGED},
        {"data past the RIFF end", Riff({{"fmt ", fmt}, {"data", data}}, 4 + 8 + 16 + 4),
         WAVE_DAMAGED},
        {"extensible without its extension",
         Riff({{"fmt ", Fmt(0xFFFE, 1, 22050, 16)}, {"data", data}}), WAVE_DAMAGED},
        {"extension size 21", Riff({{"fmt ", shortExtension}, {"data", data}}), WAVE_DAMAGED},
        {"rate 0", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", data}}), WAVE_DAMAGED},
        {"no channels", Riff({{"fmt ", Fmt(1, 0, 22050, 16)}, {"data", data}}), WAVE_DAMAGED},
        {"0 bits", Riff({{"fmt ", Fmt(1, 1, 22050, 0)}, {"data", data}}), WAVE_DAMAGED},
        {"missing data", Riff({{"fmt ", fmt}, {"LIST", data}}), WAVE_DAMAGED},
        {"missing fmt", Riff({{"data", data}}), WAVE_DAMAGED},
        {"MS ADPCM", Riff({{"fmt ", Fmt(2, 1, 22050, 4)}, {"data", data}}), WAVE_UNSUPPORTED},
        {"MP3", Riff({{"fmt ", Fmt(0x55, 1, 22050, 0)}, {"data", data}}), WAVE_UNSUPPORTED},
        {"40-bit PCM", Riff({{"fmt ", Fmt(1, 1, 22050, 40)}, {"data", data}}), WAVE_UNSUPPORTED},
        {"16-bit float", Riff({{"fmt ", Fmt(3, 1, 22050, 16)}, {"data", data}}), WAVE_UNSUPPORTED},
        {"extensible ADPCM", Riff({{"fmt ", FmtExtensible(2, 1, 22050, 4)}, {"data", data}}),
         WAVE_UNSUPPORTED},
        {"extensible of another family",
         Riff({{"fmt ", FmtExtensible(1, 1, 22050, 16, otherFamily)}, {"data", data}}),
         WAVE_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        // An exact-size copy, so that a read past the image lands outside the allocation.
        Bytes copy(c.image);
        WaveStatus status = WAVE_OK;
        EXPECT_EQ(CreateSample(copy.data(), uint32_t(copy.size()), &status), -1) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_FALSE(AppHalted()) << c.what << ": " << errorMessage;
    }
    EXPECT_EQ(ParseWave(nullptr, 100, nullptr), 0);
    EXPECT_EQ(Create(good), 0); // no slot was taken by the failures
}

// A "data" chunk that declares more bytes than the image holds keeps the whole frames there.
TEST_F(Sound, CutDataChunkPlaysTheFramesThatAreThere) {
    Bytes fmt = Fmt(1, 1, 22050, 16);
    Bytes data = Pcm16({100, 200, 300, 400});
    Bytes cut = Riff({{"fmt ", fmt}, {"data", data}}); // cut inside the third frame
    cut.resize(cut.size() - 3);
    struct Case {
        const char* what;
        Bytes image;
        uint32_t declared, kept;
        std::vector<int16_t> mixed;
    };
    const std::vector<Case> cases = {
        {"image cut inside data", cut, 8, 5, {100, 200, 0}},
        {"data size past the end",
         Riff({{"fmt ", fmt}, {"data", data, 0x7FFFFFF0}}),
         0x7FFFFFF0,
         8,
         {100, 200, 300, 400, 0}},
        {"data size near 4 GB",
         Riff({{"fmt ", fmt}, {"data", data, 0xFFFFFFFF}}),
         0xFFFFFFFF,
         8,
         {100, 200, 300, 400, 0}},
        {"RIFF size past the end too",
         Riff({{"fmt ", fmt}, {"data", data, 1000}}, 2000),
         1000,
         8,
         {100, 200, 300, 400, 0}},
    };
    for (const Case& c : cases) {
        Bytes copy(c.image);
        WaveInfo info{};
        ASSERT_EQ(ParseWave(copy.data(), uint32_t(copy.size()), &info), 1) << c.what;
        EXPECT_EQ(info.declaredSize, c.declared) << c.what;
        EXPECT_EQ(info.dataSize, c.kept) << c.what;
        WaveStatus status = WAVE_OK;
        int sample = CreateSample(copy.data(), uint32_t(copy.size()), &status);
        ASSERT_EQ(sample, 0) << c.what;
        EXPECT_EQ(status, WAVE_CUT) << c.what;
        PlayVoice(sample, 0);
        EXPECT_EQ(Mix(int(c.mixed.size())), c.mixed) << c.what;
        FreeSample(sample);
    }
    WaveStatus status = WAVE_CUT;
    EXPECT_EQ(Create(Riff({{"fmt ", fmt}, {"data", data}})), 0);
    EXPECT_EQ(CreateSample(data.data(), 0, &status), -1);
    EXPECT_EQ(status, WAVE_DAMAGED);
}

TEST_F(Sound, MixOfTwoVoicesIsTheClippedSumOfTheirSamples) {
    std::vector<int16_t> a, b;
    for (int i = 0; i < 600; i++) {
        a.push_back(int16_t(-30000 + i * 100));
        b.push_back(int16_t(i % 2 ? 25000 : -25000));
    }
    int sa = Create(Wav16(a));
    int sb = Create(Wav16(b));
    PlayVoice(sa, 0);
    PlayVoice(sb, 0);
    std::vector<int16_t> out = Mix(700); // more than one mixer chunk and past both ends
    for (int i = 0; i < 600; i++) {
        int sum = a[i] + b[i];
        int expected = sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum;
        ASSERT_EQ(out[i], expected) << i;
    }
    for (int i = 600; i < 700; i++)
        ASSERT_EQ(out[i], 0) << i;
}

TEST_F(Sound, LoopingVoiceWrapsWithoutAGap) {
    int sample = Create(Wav16({1, 2, 3}));
    PlayVoice(sample, 1);
    EXPECT_EQ(Mix(8), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(Mix(2), (std::vector<int16_t>{3, 1}));
}

TEST_F(Sound, FormatsAreConvertedAtLoad) {
    // What the 22050 Hz mono mixer plays; the frame after the sample's end is silent.
    struct Case {
        const char* what;
        Bytes image;
        std::vector<int16_t> mixed;
    };
    const std::vector<Case> cases = {
        {"8-bit unsigned",
         Riff({{"fmt ", Fmt(1, 1, 22050, 8)}, {"data", Bytes{0, 128, 255, 64}}}),
         {-32768, 0, 32512, -16384, 0}},
        {"stereo 16-bit",
         Wav16({1000, 3000, -2000, -4000, 32767, 32767}, 22050, 2),
         {2000, -3000, 32767, 0}},
        {"11025 Hz", Wav16({0, 1000, 3000}, 11025), {0, 500, 1000, 2000, 3000, 3000, 0}},
        {"44100 Hz", Wav16({0, 10, 20, 30, 40, 50}, 44100), {0, 20, 40, 0}},
        {"stereo 8-bit at 11025 Hz",
         Riff({{"fmt ", Fmt(1, 2, 11025, 8)}, {"data", Bytes{128, 128, 192, 192}}}),
         {0, 8192, 16384, 16384, 0}},
        {"empty data", Wav16({}), {0}},
        {"odd byte after the last frame",
         Riff({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", Bytes{5, 0, 7}}}),
         {5, 0}},
        // Wider integers keep their top 16 bits; 12 bits stand left-justified in two bytes.
        {"24-bit",
         Riff({{"fmt ", Fmt(1, 1, 22050, 24)}, {"data", Le({0x123456, 0xFEDCBA, 0x7FFFFF}, 3)}}),
         {0x1234, -0x0124, 32767, 0}},
        {"32-bit",
         Riff({{"fmt ", Fmt(1, 1, 22050, 32)}, {"data", Le({0x12345678, 0x80000000}, 4)}}),
         {0x1234, -32768, 0}},
        {"12-bit",
         Riff({{"fmt ", Fmt(1, 1, 22050, 12)}, {"data", Le({0x7FF0, 0x8010}, 2)}}),
         {0x7FF0, -0x7FF0, 0}},
        // Floats are scaled from -1..1 and clipped; not-a-number is silence.
        {"32-bit float",
         Riff({{"fmt ", Fmt(3, 1, 22050, 32)},
               {"data", Le({FloatBits(0.5f), FloatBits(-1.0f), FloatBits(1.5f), FloatBits(-3.0f),
                            FloatBits(NAN), FloatBits(1.0f / 32768)},
                           4)}}),
         {16384, -32768, 32767, -32768, 0, 1, 0}},
        {"64-bit float",
         Riff({{"fmt ", Fmt(3, 1, 22050, 64)},
               {"data", Le({DoubleBits(-0.25), DoubleBits(0.999), DoubleBits(INFINITY)}, 8)}}),
         {-8192, 32735, 32767, 0}},
        {"extensible 16-bit",
         Riff({{"fmt ", FmtExtensible(1, 1, 22050, 16)}, {"data", Pcm16({7, -7})}}),
         {7, -7, 0}},
        {"extensible float stereo",
         Riff({{"fmt ", FmtExtensible(3, 2, 22050, 32)},
               {"data", Le({FloatBits(0.5f), FloatBits(0.25f)}, 4)}}),
         {12288, 0}},
        // More channels than two are mixed down to their mean.
        {"six channels",
         Wav16({600, 0, 0, 0, 0, 0, -6, -6, -6, -6, -6, -6}, 22050, 6),
         {100, -6, 0}},
        {"three 24-bit channels at 44100 Hz",
         Riff({{"fmt ", FmtExtensible(1, 3, 44100, 24)},
               {"data", Le({0x030000, 0x030000, 0x030000, 0, 0, 0, 0, 0x090000, 0, 0, 0, 0}, 3)}}),
         {768, 768, 0}},
    };
    for (const Case& c : cases) {
        int sample = Create(c.image);
        ASSERT_EQ(sample, 0) << c.what;
        PlayVoice(sample, 0);
        EXPECT_EQ(Mix(int(c.mixed.size())), c.mixed) << c.what;
        FreeSample(sample);
    }
}

// Files written by sox in each format it offers play as the 16-bit mono source they were made
// from: integer and float values, extensible headers, more channels, other rates.
TEST_F(Sound, SoxFilesOfEveryFormatPlayAsTheirSource) {
    // 50 ms of a 300 Hz tone at half scale, in the mixer's own format.
    ASSERT_TRUE(Sox("-n -r 22050 -c 1 -b 16 -t wav source synth 0.05 sine 300 vol 0.5"));
    LoadSample("source");
    ASSERT_EQ(PlaySample("source", 0), 0);
    const std::vector<int16_t> source = Mix(1200);
    ASSERT_EQ(source[1103], 0); // 1103 frames: 50 ms rounded up
    ASSERT_GT(*std::max_element(source.begin(), source.end()), 16000);
    StopVoice(0);
    struct Case {
        const char* name;
        const char* options;
        int tag;       // the format tag sox writes
        int tolerance; // in the mixed values
    };
    const Case cases[] = {
        {"u8", "-b 8", 1, 128}, // rounded to 8 bits
        {"s24", "-b 24", 0xFFFE, 0},
        {"s32", "-b 32", 0xFFFE, 0},
        {"f32", "-e floating-point -b 32", 3, 0},
        {"f64", "-e floating-point -b 64", 3, 0},
        {"stereo", "-c 2", 1, 0},
        {"six", "-c 6", 0xFFFE, 0},
        {"f32x4", "-e floating-point -b 32 -c 4", 3, 0},
        // Resampled by sox and back by linear interpolation.
        {"r44100", "-r 44100", 1, 50},
        {"r11025", "-r 11025", 1, 250},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sox(std::string("source ") + c.options + " -t wav " + c.name));
        Bytes file = ReadFile(TempDir() + "/audio/" + c.name);
        ASSERT_GT(file.size(), 22u);
        EXPECT_EQ(file[20] | file[21] << 8, c.tag);
        LoadSample(c.name);
        int voice = PlaySample(c.name, 0);
        ASSERT_GE(voice, 0);
        std::vector<int16_t> out = Mix(int(source.size()));
        int worst = 0;
        // A file at another rate may end a frame early; the frames before are compared.
        for (size_t i = 0; i < 1100; i++)
            worst = std::max(worst, std::abs(out[i] - source[i]));
        EXPECT_LE(worst, c.tolerance);
        EXPECT_EQ(out[1104], 0);
        StopVoice(voice);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(AppHalted()) << errorMessage;
}

// A sound that cannot be made (or only in part) is skipped and the game goes on, with one line
// on stderr that names the file.
TEST_F(Sound, SoundFilesThatCannotBeMadeSayOnceWhy) {
    ASSERT_TRUE(Sox("-n -r 22050 -c 1 -b 16 -t wav source synth 0.05 sine 300 vol 0.5"));
    const Bytes source = ReadFile(TempDir() + "/audio/source");
    ASSERT_GT(source.size(), 2000u);
    Bytes half(source.begin(), source.begin() + source.size() / 2);
    Bytes garbled = source;
    std::memcpy(garbled.data() + 12, "\x13\x37garbage:garbage:garbage", 24);
    const std::string cut = "is damaged: it is cut short and plays only the part that is there.";
    const std::string damaged = "is damaged and will not play.";
    const std::string unsupported = "is in a compressed or unknown format and will not play.";
    const std::string tooLong = "is longer than five minutes and will not play.";
    const std::string tooWide = "has more than eight channels and will not play.";
    const std::string tooLarge = "is larger than 64 MiB and will not play.";
    Bytes overlong = Riff({{"fmt ", Fmt(1, 1, 4000, 8)}, {"data", Bytes(4000 * 301, 128)}});
    // The hostile file's small form: 65535 channels at 4000 Hz, 8 bits.
    Bytes wide = Riff({{"fmt ", Fmt(1, 65535, 4000, 8)}, {"data", Bytes(65535 * 10, 128)}});
    struct Case {
        const char* name;
        const char* soxOptions; // or the bytes below
        Bytes bytes;
        std::string says;
        bool plays;
    };
    const std::vector<Case> cases = {
        {"ima", "-e ima-adpcm", {}, unsupported, false},
        {"msadpcm", "-e ms-adpcm", {}, unsupported, false},
        {"gsm", "-e gsm-full-rate", {}, unsupported, false},
        {"ulaw", "-e u-law", {}, unsupported, false},
        {"alaw", "-e a-law", {}, unsupported, false},
        {"half", nullptr, half, cut, true},
        {"garbled", nullptr, garbled, damaged, false},
        {"header-only", nullptr, Bytes(source.begin(), source.begin() + 30), damaged, false},
        {"overlong", nullptr, overlong, tooLong, false},
        {"wide", nullptr, wide, tooWide, false},
        {"nine", "-c 9", {}, tooWide, false},
        // Refused before it is read: its first bytes make a sound that would play.
        {"huge", nullptr, source, tooLarge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.soxOptions)
            ASSERT_TRUE(Sox(std::string("source ") + c.soxOptions + " -t wav " + c.name));
        else
            WriteSound(c.name, c.bytes);
        if (c.says == tooLarge)
            std::filesystem::resize_file(TempDir() + "/audio/" + c.name, WAVE_MAX_BYTES + 1);
        testing::internal::CaptureStderr();
        LoadSample(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Sound file '" + TempDir() + "/audio/" + c.name + "' " + c.says + "\n");
        EXPECT_FALSE(AppHalted()) << errorMessage;
        int voice = PlaySample(c.name, 0);
        EXPECT_EQ(voice >= 0, c.plays);
        if (voice < 0) continue;
        // The half that is there plays as it stands in the file, then silence.
        int frames = int(c.bytes.size() - 44) / 2;
        std::vector<int16_t> out = Mix(frames + 1);
        for (int i = 0; i < frames; i++)
            ASSERT_EQ(out[i], int16_t(c.bytes[44 + 2 * i] | c.bytes[45 + 2 * i] << 8)) << i;
        EXPECT_EQ(out[frames], 0);
        StopVoice(voice);
    }
    EXPECT_EQ(PlaySample("ima", 0), -1);
}

TEST_F(Sound, MonoSamplesPlayOnBothChannelsOfAStereoOutput) {
    // MixVoices maps the sample's channels onto whatever the caller asks for.
    int sample = Create(Wav16({100, -200}));
    PlayVoice(sample, 0);
    EXPECT_EQ(Mix(3, 2), (std::vector<int16_t>{100, 100, -200, -200, 0, 0}));
}

TEST_F(Sound, FullTablesGiveMinusOne) {
    Bytes image = Wav16(Constant(10, 1));
    for (int i = 0; i < SAMPLE_SLOTS; i++)
        ASSERT_EQ(Create(image), i);
    EXPECT_EQ(Create(image), -1);
    for (int i = 0; i < VOICE_SLOTS; i++)
        ASSERT_EQ(PlayVoice(0, 1), i);
    EXPECT_EQ(PlayVoice(0, 1), -1);
    EXPECT_FALSE(AppHalted());
    StopVoice(VOICE_SLOTS);
    StopVoice(-1);
    SetVoiceVolume(VOICE_SLOTS, 50);
    FreeSample(SAMPLE_SLOTS);
    EXPECT_EQ(PlayVoice(SAMPLE_SLOTS, 0), -1);
    EXPECT_EQ(PlayVoice(-1, 0), -1);
    EXPECT_EQ(Mix(1)[0], VOICE_SLOTS);
}

TEST_F(Sound, NamedTableHoldsAtMost128Names) {
    WriteSound("s", Wav16(Constant(10, 1)));
    for (int i = 0; i < NAMED_SAMPLES; i++)
        LoadSample("s");
    WriteSound("extra", Wav16(Constant(10, 1)));
    LoadSample("extra");
    EXPECT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(PlaySample("extra", 0), -1);
    EXPECT_EQ(PlaySample("s", 0), 0);
    for (int i = 0; i < BANK_SLOTS; i++)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
}

// The file is loaded before an entry is looked for: a missing file is named even when the
// named table is full; a file that loads then makes no entry and leaves no bank behind.
TEST_F(Sound, MissingFileIsNamedAlsoWhenTheNamedTableIsFull) {
    WriteSound("s", Wav16(Constant(10, 1)));
    for (int i = 0; i < NAMED_SAMPLES; i++)
        LoadSample("s");
    ASSERT_FALSE(AppHalted()) << errorMessage;
    testing::internal::CaptureStderr();
    LoadSample("spkslut");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Sound file '" + TempDir() +
                  "/audio/spkslut' is missing or cannot be opened and will not play.\n");
    EXPECT_FALSE(AppHalted()) << errorMessage;
    WriteSound("extra", Wav16(Constant(10, 1)));
    LoadSample("extra");
    EXPECT_FALSE(AppHalted()) << errorMessage;
    EXPECT_EQ(PlaySample("extra", 0), -1);
    for (int i = 0; i < BANK_SLOTS; i++)
        EXPECT_EQ(BankSlot(i)->memory, nullptr) << i;
}

// Rates that no real WAVE file uses are damage, and a sound longer than five minutes or of more
// than eight channels is not converted: a small file can never cost much time or memory (1 Hz
// raised to the mixer's rate would take 22050 times its size).
TEST_F(Sound, RatesOutsideTheUsualRangeAndOverlongSoundsGiveNoSample) {
    auto eightBit = [](uint32_t rate, size_t frames) {
        return Riff({{"fmt ", Fmt(1, 1, int(rate), 8)}, {"data", Bytes(frames, 128)}});
    };
    const size_t longest = size_t(WAVE_MAX_SECONDS) * WAVE_MIN_RATE;
    struct Case {
        const char* what;
        Bytes image;
        WaveStatus status;
    };
    const std::vector<Case> cases = {
        {"1 Hz", eightBit(1, 20000), WAVE_DAMAGED},
        {"3999 Hz", eightBit(WAVE_MIN_RATE - 1, 100), WAVE_DAMAGED},
        {"4000 Hz", eightBit(WAVE_MIN_RATE, 100), WAVE_OK},
        {"192000 Hz", eightBit(WAVE_MAX_RATE, 100), WAVE_OK},
        {"192001 Hz", eightBit(WAVE_MAX_RATE + 1, 100), WAVE_DAMAGED},
        {"4 GHz", eightBit(0xFFFFFFFF, 100), WAVE_DAMAGED},
        {"five minutes", eightBit(WAVE_MIN_RATE, longest), WAVE_OK},
        {"a frame more", eightBit(WAVE_MIN_RATE, longest + 1), WAVE_TOO_LONG},
        {"eight channels", Riff({{"fmt ", Fmt(1, 8, 4000, 8)}, {"data", Bytes(80, 128)}}), WAVE_OK},
        {"nine channels", Riff({{"fmt ", Fmt(1, 9, 4000, 8)}, {"data", Bytes(90, 128)}}),
         WAVE_TOO_WIDE},
    };
    for (const Case& c : cases) {
        WaveStatus status = WAVE_REFUSED;
        int sample = CreateSample(c.image.data(), uint32_t(c.image.size()), &status);
        EXPECT_EQ(status, c.status) << c.what;
        EXPECT_EQ(sample >= 0, c.status == WAVE_OK) << c.what;
        EXPECT_FALSE(AppHalted()) << c.what << ": " << errorMessage;
        FreeSample(sample);
    }
    EXPECT_EQ(LiveSamples(), 0);
}

TEST_F(Sound, NothingPlaysOnceTheProgramIsHalting) {
    int sample = Create(Wav16(Constant(100, 1000)));
    int voice = PlayVoice(sample, 1);
    ASSERT_EQ(voice, 0);
    RequestQuit();
    EXPECT_EQ(PlayVoice(sample, 0), -1);
    EXPECT_EQ(Mix(10), Constant(10, 0));
    ResetAppState();
}

TEST_F(Sound, WithoutADeviceVoicesEndAfterTheirRealDuration) {
    QuitSound();
    SetNoSoundDevice(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitSound(), 1);
    EXPECT_EQ(InitSound(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "No sound device found; playing without sound.\n");
    EXPECT_FALSE(AppHalted());

    HeadlessSetTicks(5000);
    int sample = Create(Wav16(Constant(441, 1000))); // 20 ms
    int once = PlayVoice(sample, 0);
    int looped = PlayVoice(sample, 1);
    ASSERT_EQ(once, 0);
    ASSERT_EQ(looped, 1);
    for (uint32_t t : {5000u, 5013u, 5019u}) {
        HeadlessSetTicks(t);
        UpdateVoices();
        EXPECT_TRUE(VoicePlaying(once)) << t;
    }
    HeadlessSetTicks(5020);
    UpdateVoices();
    EXPECT_FALSE(VoicePlaying(once));
    EXPECT_EQ(PlayVoice(sample, 0), 0); // released: the slot is free again
    HeadlessSetTicks(9000);
    UpdateVoices();
    EXPECT_TRUE(VoicePlaying(looped));
    EXPECT_FALSE(VoicePlaying(0));
}

// On a real device the mixer runs on the audio thread while the game thread reports an error
// or quits: the mixer must see the halt (and fall silent) through a properly shared flag.
TEST_F(Sound, MixerOnItsOwnThreadFallsSilentWhenTheGameHalts) {
    int sample = Create(Wav16(Constant(64, 1000)));
    ASSERT_EQ(PlayVoice(sample, 1), 0);
    std::atomic<bool> started{false};
    std::atomic<bool> silent{false};
    std::thread mixer([&] {
        int16_t out[64];
        for (long pass = 0; pass < 50000000 && !silent; pass++) {
            MixVoices(out, 64, 1);
            if (out[0] == 1000) started = true;
            if (started && out[0] == 0) silent = true;
        }
    });
    while (!started && !silent)
        std::this_thread::yield();
    RequestQuit();
    mixer.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(silent);
    ResetAppState();
}

TEST_F(Sound, HeadlessDeviceMixesVoicesInVirtualTime) {
    // The headless device calls the mixer for each frame's 13 ms: a 20 ms once-only voice
    // sounds through the first frame, ends in the second and is gone after its update.
    int sample = Create(Wav16(Constant(441, 4000)));
    ASSERT_EQ(PlayVoice(sample, 0), 0);
    EXPECT_EQ(HeadlessMixAudio(13), 286);
    UpdateVoices();
    EXPECT_TRUE(VoicePlaying(0));
    EXPECT_EQ(HeadlessMixAudio(13), 287);
    EXPECT_FALSE(VoicePlaying(0));
    UpdateVoices();
    EXPECT_EQ(PlayVoice(sample, 0), 0);
}

} // namespace
