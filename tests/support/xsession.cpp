// xsession.cpp - child processes and a private virtual X server for the tests of the real window.
//
// The X server picks a free display itself (-displayfd) and reports it on a pipe once it
// accepts clients. Screenshots are X window dumps (xwd, ZPixmap, 24 or 32 bits per pixel)
// decoded here into RGB.
// Depends on: POSIX (fork, exec, pipes, signals), Xvfb, xwd, xdotool.
#include "support/xsession.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Starts a child; keepFd stays open in it (the X server's display pipe).
pid_t SpawnKeeping(const std::vector<std::string>& argv, const std::string& workdir,
                   const std::vector<std::string>& env, const std::string& outFile,
                   const std::string& errorFile, int keepFd) {
    // The parent returns here with the child's pid, or -1 when fork failed. Everything below runs
    // in the child, which never returns to the caller.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // _exit skips the exit handlers and stream buffers copied from the test program, which would
    // otherwise run or be flushed twice. A caller sees the failure as exit code 127.
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) _exit(127);
    // "-NAME" removes NAME, and "NAME=value" sets it. putenv keeps the pointer it is given instead
    // of copying the text, hence the strdup.
    for (const std::string& e : env) {
        if (!e.empty() && e[0] == '-')
            unsetenv(e.c_str() + 1);
        else
            putenv(strdup(e.c_str()));
    }
    // Opened after the chdir, so a relative name lands in workdir. When the file cannot be opened,
    // the stream stays the inherited one.
    if (!outFile.empty()) {
        int fd = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 1);
    }
    if (!errorFile.empty()) {
        int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) dup2(fd, 2);
    }
    // Drops the descriptors inherited from the test program, and the two opened above, whose
    // duplicates at 1 and 2 remain. A keepFd of -1 matches none, so all of 3 to 255 are closed.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // Reached only when execv fails, since a successful call replaces this program.
    _exit(127);
}

