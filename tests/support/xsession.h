// xsession.h - helpers for the tests of the real window: child processes, a private virtual X
// server, its screen and its windows.
//
// Processes are started with fork/exec (no shell), with extra environment entries ("NAME=value")
// or removed ones ("-NAME"), and waited for with a time limit. An XServer is an Xvfb of a
// given screen size on a free display number, stopped with the object.
// Depends on: POSIX, Xvfb, xwd and xdotool (Debian packages xvfb, x11-apps, xdotool).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "support/harness.h"

// The full path of a program found in PATH, or "".
std::string FindProgram(const char* name);

// Starts argv[0] (a path) in workdir (unchanged when empty) with standard output and standard
// error going to the given files (inherited when empty).
pid_t Spawn(const std::vector<std::string>& argv, const std::string& workdir,
            const std::vector<std::string>& env, const std::string& outFile = "",
            const std::string& errorFile = "");

// Waits up to seconds for the process: its exit code, or -1 (still running or killed).
int WaitFor(pid_t pid, double seconds);

// Ends a process (SIGTERM, then SIGKILL) and reaps it.
void Stop(pid_t pid);

// Runs a program to its end (at most seconds); its exit code (-1 on a time-out), and its
// standard output and error when asked for.
int RunProgram(const std::vector<std::string>& argv, const std::string& workdir,
               const std::vector<std::string>& env, std::string* out = nullptr,
               std::string* err = nullptr, double seconds = 60);

// A whole file's bytes ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// Waits up to seconds for a trace file to hold at least `times` lines that end in event (a
// running game's trace, read over and over).
bool TraceShows(const std::string& path, const std::string& event, double seconds, int times = 1);

// A virtual X server on its own display.
class XServer {
  public:
    // Starts Xvfb with a screen of width x height x 24; logs go below dir.
    XServer(int width, int height, const std::string& dir);
    ~XServer();
    bool Running() const { return pid_ > 0 && !display_.empty(); }
    // "DISPLAY=:N", for a child's environment.
    std::string DisplayEnv() const { return "DISPLAY=" + display_; }
    // Runs xdotool with args on this display; true when it succeeded, its output in out.
    bool Xdotool(const std::vector<std::string>& args, std::string* out = nullptr) const;
    // Waits up to seconds for a window of that title; its id, or "".
    std::string WaitForWindow(const std::string& title, double seconds) const;
    // The geometry of a window: its size in pixels. false when xdotool cannot tell.
    bool WindowSize(const std::string& id, int* width, int* height) const;
    // The whole screen as RGB (xwd).
    bool Screenshot(RgbImage* image) const;

  private:
    pid_t pid_ = -1;
    std::string display_;
};
