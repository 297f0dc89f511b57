// headless_options.h - what vorn-headless is told to do: its command line and its input script.
//
// The command line names the run's length, its input script, its outputs (trace, page captures,
// audio) and the display depth and start clock. The input script has one action a line ("F down
// KEY", "F up KEY", "F tap KEY", "F move X Y", "F clock MS", and for start-up "0 captions on",
// "0 sound none"; '#' starts a comment) of any length; its key names are script_keys.h's, its
// mouse positions within SCRIPT_COORD_LIMIT. A bad line is refused with its path and number and
// up to SCRIPT_LINE_SHOWN bytes of it.
// Depends on: headless.h (the actions it plays), script_keys.h, the engine (core/report.h:
// EscapeText).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless.h"

// The highest tick a run may end after or an action may name.
constexpr long HEADLESS_FRAME_LIMIT = 100'000'000;
// The highest tick a page capture may name.
constexpr long CAPTURE_TICK_LIMIT = 999'999;
// The default virtual clock at start-up (ms).
constexpr uint32_t DEFAULT_START_TICKS = 1000;
// Mouse positions a script may give, in display pixels: far enough off the display for any
// test, small enough that drawing the pointer never overflows.
constexpr long SCRIPT_COORD_LIMIT = 10000;
// Room for the start of a bad line in its message, its odd bytes written as \xNN.
constexpr int SCRIPT_LINE_SHOWN = 512;

// The command line of vorn-headless.
struct HeadlessOptions {
    long frames = -1; // -1: until the program quits by itself
    const char* input = nullptr;
    const char* trace = nullptr;
    std::vector<int> captures; // ticks, sorted, each once
    std::string captureDir;
    int depth = 16;
    uint32_t startTicks = DEFAULT_START_TICKS;
    const char* audioOut = nullptr;
    bool captions = false; // start with the captions on (the trace then names them)
    bool help = false;     // show the usage and the options, and end
    bool version = false;  // show the version and end
};

// Reads the command line into *options; false (after a message on stderr) on an unknown option
// or a missing or bad value.
bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions* options);

// Writes the tool's usage lines to out; with full, also what each option does and where the
// data tree is looked for (the --help text).
void PrintHeadlessUsage(FILE* out, bool full);

// A "F clock MS" line: tick F runs at virtual time MS (frame 0: start-up does).
struct ScriptClock {
    int frame;
    uint32_t ms;
};

// An input script as read: the actions the backend plays and the clock settings the frame
// loop takes, each sorted by frame (lines of one frame in the order written), and how the
// program starts.
struct InputScript {
    std::vector<ScriptAction> actions;
    std::vector<ScriptClock> clocks;
    bool captions = false; // "0 captions on": with the captions on, as --captions
    bool noSound = false;  // "0 sound none": without a sound device, as a game that found none
};

// Reads an input script from f into *script (added to what it holds); false (after a message
// on stderr naming path and the line number) on the first bad line.
bool ReadInputScript(FILE* f, const char* path, InputScript* script);

// Reads the input script file at path; false (after a message) when it cannot be read to its
// end (a directory cannot) or has a bad line.
bool LoadInputScript(const char* path, InputScript* script);
