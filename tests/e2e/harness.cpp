// harness.cpp - runs vorn-headless for end-to-end tests and reads what it leaves.
//
// Depends on: POSIX (fork, exec, waitpid, mkstemp), libpng.
#include "e2e/harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the headless program as a child process with a scripted input, then turns the files it
// leaves into values that tests can compare. RunScript ties the steps together: it prepares an
// emptied folder, writes the script, runs the child with its trace and captures directed there,
// and loads the trace. The event helpers then search those stored lines by tick, while captured
// pages are decoded from the same folder on request. Results therefore stay readable only until
// the next run under the same name.
std::string BuildDir() {
    return VORN_BUILD_DIR;
}

// Filesystem errors land in ec and are dropped, so a folder that could not be made shows up only
// when a later write or read in it fails.
std::string MakeWorkDir(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(BuildDir()) / "e2e-work" / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

bool WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

int RunHeadless(const std::vector<std::string>& args, const std::string& workdir,
                std::string* errors, int timeoutSeconds) {
    std::string program = BuildDir() + "/vorn-headless";
    // Standard error goes to a file of this run's own: runs from one start directory may
    // overlap when the test programs run in parallel.
    char errorFile[] = "/tmp/vorn-headless-errors-XXXXXX";
    // mkstemp replaces the X's in place, so errorFile then holds the real name. With errorFd at -1
    // the child keeps the parent's standard error and *errors is left alone.
    int errorFd = errors ? mkstemp(errorFile) : -1;
    pid_t pid = fork();
    if (pid < 0) {
        if (errorFd >= 0) {
            close(errorFd);
            unlink(errorFile);
        }
        return -1;
    }
    if (pid == 0) {
        if (chdir(workdir.c_str()) != 0) _exit(127);
        if (errorFd >= 0) {
            dup2(errorFd, 2);
            close(errorFd);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the test process. The caller
        // sees 127 as an ordinary exit code.
        _exit(127);
    }
    int status = 0;
    bool finished = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        // WNOHANG returns at once while the child runs, which leaves room for the deadline check;
        // a blocking wait could not time out.
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            finished = true;
            break;
        }
        if (r < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child must still be reaped or it stays a zombie. finished remains false,
            // so the result is -1 whatever status holds.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (errorFd >= 0) {
        close(errorFd);
        // Opened anew by name to read from the start: errorFd shares its file offset with the
        // child, whose writes moved it.
        std::ifstream in(errorFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        *errors = ss.str();
        unlink(errorFile);
    }
    if (!finished) return -1;
    if (!WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::vector<std::string> ReadTrace(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool ReadPng(const std::string& path, RgbImage* image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // A row stride of 0 means tightly packed rows, matching the width * height * 3 buffer. On
    // failure rgb is emptied but width and height keep their new values.
    if (!png_image_finish_read(&png, nullptr, image->rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        image->rgb.clear();
        return false;
    }
    return true;
}

std::string Move(int tick, int x, int y) {
    return std::to_string(tick) + " move " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// ClickAt(10, p) moves at tick 10, presses at 12 and releases at 14.
std::string ClickAt(int tick, ScreenPoint at) {
    return Move(tick, at) + std::to_string(tick + 2) + " down mouse\n" + std::to_string(tick + 4) +
           " up mouse\n";
}

ScriptRun RunScript(const std::string& name, const std::string& script, int frames,
                    const std::vector<std::string>& extra, int timeoutSeconds) {
    ScriptRun run;
    run.dir = MakeWorkDir(name);
    std::vector<std::string> args = {"--trace", run.dir + "/t.txt", "--capture-dir", run.dir};
    if (!script.empty()) {
        if (!WriteTextFile(run.dir + "/in.txt", script)) {
            run.errors = "cannot write " + run.dir + "/in.txt";
            return run;
        }
        args.insert(args.end(), {"--input", run.dir + "/in.txt"});
    }
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
    args.insert(args.end(), extra.begin(), extra.end());
    run.code = RunHeadless(args, BuildDir(), &run.errors, timeoutSeconds);
    run.trace = ReadTrace(run.dir + "/t.txt");
    return run;
}

// Splits at the first space: "250 transition start" becomes tick 250 and "transition start". Lines
// without a space are dropped.
std::vector<TraceEvent> TraceEvents(const ScriptRun& run) {
    std::vector<TraceEvent> events;
    for (const std::string& line : run.trace) {
        size_t space = line.find(' ');
        if (space != std::string::npos)
            events.push_back({std::atoi(line.c_str()), line.substr(space + 1)});
    }
    return events;
}

// Matches by prefix and keeps trace order, so two matching events in one tick give that tick
// twice.
std::vector<int> TicksOf(const ScriptRun& run, const std::string& prefix) {
    std::vector<int> ticks;
    for (const TraceEvent& e : TraceEvents(run))
        if (e.text.compare(0, prefix.size(), prefix) == 0) ticks.push_back(e.tick);
    return ticks;
}

int TickOfEvent(const ScriptRun& run, const std::string& text) {
    for (const TraceEvent& e : TraceEvents(run))
        if (e.text == text) return e.tick;
    return -1;
}

std::string TraceText(const ScriptRun& run) {
    std::string text;
    for (const std::string& line : run.trace)
        text += line + "\n";
    return text;
}

bool ReadCapture(const std::string& dir, int tick, RgbImage* image) {
    char name[32];
    // Tick 300 gives "/frame-000300.png".
    std::snprintf(name, sizeof name, "/frame-%06d.png", tick);
    return ReadPng(dir + name, image);
}
