// headless_tool.cpp - vorn-headless: the engine and games run on the headless backend.
//
// Reads the command line and the input script, opens the outputs (trace, WAV file, capture
// directory), starts the program and runs its frame loop in virtual time: each frame at the
// first millisecond the pacing rule allows, or at the time a script's clock line gives; the
// time that passed is mixed into the audio, and the pages named on the command line are
// captured as PNG files after their tick, as shown (with a sign over the page while one is
// up). While the program is paused each pass of the loop runs no tick and takes one frame
// period; the script's frames, the captures and --frames count passes (ticks, and paused
// passes). The data tree is looked for as the game looks for it (the game's options.h). Exit
// codes: 0 after a normal quit or the last frame, 1 after a fatal error, 2 for a bad command
// line, script or output file.
// Depends on: headless.h (the backend), headless_options.h, png_writer.h, wav_writer.h, the
// game's options.h (the data search, the version), the engine (platform/engine.h,
// core/report.h, app/services/display.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/engine.h"
#include "app/services/display.h"
#include "backends/headless/headless.h"
#include "tools/headless/headless_options.h"
#include "platform/platform.h"
#include "tools/headless/png_writer.h"
#include "backends/sdl/options.h"
#include "tools/headless/wav_writer.h"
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
    if (!WritePagePng(path, page, displayWidth, displayHeight, displayDepth)) {
        ReportErrorf("WriteCapture() - Couldn't write '%s'\n", path);
        return false;
    }
    return true;
}

// Shuts the services down, writes the last trace line and closes the outputs.
int Finish(int code) {
    ShutdownServices();
    Trace("quit %d", code);
    HeadlessCloseTraceFile();
    CloseWav(&wav);
    return code;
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
    InputScript script;
    if (o.input && !LoadInputScript(o.input, &script)) return EXIT_USAGE;
    HeadlessSetActions(std::move(script.actions));
    if (o.trace && !HeadlessOpenTraceFile(o.trace)) {
        std::fprintf(stderr, "vorn-headless: cannot write trace file '%s'\n", o.trace);
        return EXIT_USAGE;
    }
    if (o.audioOut) {
        if (!OpenWav(&wav, o.audioOut, HEADLESS_AUDIO_RATE)) {
            std::fprintf(stderr, "vorn-headless: cannot write audio file '%s'\n", o.audioOut);
            return EXIT_USAGE;
        }
        HeadlessSetAudioSink(WriteWavSamples);
    }
    if (!o.captureDir.empty()) {
        // The capture directory is made (with its parents) when it does not exist yet.
        std::error_code error;
        std::filesystem::create_directories(o.captureDir, error);
        if (error) {
            std::fprintf(stderr, "vorn-headless: cannot make capture directory '%s': %s\n",
                         o.captureDir.c_str(), error.message().c_str());
            return EXIT_FATAL;
        }
    }
    HeadlessSetDisplayDepth(o.depth);
    const std::vector<ScriptClock>& clocks = script.clocks;
    size_t nextClock = 0;
    uint32_t ticks = o.startTicks;
    // A script's clock for frame 0 is the clock of start-up.
    while (nextClock < clocks.size() && clocks[nextClock].frame == 0)
        ticks = clocks[nextClock++].ms;
    HeadlessSetTicks(ticks);
    AppActivate(1);

    // The data tree is found as the game finds it. Start-up takes the data's folder as the
    // file service's base (a full path); the tool then returns to the start directory, where
    // the pages it captures are written.
    char startDir[CAPTURE_PATH_SIZE];
    if (!getcwd(startDir, sizeof startDir)) startDir[0] = 0;
    if (!EnterDataTree()) return Finish(EXIT_FATAL);
    bool started = AppStartup();
    if (startDir[0] && chdir(startDir) != 0) {
        std::fprintf(stderr, "vorn-headless: cannot return to '%s'\n", startDir);
        return Finish(EXIT_FATAL);
    }
    if (!started) return Finish(EXIT_FATAL);

    size_t nextCapture = 0;
    char path[CAPTURE_PATH_SIZE];
    for (;;) {
        int code = EXIT_NORMAL;
        if (AppQuitPosted(&code)) return Finish(code);
        if (o.frames >= 0 && HeadlessPass() >= o.frames) {
            RequestQuit();
            continue;
        }
        const uint32_t begin = PlatTicks();
        ticks = begin;
        if (AppPaused()) {
            // Paused: a pass of one frame period runs no tick; the script goes on.
            ticks += PAUSED_PASS_MS;
            HeadlessSetTicks(ticks);
            HeadlessPausedPass();
        } else {
            // A scripted clock moves the frame to its time (never back), also to a time the
            // pacing would not yet allow: a recorded game makes up a late frame by running the
            // next one early. Otherwise the frame waits in virtual time until the pacing rule
            // lets it run (bounded, should the clock ever wrap).
            int frame = HeadlessPass() + 1;
            while (nextClock < clocks.size() && clocks[nextClock].frame < frame)
                ++nextClock;
            if (nextClock < clocks.size() && clocks[nextClock].frame == frame &&
                clocks[nextClock].ms - begin < CLOCK_AHEAD_LIMIT) {
                ticks = clocks[nextClock].ms;
            } else {
                ticks += AppFrameWait(previousFrameTime, ticks);
            }
            HeadlessSetTicks(ticks);
            AppFrame(ticks);
        }
        HeadlessMixAudio(ticks - begin);
        const int pass = HeadlessPass();
        while (nextCapture < o.captures.size() && o.captures[nextCapture] < pass)
            ++nextCapture;
        if (nextCapture < o.captures.size() && o.captures[nextCapture] == pass) {
            if (o.captureDir.empty())
                std::snprintf(path, sizeof path, "frame-%06d.png", pass);
            else
                std::snprintf(path, sizeof path, "%s/frame-%06d.png", o.captureDir.c_str(), pass);
            if (WriteCapture(path)) Trace("capture %s", path);
            ++nextCapture;
        }
    }
}
