// headless_tool.cpp - vorn-headless: the engine and games run on the headless backend.
//
// Reads the command line and the input script, opens the outputs (trace, WAV file, capture
// directory), starts the program and runs its frame loop in virtual time: each frame at the
// first millisecond the pacing rule allows, or at the time a script's clock line gives; the
// time that passed is mixed into the audio, and the pages named on the command line are
// captured as PNG files after their tick, as shown (with a sign over the page while one is
// up). While the program is paused each pass of the loop runs no tick and takes one frame
// period; the script's frames, the captures and --frames count passes (ticks, and paused
// passes). SIGTERM, SIGINT and SIGHUP end the run as the last frame does, and the trace is
// written out after every pass. The data tree is looked for as the game looks for it (the
// game's options.h). Exit codes: 0 after a normal quit, the last frame or such a signal, 1 after
// a fatal error or when an output could not be written whole (a full disk), 2 for a bad command
// line, script or output file.
// Depends on: headless.h (the backend), headless_options.h, png_writer.h, the WAVE writer
// (app/services/wave_writer.h), sound (a script's run without a sound device), the game's
// options.h (the data search, the version), the engine (platform/engine.h, core/report.h,
// core/outputs.h, app/services/display.h).
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/engine.h"
#include "app/services/display.h"
#include "app/services/sound.h"
#include "app/services/wave_writer.h"
#include "backends/headless/headless.h"
#include "tools/headless/headless_options.h"
#include "app/program/captions.h"
#include "platform/platform.h"
#include "tools/headless/png_writer.h"
#include "backends/desktop/options.h"
#include "core/outputs.h"
#include "core/report.h"

namespace {

// Room for a capture's path: the directory and "frame-NNNNNN.png".
constexpr int CAPTURE_PATH_SIZE = 4096;
// A scripted clock at most this far ahead of the clock (modulo 2^32) moves it; one further
// ahead is behind it, and the frame runs when the pacing allows.
constexpr uint32_t CLOCK_AHEAD_LIMIT = 0x80000000u;
// The virtual time a pass of the loop takes while the program is paused: one frame period.
constexpr uint32_t PAUSED_PASS_MS = 13;

WavFile wav;
const char* tracePath = nullptr; // the outputs' names, for messages
const char* audioPath = nullptr;

void WriteWavSamples(const int16_t* samples, int frames) {
    WriteWav(&wav, samples, frames);
}

// Writes the visible page as a PNG file. A page that cannot be written is a fatal error
// (exit code 1).
bool WriteCapture(const char* path) {
    const uint16_t* page = ShownPicture();
    if (!page) {
        ReportErrorf("WriteCapture() - No page to capture for '%s'\n", path);
        return false;
    }
    errno = 0;
    if (!WritePagePng(path, page, displayWidth, displayHeight, displayDepth)) {
        ReportErrorf("WriteCapture() - Couldn't write '%s': %s\n", path,
                     std::strerror(errno != 0 ? errno : EIO));
        return false;
    }
    return true;
}

// Shuts the engine down (its last trace line included) and closes the outputs; the exit code.
int Finish(int code) {
    AppShutdown(code);
    // An output cut short (a full disk) fails the run, also one that ended normally.
    const int traceError = HeadlessCloseTraceFile();
    const int audioError = CloseWav(&wav);
    if (traceError) ReportOutputFailure("vorn-headless", "trace file", tracePath, traceError);
    if (audioError) ReportOutputFailure("vorn-headless", "audio file", audioPath, audioError);
    if ((traceError || audioError) && code == EXIT_NORMAL) code = EXIT_FATAL;
    return code;
}

// Loads the input script and opens the outputs the command line names: the trace, the WAV
// file (whose writer becomes the audio sink) and the capture directory (made with its parents
// when it does not exist yet). EXIT_NORMAL, or the exit code to end with.
int OpenOutputs(const HeadlessOptions& o, InputScript* script) {
    if (o.input && !LoadInputScript(o.input, script)) return EXIT_USAGE;
    HeadlessSetActions(std::move(script->actions));
    tracePath = o.trace;
    audioPath = o.audioOut;
    // The open's own error number says why an output cannot be written.
    if (o.trace && !HeadlessOpenTraceFile(o.trace)) {
        ReportOutputFailure("vorn-headless", "trace file", o.trace, errno);
        return EXIT_USAGE;
    }
    if (o.audioOut) {
        if (!OpenWav(&wav, o.audioOut, HEADLESS_AUDIO_RATE)) {
            ReportOutputFailure("vorn-headless", "audio file", o.audioOut, errno);
            return EXIT_USAGE;
        }
        HeadlessSetAudioSink(WriteWavSamples);
    }
    if (!o.captureDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(o.captureDir, error);
        if (error) {
            std::fprintf(stderr, "vorn-headless: cannot make capture directory '%s': %s\n",
                         o.captureDir.c_str(), error.message().c_str());
            return EXIT_FATAL;
        }
    }
    return EXIT_NORMAL;
}

// Where the run stands in the script's clock lines and the command line's captures.
struct Progress {
    size_t nextClock = 0;
    size_t nextCapture = 0;
};

// The clock of start-up: the script's clock for frame 0 when it has one, else the command
// line's start ticks.
uint32_t StartTicks(const HeadlessOptions& o, const std::vector<ScriptClock>& clocks,
                    Progress* at) {
    uint32_t ticks = o.startTicks;
    while (at->nextClock < clocks.size() && clocks[at->nextClock].frame == 0)
        ticks = clocks[at->nextClock++].ms;
    return ticks;
}

// The time of the next frame, from `begin` on. A scripted clock moves the frame to its time
// (never back), also to a time the pacing would not yet allow: a recorded game makes up a late
// frame by running the next one early. Otherwise the frame waits in virtual time until the
// pacing rule lets it run (bounded, should the clock ever wrap).
uint32_t NextFrameTicks(const std::vector<ScriptClock>& clocks, uint32_t begin, Progress* at) {
    int frame = HeadlessPass() + 1;
    while (at->nextClock < clocks.size() && clocks[at->nextClock].frame < frame)
        ++at->nextClock;
    if (at->nextClock < clocks.size() && clocks[at->nextClock].frame == frame &&
        clocks[at->nextClock].ms - begin < CLOCK_AHEAD_LIMIT)
        return clocks[at->nextClock].ms;
    return begin + AppFrameWait(previousFrameTime, begin);
}

// Captures the visible page when the frame just run is one the command line names.
void CaptureIfNamed(const HeadlessOptions& o, Progress* at) {
    const int pass = HeadlessPass();
    while (at->nextCapture < o.captures.size() && o.captures[at->nextCapture] < pass)
        ++at->nextCapture;
    if (at->nextCapture >= o.captures.size() || o.captures[at->nextCapture] != pass) return;
    char path[CAPTURE_PATH_SIZE];
    if (o.captureDir.empty())
        std::snprintf(path, sizeof path, "frame-%06d.png", pass);
    else
        std::snprintf(path, sizeof path, "%s/frame-%06d.png", o.captureDir.c_str(), pass);
    if (WriteCapture(path)) Trace("capture %s", path);
    ++at->nextCapture;
}

// The signal that asked the tool to stop (SIGTERM, SIGINT, SIGHUP), or 0.
volatile sig_atomic_t stopSignal = 0;

// SIGTERM, SIGINT and SIGHUP end the run after the frame that runs, as --frames does: the
// trace and the WAV file are closed whole.
void StopAtSignals() {
    struct sigaction stop {};
    stop.sa_handler = [](int signal) { stopSignal = signal; };
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &stop, nullptr);
}

