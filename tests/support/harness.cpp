// harness.cpp - runs vorn-headless for end-to-end tests and reads what it leaves.
//
// Depends on: support/xsession.h (RunProgram), libpng.
#include "support/harness.h"

#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <png.h>

#include "support/xsession.h"

std::string BuildDir() {
    return VORN_BUILD_DIR;
}

// Empties the folder before use, so traces and captures left by an earlier run of the same name
// cannot pass for new ones. Two runs that overlap therefore need different names.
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

// An empty program selects the build's own vorn-headless; args follow it in argv. The child starts
// in workdir, so relative paths in args count from there.
int RunHeadless(const std::vector<std::string>& args, const std::string& workdir,
                std::string* errors, int timeoutSeconds, const std::string& program) {
    std::vector<std::string> argv = {program.empty() ? BuildDir() + "/vorn-headless" : program};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, workdir, {}, nullptr, errors, timeoutSeconds);
}

// Returns an empty string when the copy fails. A failed create_directories needs no check of its
// own, because copy_file then fails too and sets error again.
std::string LoneHeadless(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir + "/bin", error);
    std::filesystem::copy_file(BuildDir() + "/vorn-headless", dir + "/bin/vorn-headless",
                               std::filesystem::copy_options::overwrite_existing, error);
    return error ? "" : dir + "/bin/vorn-headless";
}

// A file that cannot be opened gives an empty list, the same as an empty trace.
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
    // Must be set before PNG_IMAGE_SIZE, which depends on it: with three bytes per pixel, a 640 by
    // 480 picture needs 921600 bytes.
    png.format = PNG_FORMAT_RGB;
    image->width = static_cast<int>(png.width);
    image->height = static_cast<int>(png.height);
    image->rgb.assign(PNG_IMAGE_SIZE(png), 0);
    // Row stride 0 means tightly packed rows, top row first. On failure width and height stay set
    // and only rgb is emptied, so callers must go by the return value.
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

// Spreads the click over five ticks: for tick 100 the move is at 100, the press at 102 and the
// release at 104.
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
        // On this early return the program has not run: errors says why and trace stays empty.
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

// Splits at the first space: "12 mode MenuMode setup" becomes tick 12 and text "mode MenuMode
// setup". Lines without a space are dropped.
std::vector<TraceEvent> TraceEvents(const ScriptRun& run) {
    std::vector<TraceEvent> events;
    for (const std::string& line : run.trace) {
        size_t space = line.find(' ');
        if (space != std::string::npos)
            events.push_back({std::atoi(line.c_str()), line.substr(space + 1)});
    }
    return events;
}

// Matches the start of the event text, so "mode" also finds "mode MenuMode setup"; ticks keep
// trace order and may repeat.
std::vector<int> TicksOf(const ScriptRun& run, const std::string& prefix) {
    std::vector<int> ticks;
    for (const TraceEvent& e : TraceEvents(run))
        if (e.text.compare(0, prefix.size(), prefix) == 0) ticks.push_back(e.tick);
    return ticks;
}

// Unlike TicksOf, the whole text must match; gives the first match, or -1 if there is none.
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
    // Pads the tick to six digits, so tick 42 reads /frame-000042.png; dir comes without a
    // trailing slash.
    std::snprintf(name, sizeof name, "/frame-%06d.png", tick);
    return ReadPng(dir + name, image);
}
