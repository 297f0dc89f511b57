// End-to-end check of the sound path: the menu plays "klick2" when the pointer reaches a
// button, and the WAV written by vorn-headless --audio-out carries that sound, sample for
// sample, from the start of the audio of the frame that played it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The samples of a 22050 Hz mono 16-bit RIFF WAVE file; false when it is not one.
bool ReadMonoWave(const std::string& path, std::vector<int16_t>* samples) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(&b[8], "WAVE", 4))
        return false;
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = Le32(b, at + 4);
        if (size > b.size() - at - 8) return false;
        if (!std::memcmp(&b[at], "fmt ", 4) && size >= 16)
            formatOk = Le16(b, at + 8) == 1 && Le16(b, at + 10) == 1 && Le32(b, at + 12) == 22050 &&
                       Le16(b, at + 22) == 16;
        if (!std::memcmp(&b[at], "data", 4)) {
            if (!formatOk) return false;
            samples->clear();
            for (uint32_t i = 0; i + 1 < size; i += 2)
                samples->push_back(int16_t(Le16(b, at + 8 + i)));
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

TEST(SoundEndToEnd, HoverClickIsInTheAudioOutputFromItsFrame) {
    std::string dir = MakeWorkDir("sound");
    // The pointer waits where the exit button comes to rest.
    ASSERT_TRUE(WriteTextFile(dir + "/in.txt", "1 move 40 430\n"));
    std::string wav = dir + "/a.wav";
    ASSERT_EQ(RunHeadless({"--frames", "400", "--input", dir + "/in.txt", "--trace", dir + "/t.txt",
                           "--audio-out", wav},
                          BuildDir()),
              0);

    int frame = -1;
    int plays = 0;
    for (const std::string& line : ReadTrace(dir + "/t.txt")) {
        int f = 0, voice = -2;
        char name[32] = {0}, mode[8] = {0};
        if (std::sscanf(line.c_str(), "%d sample %31s %d %7s", &f, name, &voice, mode) == 4) {
            ++plays;
            EXPECT_STREQ(name, "klick2") << line;
            EXPECT_EQ(voice, 0) << line;
            EXPECT_STREQ(mode, "once") << line;
            if (frame < 0) frame = f;
        }
    }
    ASSERT_EQ(plays, 1) << "the pointer rests on one button: one hover sound";
    ASSERT_GT(frame, 0);

    std::vector<int16_t> click, out;
    ASSERT_TRUE(ReadMonoWave(BuildDir() + "/data/meny/audio/klick2", &click));
    ASSERT_TRUE(ReadMonoWave(wav, &out));
    ASSERT_NE(std::count(click.begin(), click.end(), int16_t(0)), std::ptrdiff_t(click.size()))
        << "the click is silent";
    // Every frame is 13 ms of audio at 22050 Hz, mixed right after the frame ran.
    size_t start = size_t(uint64_t(frame - 1) * 13 * 22050 / 1000);
    ASSERT_EQ(out.size(), size_t(400ull * 13 * 22050 / 1000));
    ASSERT_LE(start + click.size(), out.size());
    for (size_t i = 0; i < start; i++)
        ASSERT_EQ(out[i], 0) << "sound before the hover, at sample " << i;
    for (size_t i = 0; i < click.size(); i++)
        ASSERT_EQ(out[start + i], click[i]) << "sample " << i << " of the click";
    for (size_t i = start + click.size(); i < out.size(); i++)
        ASSERT_EQ(out[i], 0) << "sound after the click ended, at sample " << i;
}

// The master volume scales the mixed output: each step of minus takes a tenth off, plus puts
// one back, M mutes and unmutes; the keys come before the hover sound, so each run's output is
// the full run's, sample by sample, times the level's factor (truncated, as the mixer does).
TEST(SoundEndToEnd, VolumeStepsScaleTheMixedOutput) {
    const struct {
        const char* keys;
        int level; // tenths
    } cases[] = {{"", 10},
                 {"minus", 9},
                 {"minus minus minus", 7},
                 {"m", 0},
                 {"minus minus minus plus", 8},
                 {"m m", 10},
                 {"m minus", 9},
                 {"minus minus minus minus minus minus minus minus minus minus "
                  "minus minus",
                  0}};
    std::vector<int16_t> full;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("keys: ") + c.keys);
        std::string script = "1 move 40 430\n";
        std::istringstream keys(c.keys);
        std::string key;
        for (int frame = 5; keys >> key; frame += 2)
            script += std::to_string(frame) + " tap " + key + "\n";
        const std::string name = "sound-volume-" + std::to_string(&c - cases);
        const std::string wav = BuildDir() + "/e2e-work/" + name + "/a.wav";
        ScriptRun run = RunScript(name, script, 300, {"--audio-out", wav});
        ASSERT_EQ(run.code, 0) << run.errors;
        ASSERT_EQ(TicksOf(run, "sample klick2").size(), 1u) << TraceText(run);
        std::vector<int16_t> out;
        ASSERT_TRUE(ReadMonoWave(wav, &out));
        if (c.level == 10 && full.empty()) {
            full = out;
            ASSERT_GT(std::count_if(full.begin(), full.end(), [](int16_t v) { return v != 0; }),
                      500);
        }
        ASSERT_EQ(out.size(), full.size());
        for (size_t i = 0; i < out.size(); i++)
            ASSERT_EQ(out[i], int16_t(full[i] * c.level / 10)) << "sample " << i;
    }
}

// The snack game at its loudest: the ship thrusts and fires from the start of the wave, drops a
// bomb now and then and turns into the chips; the alarm, explosions, crunches and bumps come
// over the music and the thrust. The mixer saturates at 16 bits, but the sounds leave enough
// room that no sample of the output reaches full scale.
TEST(SoundEndToEnd, TheBusiestSnackRunNeverReachesFullScale) {
    std::string script = ClickAt(250, kSnackButton) + "305 down shift\n305 down up\n";
    for (int tick = 320; tick < 2400; tick += 70)
        script += std::to_string(tick) + " tap space\n";
    for (int tick = 400; tick < 2400; tick += 200)
        script += std::to_string(tick) + " down left\n" + std::to_string(tick + 40) + " up left\n";
    // The run's folder is made afresh by RunScript, before the tool writes into it.
    const std::string wav = BuildDir() + "/e2e-work/sound-busy/a.wav";
    ScriptRun run = RunScript("sound-busy", script, 2400, {"--audio-out", wav});
    ASSERT_EQ(run.code, 0) << run.errors;
    for (const char* sound : {"backloop", "thrust", "alarm", "explo", "zap", "zap2", "crunch"})
        EXPECT_FALSE(TicksOf(run, std::string("sample ") + sound).empty())
            << sound << " was not played\n"
            << TraceText(run);
    std::vector<int16_t> out;
    ASSERT_TRUE(ReadMonoWave(wav, &out));
    ASSERT_EQ(out.size(), size_t(2400ull * 13 * 22050 / 1000));
    size_t clipped = 0;
    int peak = 0;
    for (int16_t v : out) {
        clipped += v == 32767 || v == -32768;
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_EQ(clipped, 0u) << "peak " << peak;
}

} // namespace
