// The caption band of the real game on a virtual X server: with --captions, while the quiz's
// welcome plays, the bottom of the window shows large light text on a dark band, the rest of the
// picture is the page vorn-headless captures at that point, and C takes the band away again,
// leaving the page's own pixels there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "datagen/speech_texts.h"
#include "support/harness.h"
#include "support/xsession.h"

namespace {

// The band of the welcome's three lines: 3 lines of the generator's captions and the padding.
constexpr int kBandTop = 384;
// The page's rows above the talking face, the same in the window and in the capture.
constexpr int kStillRows = 330;
// The columns left of the talking face, which moves.
constexpr int kBesideFace = 460;

int Brightness(const uint8_t* p) {
    return (p[0] + p[1] + p[2]) / 3;
}

// The share of pixels of rows [y0, y1), columns [0, x1), within `slack` of the other picture's,
// per channel.
double ShareAlike(const RgbImage& a, const RgbImage& b, int y0, int y1, int slack, int x1 = 640) {
    long alike = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < x1; ++x, ++all) {
            const uint8_t *p = a.Pixel(x, y), *q = b.Pixel(x, y);
            alike += std::abs(p[0] - q[0]) <= slack && std::abs(p[1] - q[1]) <= slack &&
                     std::abs(p[2] - q[2]) <= slack;
        }
    return all ? double(alike) / double(all) : 0;
}

TEST(Xvfb, CaptionBandShowsOverThePictureAndCTakesItAway) {
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb not found (Debian package xvfb)";
    ASSERT_FALSE(FindProgram("xwd").empty()) << "xwd is missing (scripts/deps)";
    ASSERT_FALSE(FindProgram("xdotool").empty()) << "xdotool is missing (scripts/deps)";
    std::string dir = MakeWorkDir("xvfb-captions");

    // The page as the engine draws it during the welcome (its rows above the face are still).
    ScriptRun page =
        RunScript("xvfb-captions-page",
                  "250 move 350 226\n252 down mouse\n254 up mouse\n600 move 1000 1000\n", 700,
                  {"--capture", "700"});
    ASSERT_EQ(page.code, 0) << page.errors;
    RgbImage captured;
    ASSERT_TRUE(ReadCapture(page.dir, 700, &captured));

    XServer server(640, 480, dir);
    ASSERT_TRUE(server.Running()) << ReadWholeFile(dir + "/xvfb.log");
    const std::string trace = dir + "/trace.txt";
    pid_t game =
        Spawn({BuildDir() + "/vorn", "--captions", "--renderer", "software", "--trace", trace},
              BuildDir(), {server.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    ASSERT_GT(game, 0);
    ASSERT_TRUE(TraceShows(trace, "mode MenuMode setup", 30)) << ReadWholeFile(dir + "/vorn.log");
    // The title page's buttons have flown in by about tick 300; then into the quiz by keys (the
    // about button, the quiz button, Enter), with the pointer off the page.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    EXPECT_TRUE(server.Xdotool({"key", "Right", "Right", "Return"}));
    const std::string welcome = "caption welcome " + std::string(WELCOME_TEXT);
    const bool captioned = TraceShows(trace, welcome, 30);
    // The game's pointer into the corner, away from the rows compared.
    EXPECT_TRUE(server.Xdotool({"mousemove", "600", "400"}));
    EXPECT_TRUE(server.Xdotool({"mousemove", "639", "479"}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    RgbImage with, without;
    const bool shot = server.Screenshot(&with);
    EXPECT_TRUE(server.Xdotool({"key", "c"}));
    const bool ended = TraceShows(trace, "caption none", 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool shotAfter = server.Screenshot(&without);
    EXPECT_TRUE(server.Xdotool({"key", "F12"}));
    int code = WaitFor(game, 10);
    if (code == -1) Stop(game);

    ASSERT_TRUE(captioned) << ReadWholeFile(trace);
    ASSERT_TRUE(ended) << ReadWholeFile(trace);
    ASSERT_TRUE(shot && shotAfter);
    ASSERT_EQ(with.width, 640);
    ASSERT_EQ(with.height, 480);
    // Above the band the window shows the page as captured, with the caption and without.
    EXPECT_GT(ShareAlike(with, captured, 0, kStillRows, 8), 0.98);
    EXPECT_GT(ShareAlike(without, captured, 0, kStillRows, 8), 0.98);
    // The band: the picture darkened under light text; the rows above it are not darkened.
    long dark = 0, light = 0, all = 0;
    for (int y = kBandTop; y < 480; ++y)
        for (int x = 0; x < 640; ++x, ++all) {
            const int b = Brightness(with.Pixel(x, y));
            dark += b < 64;
            light += b > 200;
        }
    EXPECT_GT(double(dark) / double(all), 0.75) << "no dark band at the bottom";
    EXPECT_GT(light, 2000) << "no text on the band";
    EXPECT_GT(ShareAlike(with, without, kBandTop - 40, kBandTop, 8, kBesideFace), 0.98);
    // Without the band the bottom rows are the page's own again (the talking face aside).
    EXPECT_LT(ShareAlike(with, without, kBandTop, 480, 8), 0.5);
    EXPECT_GT(ShareAlike(without, captured, kBandTop, 480, 8, kBesideFace), 0.98);
    EXPECT_EQ(code, 0) << ReadWholeFile(dir + "/vorn.log");
}

} // namespace