// The frame loop in virtual time, until the quit message (posted by the game, after the last
// frame the command line allows, or at a signal). The quit code.
int RunFrames(const HeadlessOptions& o, const std::vector<ScriptClock>& clocks, Progress* at) {
    for (;;) {
        int code = EXIT_NORMAL;
        if (AppQuitPosted(&code)) return code;
        if ((o.frames >= 0 && HeadlessPass() >= o.frames) || stopSignal != 0) {
            RequestQuit();
            continue;
        }
        const uint32_t begin = PlatTicks();
        uint32_t ticks = begin;
        // The script's keys for the next tick come after the mouse sample, as keys pressed
        // between two frames do; one that pauses makes this pass a paused one.
        if (!AppPaused()) HeadlessKeysBeforeTick();
        if (AppPaused()) {
            // Paused: a pass of one frame period runs no tick; the script goes on.
            ticks += PAUSED_PASS_MS;
            HeadlessSetTicks(ticks);
            HeadlessPausedPass();
        } else {
            ticks = NextFrameTicks(clocks, begin, at);
            HeadlessSetTicks(ticks);
            AppFrame(ticks);
        }
        HeadlessMixAudio(ticks - begin);
        CaptureIfNamed(o, at);
        HeadlessFlushTraceFile();
    }
}

// Starts the program on the data tree, found as the game finds it. Start-up takes the data's
// folder as the file service's base (a full path); the tool then returns to the start
// directory, where the pages it captures are written. false after a fatal error.
bool StartInDataTree() {
    char startDir[CAPTURE_PATH_SIZE];
    if (!getcwd(startDir, sizeof startDir)) startDir[0] = 0;
    if (!EnterDataTree()) return false;
    bool started = AppStartup();
    if (startDir[0] && chdir(startDir) != 0) {
        std::fprintf(stderr, "vorn-headless: cannot return to '%s'\n", startDir);
        return false;
    }
    return started;
}

} // namespace

int main(int argc, char** argv) {
    HeadlessOptions o;
    if (!ParseHeadlessOptions(argc, argv, &o)) {
        PrintHeadlessUsage(stderr, false);
        return EXIT_USAGE;
    }
    if (o.help) {
        PrintHeadlessUsage(stdout, true);
        return EXIT_NORMAL;
    }
    if (o.version) {
        std::printf("vorn-headless %s\n", GameVersion());
        return EXIT_NORMAL;
    }
    StopAtSignals();
    InputScript script;
    const int opened = OpenOutputs(o, &script);
    if (opened != EXIT_NORMAL) return opened;
    HeadlessSetDisplayDepth(o.depth);
    Progress at;
    HeadlessSetTicks(StartTicks(o, script.clocks, &at));
    AppActivate(1);
    // A game recorded without a sound device replays without one: its captions are on and
    // last as long as they did there.
    if (script.noSound) SetNoSoundDevice(true);
    if (!StartInDataTree()) return Finish(EXIT_FATAL);
    if (o.captions || script.captions) SetCaptionsWanted(true);
    return Finish(RunFrames(o, script.clocks, &at));
}
