// The real game, vorn, on a virtual X server: it must show a picture, and Escape in the main
// menu must end it normally.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/harness.h"

namespace {

// The full path of a program found in PATH, or "".
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// Starts a program with its standard output (when outFd >= 0) going to outFd and its standard
// error to errorFile (when not empty). Extra environment entries are "NAME=value".
pid_t Spawn(const std::vector<std::string>& argv, const std::string& workdir,
            const std::vector<std::string>& env, int outFd, const std::string& errorFile,
            int keepFd = -1) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    if (outFd >= 0) dup2(outFd, 1);
    if (!errorFile.empty()) {
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
    }
    // Close what the child must not hold (the read end of pipes, mostly), but keepFd.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Waits up to `seconds` for the process to end: its exit code, or -1 (still running, or killed
// by a signal).
int WaitFor(pid_t pid, double seconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitFor(pid, 3) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Runs a program to its end and returns everything it wrote to standard output.
bool Capture(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             std::vector<uint8_t>* out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = Spawn(argv, "", env, fds[1], "");
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    uint8_t buffer[65536];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    close(fds[0]);
    return WaitFor(pid, 20) == 0;
}

uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) << 24 | d[at + 1] << 16 | d[at + 2] << 8 | d[at + 3];
}

// Decodes an X window dump (ZPixmap, 24 or 32 bits per pixel, true colour) into RGB.
bool DecodeXwd(const std::vector<uint8_t>& xwd, RgbImage* image) {
    if (xwd.size() < 100) return false;
    uint32_t headerSize = Be32(xwd, 0), version = Be32(xwd, 4), format = Be32(xwd, 8);
    uint32_t width = Be32(xwd, 16), height = Be32(xwd, 20), byteOrder = Be32(xwd, 28);
    uint32_t bitsPerPixel = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48);
    uint32_t masks[3] = {Be32(xwd, 56), Be32(xwd, 60), Be32(xwd, 64)};
    uint32_t colours = Be32(xwd, 76);
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    size_t data = headerSize + static_cast<size_t>(colours) * 12;
    if (data + static_cast<size_t>(bytesPerLine) * height > xwd.size()) return false;
    int bytes = static_cast<int>(bitsPerPixel / 8);
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = &xwd[data + static_cast<size_t>(y) * bytesPerLine];
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * bytes;
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i) {
                int shift = byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i);
                v |= static_cast<uint32_t>(p[i]) << shift;
            }
            uint8_t* out = &image->rgb[(static_cast<size_t>(y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                uint32_t m = masks[c];
                if (!m) continue;
                int low = __builtin_ctz(m);
                uint32_t top = m >> low;
                out[c] = static_cast<uint8_t>(((v & m) >> low) * 255 / top);
            }
        }
    }
    return true;
}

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

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Xvfb, GameShowsAPictureAndEscapeEndsIt) {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb not found (Debian package xvfb): windowed run skipped";
    std::string xwd = FindProgram("xwd"), xdotool = FindProgram("xdotool");
    ASSERT_FALSE(xwd.empty()) << "xwd is missing (Debian package x11-apps; scripts/deps)";
    ASSERT_FALSE(xdotool.empty()) << "xdotool is missing (Debian package xdotool; scripts/deps)";
    std::string dir = MakeWorkDir("xvfb");

    // The server picks a free display and writes its number to the pipe once it is ready.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t server = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x720x24",
                          "-nolisten", "tcp"},
                         "", {}, -1, dir + "/xvfb.log", fds[1]);
    close(fds[1]);
    ASSERT_GT(server, 0);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop(server);
        FAIL() << "Xvfb did not start: " << ReadFile(dir + "/xvfb.log");
    }
    std::string display = "DISPLAY=:" + number;

    // No sound card is needed: the dummy audio driver stands in for one.
    pid_t game = Spawn({BuildDir() + "/vorn"}, BuildDir(), {display, "SDL_AUDIODRIVER=dummy"}, -1,
                       dir + "/vorn.log");
    ASSERT_GT(game, 0);
    // Screenshots until the picture shows (a busy machine may take a while to start the game).
    std::vector<uint8_t> shot;
    RgbImage screen;
    bool shotOk = false, litBefore = false;
    for (int tries = 0; tries < 60; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        int early = WaitFor(game, 0);
        if (early != -1) {
            Stop(server);
            FAIL() << "vorn ended early with code " << early << ": " << ReadFile(dir + "/vorn.log");
        }
        shot.clear();
        shotOk = Capture({xwd, "-root", "-silent"}, {display}, &shot) && DecodeXwd(shot, &screen);
        // Two lit screenshots half a second apart: the window has settled at its size.
        bool lit = shotOk && LitPixels(screen, 0, 0, screen.width, screen.height) > 1000;
        if (lit && litBefore) break;
        litBefore = lit;
    }

    std::vector<uint8_t> ignored;
    bool keyOk = Capture({xdotool, "key", "Escape"}, {display}, &ignored);
    int code = WaitFor(game, 8);
    if (code == -1) Stop(game);
    Stop(server);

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
    EXPECT_EQ(code, 0) << "vorn did not end normally after Escape: " << ReadFile(dir + "/vorn.log");
}

