// The real game, vorn, on a virtual X server: it must show a picture, and Escape in the main
// menu must end it normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <sstream>
#include <thread>
#include <vector>

#include "support/harness.h"
#include "support/xsession.h"

namespace {

bool Black(const RgbImage& image, int x, int y) {
    const uint8_t* p = image.Pixel(x, y);
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

// Pixels that are not black in the rectangle [x0, x1) x [y0, y1).
long LitPixels(const RgbImage& image, int x0, int y0, int x1, int y1) {
    long lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!Black(image, x, y)) ++lit;
    return lit;
}

TEST(Xvfb, GameShowsAPictureAndEscapeEndsIt) {
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "Xvfb not found (Debian package xvfb): windowed run skipped";
    ASSERT_FALSE(FindProgram("xwd").empty())
        << "xwd is missing (Debian package x11-apps; scripts/deps)";
    ASSERT_FALSE(FindProgram("xdotool").empty())
        << "xdotool is missing (Debian package xdotool; scripts/deps)";
    std::string dir = MakeWorkDir("xvfb");
    XServer server(1280, 720, dir);
    ASSERT_TRUE(server.Running()) << "Xvfb did not start: " << ReadWholeFile(dir + "/xvfb.log");

    // No sound card is needed: the dummy audio driver stands in for one.
    pid_t game = Spawn({BuildDir() + "/vorn"}, BuildDir(),
                       {server.DisplayEnv(), "SDL_AUDIODRIVER=dummy"}, "", dir + "/vorn.log");
    ASSERT_GT(game, 0);
    // Screenshots until the picture shows (a busy machine may take a while to start the game).
    RgbImage screen;
    bool shotOk = false, litBefore = false;
    for (int tries = 0; tries < 60; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int early = WaitFor(game, 0);
        if (early != -1)
            FAIL() << "vorn ended early with code " << early << ": "
                   << ReadWholeFile(dir + "/vorn.log");
        shotOk = server.Screenshot(&screen);
        // Two lit screenshots half a second apart: the window has settled at its size.
        bool lit = shotOk && LitPixels(screen, 0, 0, screen.width, screen.height) > 1000;
        if (lit && litBefore) break;
        litBefore = lit;
    }

    bool keyOk = server.Xdotool({"key", "Escape"});
    int code = WaitFor(game, 8);
    if (code == -1) Stop(game);

    EXPECT_TRUE(shotOk) << "xwd failed or its dump is unreadable";
    if (shotOk && screen.width == 1280 && screen.height == 720) {
        // The 4:3 picture fills the 16:9 screen's height at 1.5 times its size, centred: the
        // bars at the sides stay black, the picture reaches the top and bottom rows.
        EXPECT_GT(LitPixels(screen, 160, 0, 1120, 720), 0) << "the screen is all black";
        EXPECT_EQ(LitPixels(screen, 0, 0, 150, 720), 0) << "left bar";
        EXPECT_EQ(LitPixels(screen, 1130, 0, 1280, 720), 0) << "right bar";
        EXPECT_GT(LitPixels(screen, 160, 0, 1120, 3), 960) << "picture does not reach the top";
        EXPECT_GT(LitPixels(screen, 160, 717, 1120, 720), 960) << "nor the bottom";
    } else if (shotOk) {
        ADD_FAILURE() << "unexpected screen size " << screen.width << "x" << screen.height;
    }
    EXPECT_TRUE(keyOk) << "xdotool failed";
    EXPECT_EQ(code, 0) << "vorn did not end normally after Escape: "
                       << ReadWholeFile(dir + "/vorn.log");
}

// Both ways of presenting show the title page alike: the game's own scaler into the window's
// framebuffer and SDL's renderer. A bad --renderer value is refused before anything starts.
TEST(Xvfb, SoftwareAndGpuPresentingShowTheSamePicture) {
    if (FindProgram("Xvfb").empty())
        GTEST_SKIP() << "Xvfb not found (Debian package xvfb): windowed run skipped";
    ASSERT_FALSE(FindProgram("xwd").empty());
    ASSERT_FALSE(FindProgram("xdotool").empty());
    std::string dir = MakeWorkDir("xvfb-renderers");
    XServer server(1280, 960, dir);
    ASSERT_TRUE(server.Running()) << ReadWholeFile(dir + "/xvfb.log");

    const std::string renderers[] = {"software", "gpu"};
    RgbImage shots[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(renderers[i]);
        pid_t game = Spawn({BuildDir() + "/vorn", "--renderer", renderers[i]}, BuildDir(),
                           {server.DisplayEnv(), "SDL_AUDIODRIVER=dummy", "VORN_STATS=1"}, "",
                           dir + "/vorn-" + renderers[i] + ".log");
        ASSERT_GT(game, 0);
        // Screenshots a second apart until two agree: the buttons have flown in and the
        // page is at rest (a busy machine may take a while).
        RgbImage shot, previous;
        bool rested = false;
        for (int tries = 0; tries < 30 && !rested; ++tries) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            previous = std::move(shot);
            shot = RgbImage{};
            bool same = server.Screenshot(&shot) && shot.width == previous.width &&
                        shot.height == previous.height && shot.rgb == previous.rgb;
            if (same) shots[i] = shot;
            // Two black screens before the first picture do not count.
            rested = same && LitPixels(shot, 0, 0, shot.width, shot.height) > 1000;
        }
        EXPECT_TRUE(rested) << "the title page never came to rest";
        EXPECT_TRUE(server.Xdotool({"key", "F12"}));
        int code = WaitFor(game, 8);
        if (code == -1) Stop(game);
        std::string log = ReadWholeFile(dir + "/vorn-" + renderers[i] + ".log");
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find("presenter " + renderers[i]), std::string::npos) << log;
    }
    pid_t bad = Spawn({BuildDir() + "/vorn", "--renderer", "fast"}, BuildDir(),
                      {server.DisplayEnv()}, "", dir + "/vorn-bad.log");
    int badCode = WaitFor(bad, 5);
    if (badCode == -1) Stop(bad);
    EXPECT_EQ(badCode, 2) << ReadWholeFile(dir + "/vorn-bad.log");

    ASSERT_EQ(shots[0].width, 1280);
    ASSERT_EQ(shots[1].width, 1280);
    ASSERT_EQ(shots[0].height, 960);
    ASSERT_EQ(shots[1].height, 960);
    // The page fills the 4:3 screen at twice its size. Filters differ a little at edges.
    long far = 0, total = 0;
    for (int y = 0; y < 960; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            const uint8_t* a = shots[0].Pixel(x, y);
            const uint8_t* b = shots[1].Pixel(x, y);
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(int(a[c]) - int(b[c])));
            far += d > 48;
            ++total;
        }
    EXPECT_LT(far, total / 50) << "pixels that differ much between the two ways";
    EXPECT_GT(LitPixels(shots[0], 0, 0, 1280, 960), 1280L * 960 * 9 / 10);
}

} // namespace
