// harness.h - helpers for end-to-end tests that run the headless tool vorn-headless.
//
// Runs build/vorn-headless in a chosen start directory, reads back its trace and its captured
// pages, and makes scratch directories below the build folder. For scripted runs from the
// build folder: input script lines, the menu buttons' resting places and one call that runs a
// script and reads the trace. Built into the test support library, so every test program can
// use it.
// Depends on: the build folder (VORN_BUILD_DIR), libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The build folder, where vorn, vorn-headless and data/ live.
std::string BuildDir();

// A new empty directory below the build folder's e2e-work/ (emptied first when it exists).
// Tests run in parallel: each test uses names of its own.
std::string MakeWorkDir(const std::string& name);

// Writes text into a file (an input script, for instance); false when it cannot be written.
bool WriteTextFile(const std::string& path, const std::string& text);

// Runs vorn-headless with args in workdir (the program's start directory) and waits for it.
// Returns its exit code; -1 when it could not run, was killed or ran longer than timeoutSeconds.
// With errors given, its standard error output is stored there. program names another copy of
// the tool (LoneHeadless) instead of the build's.
int RunHeadless(const std::vector<std::string>& args, const std::string& workdir,
                std::string* errors = nullptr, int timeoutSeconds = 240,
                const std::string& program = "");

// A copy of the build's vorn-headless in dir/bin/, where no data tree lies beside it or in an
// installed place: it finds data only in its start directory. Its path ("" when it cannot be
// copied).
std::string LoneHeadless(const std::string& dir);

// The lines of a trace file, without line feeds; empty when it cannot be read.
std::vector<std::string> ReadTrace(const std::string& path);

// An 8-bit RGB picture.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // width * height * 3 bytes, rows top to bottom
    const uint8_t* Pixel(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
};

// Reads a PNG file into RGB (grey and palette pictures are widened, alpha is dropped).
bool ReadPng(const std::string& path, RgbImage* image);

// ---- scripted runs from the build folder ----

// A point on the display, in whole pixels.
struct ScreenPoint {
    int x, y;
};

// Where the menu's buttons rest once the title page has settled (their hot spots in whole
// pixels), for scripts that point at them.
constexpr ScreenPoint kAboutButton = {224, 114};
constexpr ScreenPoint kQuizButton = {350, 226};
constexpr ScreenPoint kSnackButton = {421, 386};
constexpr ScreenPoint kExitButton = {40, 440};

// The script line "<tick> move <x> <y>".
std::string Move(int tick, int x, int y);
inline std::string Move(int tick, ScreenPoint at) {
    return Move(tick, at.x, at.y);
}

// The script lines of a click: the mouse moves to at at tick, the left button goes down two
// ticks later and up two ticks after that.
std::string ClickAt(int tick, ScreenPoint at);

// A finished scripted run: its folder, exit code (-1 when it could not run), standard error
// and trace lines.
struct ScriptRun {
    std::string dir;
    int code = -1;
    std::string errors;
    std::vector<std::string> trace;
};

// Runs vorn-headless from the build folder with script as its input (no input when empty) for
// frames frames (0: until it ends by itself), followed by the extra arguments. The run's folder
// is a fresh work directory called name: it gets the script, the trace (t.txt) and the
// captured pages.
ScriptRun RunScript(const std::string& name, const std::string& script, int frames,
                    const std::vector<std::string>& extra = {}, int timeoutSeconds = 240);

// The ticks of the trace lines whose event (the text after the tick) starts with prefix.
std::vector<int> TicksOf(const ScriptRun& run, const std::string& prefix);

// The tick of the first trace line whose event is text, or -1.
int TickOfEvent(const ScriptRun& run, const std::string& text);

// The trace as one text, a line each (for failure messages).
std::string TraceText(const ScriptRun& run);

// Reads the page captured at tick ("frame-NNNNNN.png" in the run's folder).
bool ReadCapture(const std::string& dir, int tick, RgbImage* image);

// A trace line split into its tick and its event.
struct TraceEvent {
    int tick;
    std::string text;
};

// The run's trace lines as events, in order (lines without an event are left out).
std::vector<TraceEvent> TraceEvents(const ScriptRun& run);