// Starts Xvfb at the given size; returns its pid and sets *display ("DISPLAY=:N"), or -1.
pid_t StartXvfb(const std::string& xvfb, const std::string& size, const std::string& dir,
                std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t server = Spawn(
        {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"}, "",
        {}, -1, dir + "/xvfb.log", fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop(server);
        return -1;
    }
    *display = "DISPLAY=:" + number;
    return server;
}

// Both ways of presenting show the title page alike: the game's own scaler into the window's
// framebuffer and SDL's renderer. A bad --renderer value is refused before anything starts.
TEST(Xvfb, SoftwareAndGpuPresentingShowTheSamePicture) {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb not found (Debian package xvfb): windowed run skipped";
    std::string xwd = FindProgram("xwd"), xdotool = FindProgram("xdotool");
    ASSERT_FALSE(xwd.empty());
    ASSERT_FALSE(xdotool.empty());
    std::string dir = MakeWorkDir("xvfb-renderers");
    std::string display;
    pid_t server = StartXvfb(xvfb, "1280x960x24", dir, &display);
    ASSERT_GT(server, 0) << ReadFile(dir + "/xvfb.log");

    const std::string renderers[] = {"software", "gpu"};
    RgbImage shots[2];
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(renderers[i]);
        pid_t game = Spawn({BuildDir() + "/vorn", "--renderer", renderers[i]}, BuildDir(),
                           {display, "SDL_AUDIODRIVER=dummy", "VORN_STATS=1"}, -1,
                           dir + "/vorn-" + renderers[i] + ".log");
        ASSERT_GT(game, 0);
        // Screenshots a second apart until two agree: the buttons have flown in and the
        // page is at rest (a busy machine may take a while).
        std::vector<uint8_t> shot, previous, ignored;
        bool rested = false;
        for (int tries = 0; tries < 30 && !rested; ++tries) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            previous.swap(shot);
            shot.clear();
            // Two black screens before the first picture do not count.
            rested = Capture({xwd, "-root", "-silent"}, {display}, &shot) && shot == previous &&
                     DecodeXwd(shot, &shots[i]) &&
                     LitPixels(shots[i], 0, 0, shots[i].width, shots[i].height) > 1000;
        }
        EXPECT_TRUE(rested) << "the title page never came to rest";
        EXPECT_TRUE(Capture({xdotool, "key", "F12"}, {display}, &ignored));
        int code = WaitFor(game, 8);
        if (code == -1) Stop(game);
        std::string log = ReadFile(dir + "/vorn-" + renderers[i] + ".log");
        EXPECT_EQ(code, 0) << log;
        EXPECT_NE(log.find("presenter " + renderers[i]), std::string::npos) << log;
    }
    pid_t bad = Spawn({BuildDir() + "/vorn", "--renderer", "fast"}, BuildDir(), {display}, -1,
                      dir + "/vorn-bad.log");
    int badCode = WaitFor(bad, 5);
    if (badCode == -1) Stop(bad);
    Stop(server);
    EXPECT_EQ(badCode, 2) << ReadFile(dir + "/vorn-bad.log");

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
