// The snack game's mix, from the generated data tree (build/data) and from the sound that
// vorn-headless --audio-out writes for a busy scripted game: the music is heard next to the
// stream of shots, the autofire is soft and mellow, the alarm a toned call, every effect stands
// above the music, and in a busy game the spoken signs are clearly above the action around them
// while the sum stays below -1 dB of full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "data/generated_sounds.h"
#include "datagen/speech_texts.h"
#include "games/snack/snack_assets.h"
#include "support/harness.h"

namespace {

bool IsSpeech(const std::string& name) {
    for (const SpokenText& t : SPOKEN_TEXTS)
        if (name == t.name && std::string(t.mode) == SNACK_DATA_FOLDER) return true;
    return false;
}

bool IsLoop(const std::string& name) {
    return name == SNACK_MUSIC_SAMPLE || name == SNACK_THRUST_SAMPLE || name == SNACK_BEAT_SAMPLE;
}

// The frequency of a sine as bright as the sound: the RMS of its sample-to-sample differences
// over its RMS is 2 sin(pi f / rate) for a sine of frequency f.
double RmsFrequency(const std::vector<int16_t>& pcm) {
    double sum = 0, differences = 0;
    for (size_t i = 1; i < pcm.size(); i++) {
        sum += double(pcm[i]) * pcm[i];
        differences += double(pcm[i] - pcm[i - 1]) * (pcm[i] - pcm[i - 1]);
    }
    return kSoundRate / std::numbers::pi *
           std::asin(std::min(1.0, std::sqrt(differences / sum) / 2));
}

// The autofire plays about ten times a second while the fire key is held: the music lies
// within 6 dB of it (both as the average of the whole sample), so it is heard through the
// shooting. Every spoken sign is at least 6 dB above the music, and every other effect stands
// above it at its loudest 50 ms.
TEST(SnackMix, TheMusicIsHeardBesideTheShootingAndEveryEffectAboveIt) {
    const double music = LevelDb(GeneratedSamples(SNACK_DATA_FOLDER, SNACK_MUSIC_SAMPLE), false);
    for (const char* name : SNACK_SAMPLES) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> pcm = GeneratedSamples(SNACK_DATA_FOLDER, name);
        ASSERT_FALSE(pcm.empty());
        const std::string sample = name;
        if (sample == SNACK_SHOT_ZAP_SAMPLE) {
            EXPECT_LE(std::fabs(LevelDb(pcm, false) - music), 6.0)
                << "autofire at " << LevelDb(pcm, false) << " dB, music at " << music;
        } else if (IsSpeech(sample)) {
            EXPECT_GE(LevelDb(pcm, false) - music, 6.0) << "music at " << music;
        } else if (!IsLoop(sample)) {
            EXPECT_GE(LevelDb(pcm, true), music) << "music at " << music;
        }
    }
}

// The autofire is soft (at most -26 dB of full scale on average) and mellow: no brighter than
// a 1500 Hz sine (a hiss of 2 to 7 kHz ten times a second tires the ear).
TEST(SnackMix, TheAutofireIsSoftAndMellow) {
    const std::vector<int16_t> zap = GeneratedSamples(SNACK_DATA_FOLDER, SNACK_SHOT_ZAP_SAMPLE);
    ASSERT_FALSE(zap.empty());
    EXPECT_LE(LevelDb(zap, false), -26.0);
    EXPECT_LE(RmsFrequency(zap), 1500.0);
}

