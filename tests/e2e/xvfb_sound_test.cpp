// The real game, vorn, on a virtual X server with SDL's dummy audio driver, whose mixing runs
// on a thread of its own: it plays sound in every mode. The file's name ends in sound_test.cpp,
// so the thread sanitizer build, which builds the sound tests alone, runs it on the game.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/xsession.h"

namespace {

// The game through every mode with sound playing, the mixer on SDL's audio thread (the dummy
// driver runs one): menu, snack game, back to the menu, quiz. Built with ThreadSanitizer, any
// race between that thread and the frame loop ends the game with the sanitizer's exit code.
TEST(Xvfb, EveryModePlaysSoundOnTheAudioThread) {
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "Xvfb not found (Debian package xvfb): windowed run skipped";
    ASSERT_FALSE(FindProgram("xdotool").empty());
    std::string dir = MakeWorkDir("xvfb-sound");
    XServer x(640, 480, dir);
    ASSERT_TRUE(x.Running()) << ReadWholeFile(dir + "/xvfb.log");
    const std::string trace = dir + "/live.txt";
    pid_t game = Spawn({BuildDir() + "/vorn", "--trace", trace}, BuildDir(),
                       {x.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    ASSERT_GT(game, 0);
    struct Ender {
        pid_t pid;
        ~Ender() {
            if (pid > 0) Stop(pid);
        }
    } ender{game};
    ASSERT_FALSE(x.WaitForWindow("Vorn App", 60).empty()) << ReadWholeFile(dir + "/vorn.log");
    // A checked build is slow to start and to load a mode: each click is repeated until the
    // trace shows the mode set up.
    auto clickUntil = [&](ScreenPoint at, const std::string& event, int times) {
        for (int i = 0; i < 120 && !TraceShows(trace, event, 0, times); ++i) {
            x.Xdotool({"mousemove", std::to_string(at.x - 1), std::to_string(at.y)});
            x.Xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
            x.Xdotool({"click", "1"});
            TraceShows(trace, event, 1, times);
        }
        return TraceShows(trace, event, 10, times);
    };
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 60)) << ReadWholeFile(trace);
    ASSERT_TRUE(clickUntil(kSnackButton, " mode SnackGameMode setup", 1)) << ReadWholeFile(trace);
    x.Xdotool({"keydown", "Up", "sleep", "1", "keyup", "Up", "key", "space", "space"});
    x.Xdotool({"key", "Escape"});
    ASSERT_TRUE(TraceShows(trace, " mode MenuMode setup", 60, 2)) << ReadWholeFile(trace);
    ASSERT_TRUE(clickUntil(kQuizButton, " mode QuizMode setup", 1)) << ReadWholeFile(trace);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    x.Xdotool({"key", "F12"});
    int code = WaitFor(game, 60);
    if (code != -1) ender.pid = -1;
    ASSERT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");

    // Every mode that was set up played a sound before the next one loaded.
    std::vector<std::string> modes;
    std::vector<int> sounds;
    for (const std::string& line : ReadTrace(trace)) {
        std::istringstream words(line);
        std::string tick, kind, name, step;
        words >> tick >> kind >> name >> step;
        if (kind == "mode" && step == "setup") {
            modes.push_back(name);
            sounds.push_back(0);
        } else if (kind == "sample" && !sounds.empty()) {
            ++sounds.back();
        }
    }
    const std::vector<std::string> expected = {"MenuMode", "SnackGameMode", "MenuMode", "QuizMode"};
    ASSERT_EQ(modes, expected) << ReadWholeFile(trace);
    for (size_t i = 0; i < modes.size(); i++)
        EXPECT_GT(sounds[i], 0) << modes[i] << " played no sound:\n" << ReadWholeFile(trace);
}

} // namespace