// Reads four bytes, highest first: 00 00 01 02 gives 258. The cast to uint8_t comes first because
// a negative char would be sign-extended and fill the upper bits. The caller makes sure that at +
// 3 lies inside d.
uint32_t Be32(const std::string& d, size_t at) {
    auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(d[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

// Together with the process id, keeps the output files of successive RunProgram calls apart.
int tempCounter = 0;

} // namespace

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

pid_t Spawn(const std::vector<std::string>& argv, const std::string& workdir,
            const std::vector<std::string>& env, const std::string& outFile,
            const std::string& errorFile) {
    return SpawnKeeping(argv, workdir, env, outFile, errorFile, -1);
}

// Polls every 10 ms without blocking. The child is checked before the clock, so even a limit of 0
// notices one that has already ended. A successful wait reaps the child, so its exit code can be
// fetched only once.
int WaitFor(pid_t pid, double seconds) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (r < 0) return -1;
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Stop(pid_t pid) {
    // kill treats 0 and negative numbers as process groups, and -1 as every process it may signal.
    // A failed fork or an XServer that never started brings -1 here.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (WaitFor(pid, 3) == -1) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TraceShows(const std::string& path, const std::string& event, double seconds, int times) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        // Starts from zero on each pass, because the whole trace is read again.
        int seen = 0;
        for (const std::string& line : ReadTrace(path))
            if (line.size() >= event.size() &&
                line.compare(line.size() - event.size(), event.size(), event) == 0)
                ++seen;
        if (seen >= times) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Output goes through files, not pipes, so a child that prints a lot cannot block on a full pipe
// while WaitFor is polling. What was written before a time-out is still handed back.
int RunProgram(const std::vector<std::string>& argv, const std::string& workdir,
               const std::vector<std::string>& env, std::string* out, std::string* err,
               double seconds) {
    std::string base =
        "/tmp/vorn-test-run-" + std::to_string(getpid()) + "-" + std::to_string(tempCounter++);
    std::string outFile = base + ".out", errFile = base + ".err";
    pid_t pid = Spawn(argv, workdir, env, outFile, errFile);
    int code = WaitFor(pid, seconds);
    if (code == -1) Stop(pid);
    if (out) *out = ReadWholeFile(outFile);
    if (err) *err = ReadWholeFile(errFile);
    unlink(outFile.c_str());
    unlink(errFile.c_str());
    return code;
}

// A failed start throws nothing: pid_ stays -1 or display_ stays empty, and Running() tells the
// caller.
XServer::XServer(int width, int height, const std::string& dir) {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    // -noreset: by default the server resets when its last client leaves, and a program
    // started in that moment finds no display (one test starts the game twice in a row).
    pid_ = SpawnKeeping({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                         std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                         "tcp", "-noreset"},
                        "", {}, "", dir + "/xvfb.log", fds[1]);
    // The server now holds the only write end. Were this copy left open, the read below would
    // never see the end of the pipe if the server died without reporting.
    close(fds[1]);
    std::string number;
    char c;
    // Collects the digits up to the line feed: "99\n" makes the display ":99".
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
    Stop(pid_);
}

// Without xdotool, argv[0] is empty, execv fails and the exit code 127 turns into false.
bool XServer::Xdotool(const std::vector<std::string>& args, std::string* out) const {
    std::vector<std::string> argv = {FindProgram("xdotool")};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, "", {DisplayEnv()}, out, nullptr, 20) == 0;
}

std::string XServer::WaitForWindow(const std::string& title, double seconds) const {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        // Every window by class (a name search misses the message box), then their names.
        std::string out;
        if (Xdotool({"search", "--classname", ""}, &out)) {
            std::stringstream ids(out);
            std::string id, name;
            // xdotool ends the name with a line feed, so the title must match whole. A window that
            // closed since the search makes the call fail and is passed over.
            while (std::getline(ids, id))
                if (Xdotool({"getwindowname", id}, &name) && name == title + "\n") return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

bool XServer::WindowSize(const std::string& id, int* width, int* height) const {
    std::string out;
    if (!Xdotool({"getwindowgeometry", "--shell", id}, &out)) return false;
    // The --shell form prints NAME=value lines. The offsets 6 and 7 below skip "WIDTH=" and
    // "HEIGHT=", and atoi stops at the line's end.
    size_t w = out.find("WIDTH="), h = out.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    *width = std::atoi(out.c_str() + w + 6);
    *height = std::atoi(out.c_str() + h + 7);
    return true;
}

bool XServer::Screenshot(RgbImage* image) const {
    std::string xwd;
    if (RunProgram({FindProgram("xwd"), "-root", "-silent"}, "", {DisplayEnv()}, &xwd, nullptr,
                   20) != 0 ||
        xwd.size() < 100)
        return false;
    // The header fields are big-endian whatever the byte order of the pixels. The last one read
    // ends at byte 80, within the 100 checked above.
    uint32_t headerSize = Be32(xwd, 0), version = Be32(xwd, 4), format = Be32(xwd, 8);
    uint32_t width = Be32(xwd, 16), height = Be32(xwd, 20), byteOrder = Be32(xwd, 28);
    uint32_t bitsPerPixel = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48);
    uint32_t masks[3] = {Be32(xwd, 56), Be32(xwd, 60), Be32(xwd, 64)};
    uint32_t colours = Be32(xwd, 76);
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    // The pixels follow the header and a colour table of 12 bytes an entry: a header of 104 bytes
    // and 256 colours put them at 3176.
    size_t data = headerSize + static_cast<size_t>(colours) * 12;
    // Rows are bytesPerLine apart, which may exceed width * bytes through padding. A dump cut
    // short is refused before image is touched.
    if (data + static_cast<size_t>(bytesPerLine) * height > xwd.size()) return false;
    int bytes = static_cast<int>(bitsPerPixel / 8);
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const char* p = &xwd[data + static_cast<size_t>(y) * bytesPerLine + x * bytes];
            uint32_t v = 0;
            for (int i = 0; i < bytes; ++i) {
                // Byte order 0 means lowest byte first: 33 22 11 00 (hex) becomes 0x00112233.
                // Otherwise the first of four bytes is shifted by 24.
                int shift = byteOrder == 0 ? 8 * i : 8 * (bytes - 1 - i);
                v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << shift;
            }
            uint8_t* out = &image->rgb[(static_cast<size_t>(y) * width + x) * 3];
            for (int c = 0; c < 3; ++c) {
                uint32_t m = masks[c];
                // An empty mask leaves the channel at 0; __builtin_ctz is undefined for 0.
                if (!m) continue;
                int low = __builtin_ctz(m);
                // Moves the channel down to bit 0 and stretches its range to 0..255. With mask
                // 0xF800, low is 11 and the largest value 31, so 16 becomes 16 * 255 / 31 = 131.
                // An 8-bit channel keeps its value.
                out[c] = static_cast<uint8_t>(((v & m) >> low) * 255 / (m >> low));
            }
        }
    }
    return true;
}