// The alarm is a toned call whose notes swell and die away: its peak is at least twice its
// RMS (a square wave's crest factor is 1, a steady sine's 1.41).
TEST(SnackMix, TheAlarmIsToned) {
    const std::vector<int16_t> alarm = GeneratedSamples(SNACK_DATA_FOLDER, SNACK_ALARM_SAMPLE);
    ASSERT_FALSE(alarm.empty());
    double sum = 0;
    int peak = 0;
    for (int16_t v : alarm) {
        sum += double(v) * v;
        peak = std::max(peak, std::abs(int(v)));
    }
    EXPECT_GE(peak / std::sqrt(sum / alarm.size()), 2.0);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The busy game of busy_snack_game.txt (shooting throughout, bombs, the UFO and its cheeses,
// pickups and the wave's end) as vorn-headless mixes it: its peak stays at -1 dB of full scale
// or below, and each spoken sign, heard as the mixer adds it, is at least 6 dB above everything
// else that plays during it (the mix less the signs, compared over the sign's length).
TEST(SnackMix, ABusyGameStaysBelowFullScaleWithItsSignsClearlyAboveTheAction) {
    const std::string dir = MakeWorkDir("busy-snack-game");
    const std::string script =
        ReadText(std::string(VORN_SOURCE_DIR) + "/tests/data/busy_snack_game.txt");
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(WriteTextFile(dir + "/in.txt", script));
    const int ticks = 6300;
    ASSERT_EQ(RunHeadless({"--frames", std::to_string(ticks), "--input", dir + "/in.txt", "--trace",
                           dir + "/t.txt", "--audio-out", dir + "/a.wav"},
                          BuildDir()),
              0);
    const std::vector<int16_t> mix = WaveFileSamples(dir + "/a.wav");
    // Every tick is 13 ms of sound, mixed right after the tick ran.
    ASSERT_EQ(mix.size(), size_t(uint64_t(ticks) * 13 * kSoundRate / 1000));

    struct Sign {
        int tick;
        std::string name;
        std::vector<int16_t> pcm;
    };
    std::vector<Sign> signs;
    std::map<std::string, int> plays;
    for (const std::string& line : ReadTrace(dir + "/t.txt")) {
        int tick = 0, voice = 0;
        char name[32] = {0};
        if (std::sscanf(line.c_str(), "%d sample %31s %d", &tick, name, &voice) != 3) continue;
        plays[name]++;
        if (IsSpeech(name))
            signs.push_back({tick, name, GeneratedSamples(SNACK_DATA_FOLDER, name)});
    }
    // It is the busy game it is meant to be.
    EXPECT_GE(plays[SNACK_SHOT_ZAP_SAMPLE], 300);
    EXPECT_GE(plays[SNACK_BOMB_ZAP_SAMPLE], 3);
    EXPECT_GE(plays[SNACK_EXPLOSION_SAMPLE], 10);
    EXPECT_EQ(plays[SNACK_BEAT_SAMPLE], 1) << "the UFO";
    EXPECT_GE(plays[SNACK_FULL_POWER_SPEECH], 1);
    EXPECT_GE(plays[SNACK_NEW_WEAPON_SPEECH], 1);
    EXPECT_EQ(plays[SNACK_WAVE_DONE_SPEECH], 1);

    int peak = 0;
    for (int16_t v : mix)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_LE(20 * std::log10(peak / 32768.0), -1.0) << "peak " << peak;

    std::vector<double> action(mix.begin(), mix.end());
    auto startOf = [](int tick) { return size_t(uint64_t(tick - 1) * 13 * kSoundRate / 1000); };
    for (const Sign& s : signs)
        for (size_t i = 0; i < s.pcm.size() && startOf(s.tick) + i < action.size(); i++)
            action[startOf(s.tick) + i] -= s.pcm[i];
    for (const Sign& s : signs) {
        SCOPED_TRACE(s.name + " at tick " + std::to_string(s.tick));
        double speech = 0, rest = 0;
        for (size_t i = 0; i < s.pcm.size() && startOf(s.tick) + i < action.size(); i++) {
            speech += double(s.pcm[i]) * s.pcm[i];
            rest += action[startOf(s.tick) + i] * action[startOf(s.tick) + i];
        }
        EXPECT_GE(10 * std::log10(speech / (rest + 1)), 6.0);
    }
}

} // namespace
