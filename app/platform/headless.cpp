// headless.cpp - the platform without a window or device, for tests and tools.
//
// A virtual millisecond clock that moves only when the frame loop waits (each frame exactly
// when the pacing rule first allows it), scripted input applied between frames, pages captured
// as PNG files, an event trace (a file, and a ring of the latest HEADLESS_TRACE_LINES lines for
// tests), and a virtual 22050 Hz mono audio device whose mixed samples go to a WAV file or
// nowhere. Built twice: as the tool vorn-headless (with main) and, with
// VORN_HEADLESS_NO_MAIN, as the platform of the test programs.
// Depends on: the engine (app/app.h, app/input.h, app/display.h), libpng.
#include "app/platform/headless.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <png.h>

#include "app/app.h"
#include "app/display.h"
#include "app/input.h"
#include "app/platform/platform.h"
#include "core/lines.h"

namespace {

constexpr int AUDIO_RATE = 22050;
constexpr int AUDIO_CHUNK = 512; // sample frames per mixer call

uint32_t ticks = 0;
int cursorX = 0, cursorY = 0;
bool cursorReadable = true;
int forcedDepth = 16;
int refusedDepth = 0; // a display mode depth PlatOpenDisplay refuses; -1 refuses every one

// What a window would show, kept from the rectangles PlatPresent is given.
constexpr int MIRROR_WIDTH = 640;
constexpr int MIRROR_HEIGHT = 480;
uint16_t mirror[MIRROR_WIDTH * MIRROR_HEIGHT];
long presentCalls = 0;
long presentedPixels = 0;
long badRects = 0;

PlatAudioFn audioFn = nullptr;
uint32_t audioCarry = 0; // ms * AUDIO_RATE not yet turned into whole frames (< 1000)
int16_t audioBuffer[AUDIO_CHUNK];
FILE* wavFile = nullptr;
uint32_t wavDataBytes = 0;

char traceRing[HEADLESS_TRACE_LINES][HEADLESS_TRACE_LINE_SIZE];
int traceCount = 0;
FILE* traceFile = nullptr;

// One line of an input script.
enum class ActionKind { Down, Up, Tap, Move, Clock };
struct Action {
    int frame;
    ActionKind kind;
    int key;     // virtual-key code (Down, Up, Tap)
    int x, y;    // display pixels (Move)
    uint32_t ms; // virtual time (Clock: kept apart from the actions, in `clocks`)
};
std::vector<Action> actions; // sorted by frame, filled before start-up
size_t nextAction = 0;

// A "F clock MS" line: tick F runs at virtual time MS (frame 0: start-up does).
struct ClockSetting {
    int frame;
    uint32_t ms;
};
std::vector<ClockSetting> clocks; // sorted by frame, filled before start-up
size_t nextClock = 0;

// Applies every scripted action meant for the ticks up to `frame`.
void ApplyActions(int frame) {
    while (nextAction < actions.size() && actions[nextAction].frame <= frame) {
        const Action& a = actions[nextAction++];
        switch (a.kind) {
        case ActionKind::Down:
            InputKeyEvent(a.key, true);
            break;
        case ActionKind::Up:
            InputKeyEvent(a.key, false);
            break;
        case ActionKind::Tap:
            InputKeyEvent(a.key, true);
            InputKeyEvent(a.key, false);
            break;
        case ActionKind::Move:
            cursorX = a.x;
            cursorY = a.y;
            cursorReadable = true;
            break;
        case ActionKind::Clock: // kept in `clocks`, never among the actions
            break;
        }
    }
}

void WriteLe(FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

} // namespace

// ---- the platform contract ----

uint32_t PlatTicks() {
    return ticks;
}

bool PlatOpenWindow(const char*) {
    return true;
}

void PlatShowCursor(bool) {}

bool PlatOpenDisplay(int, int, int* depth) {
    if (refusedDepth == -1 || refusedDepth == *depth) return false;
    if (forcedDepth == 15) *depth = 15;
    return true;
}

void PlatPresent(const uint16_t* pixels, int width, int height, int, const PlatRect* changed,
                 int count) {
    // The mirror is what a window would show: it takes only the rectangles handed over.
    if (!pixels || width != MIRROR_WIDTH || height != MIRROR_HEIGHT) return;
    ++presentCalls;
    for (int i = 0; i < count; ++i) {
        const PlatRect& r = changed[i];
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > width ||
            r.y + r.height > height) {
            ++badRects;
            continue;
        }
        for (int y = r.y; y < r.y + r.height; ++y)
            std::memcpy(mirror + y * width + r.x, pixels + y * width + r.x,
                        static_cast<size_t>(r.width) * 2);
        presentedPixels += static_cast<long>(r.width) * r.height;
    }
}

void PlatCloseDisplay() {}

void PlatMessageBox(const char* caption, const char* text) {
    // One line on stderr, whether or not the text ends in a line feed.
    const int length = static_cast<int>(LineLength(text));
    std::fprintf(stderr, "%s: %.*s\n", caption, length, text);
}

bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn) {
    *rate = AUDIO_RATE;
    *channels = 1;
    audioFn = fn;
    audioCarry = 0;
    return true;
}

void PlatLockAudio() {}
void PlatUnlockAudio() {}

void PlatCloseAudio() {
    audioFn = nullptr;
}

bool PlatCursorPos(int* x, int* y) {
    // PollInput asks first thing before the next tick: everything scripted for that tick (and
    // before) happens now, after the previous tick's key queries.
    ApplyActions(systemTickCount + 1);
    if (!cursorReadable) return false;
    *x = cursorX;
    *y = cursorY;
    return true;
}

void PlatTrace(const char* line) {
    char* slot = traceRing[traceCount % HEADLESS_TRACE_LINES];
    std::snprintf(slot, HEADLESS_TRACE_LINE_SIZE, "%s", line);
    ++traceCount;
    if (traceFile) {
        std::fputs(line, traceFile);
        std::fputc('\n', traceFile);
    }
}

// ---- test hooks ----

void HeadlessSetTicks(uint32_t ms) {
    ticks = ms;
}
void HeadlessAdvanceTicks(uint32_t ms) {
    ticks += ms;
}

void HeadlessSetCursor(int x, int y, bool readable) {
    cursorX = x;
    cursorY = y;
    cursorReadable = readable;
}

void HeadlessKeyEvent(int key, bool down) {
    InputKeyEvent(key, down);
}

void HeadlessSetDisplayDepth(int depth) {
    forcedDepth = depth == 15 ? 15 : 16;
}

int HeadlessTraceCount() {
    return traceCount;
}

const char* HeadlessTraceLine(int i) {
    int first = traceCount > HEADLESS_TRACE_LINES ? traceCount - HEADLESS_TRACE_LINES : 0;
    int kept = traceCount - first;
    if (i < 0 || i >= kept) return "";
    return traceRing[(first + i) % HEADLESS_TRACE_LINES];
}

void HeadlessClearTrace() {
    traceCount = 0;
}

bool HeadlessTraced(const char* text) {
    int kept = std::min(traceCount, HEADLESS_TRACE_LINES);
    for (int i = 0; i < kept; ++i)
        if (std::strcmp(HeadlessTraceLine(i), text) == 0) return true;
    return false;
}

int HeadlessMixAudio(uint32_t ms) {
    uint64_t total = static_cast<uint64_t>(audioCarry) + static_cast<uint64_t>(ms) * AUDIO_RATE;
    int frames = static_cast<int>(total / 1000);
    audioCarry = static_cast<uint32_t>(total % 1000);
    if (!audioFn) return 0;
    for (int done = 0; done < frames;) {
        int n = std::min(AUDIO_CHUNK, frames - done);
        audioFn(audioBuffer, n, 1);
        if (wavFile) {
            for (int i = 0; i < n; ++i)
                WriteLe(wavFile, static_cast<uint16_t>(audioBuffer[i]), 2);
            wavDataBytes += static_cast<uint32_t>(n) * 2;
        }
        done += n;
    }
    return frames;
}

void HeadlessRefuseDisplayDepth(int depth) {
    refusedDepth = depth;
}

const uint16_t* HeadlessPresentedPicture(long* calls, long* pixels, long* bad) {
    if (calls) *calls = presentCalls;
    if (pixels) *pixels = presentedPixels;
    if (bad) *bad = badRects;
    return mirror;
}

void HeadlessReset() {
    ticks = 0;
    std::memset(mirror, 0, sizeof mirror);
    presentCalls = presentedPixels = badRects = 0;
    cursorX = cursorY = 0;
    cursorReadable = true;
    forcedDepth = 16;
    refusedDepth = 0;
    audioFn = nullptr;
    audioCarry = 0;
    traceCount = 0;
    actions.clear();
    nextAction = 0;
    clocks.clear();
    nextClock = 0;
}

#ifndef VORN_HEADLESS_NO_MAIN

// ---- the tool ----

namespace {

constexpr int EXIT_USAGE = 2;

void WriteWavHeader(FILE* f, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    WriteLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    WriteLe(f, 16, 4);
    WriteLe(f, 1, 2); // PCM
    WriteLe(f, 1, 2); // mono
    WriteLe(f, AUDIO_RATE, 4);
    WriteLe(f, AUDIO_RATE * 2, 4);
    WriteLe(f, 2, 2);
    WriteLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    WriteLe(f, dataBytes, 4);
}

struct Options {
    long frames = -1; // -1: until the program quits by itself
    const char* input = nullptr;
    const char* trace = nullptr;
    std::vector<int> captures;
    std::string captureDir;
    int depth = 16;
    uint32_t startTicks = 1000;
    const char* audioOut = nullptr;
};

void Usage() {
    std::fprintf(stderr, "usage: vorn-headless [--frames N] [--input FILE] [--trace FILE] "
                         "[--capture LIST] [--capture-dir DIR] [--depth 15|16] [--start-ticks MS] "
                         "[--audio-out FILE]\n");
}

// A whole decimal number in [low, high], or false.
bool ParseNumber(const char* text, long low, long high, long* out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

bool ParseCaptures(const char* text, std::vector<int>* out) {
    std::string list(text);
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        long v;
        if (!ParseNumber(list.substr(pos, comma - pos).c_str(), 0, 999999, &v)) return false;
        out->push_back(static_cast<int>(v));
        pos = comma + 1;
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return true;
}

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long v;
        bool ok = value != nullptr;
        if (arg == "--frames") {
            ok = ok && ParseNumber(value, 0, 100000000, &v);
            if (ok) o->frames = v;
        } else if (arg == "--input") {
            o->input = value;
        } else if (arg == "--trace") {
            o->trace = value;
        } else if (arg == "--capture") {
            ok = ok && ParseCaptures(value, &o->captures);
        } else if (arg == "--capture-dir") {
            if (ok) o->captureDir = value;
        } else if (arg == "--depth") {
            ok = ok && ParseNumber(value, 15, 16, &v);
            if (ok) o->depth = static_cast<int>(v);
        } else if (arg == "--start-ticks") {
            ok = ok && ParseNumber(value, 0, 4294967295L, &v);
            if (ok) o->startTicks = static_cast<uint32_t>(v);
        } else if (arg == "--audio-out") {
            o->audioOut = value;
        } else {
            std::fprintf(stderr, "vorn-headless: unknown option '%s'\n", argv[i]);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "vorn-headless: option %s needs a valid value\n", argv[i]);
            return false;
        }
        ++i;
    }
    return true;
}

bool ParseKey(const std::string& name, int* key) {
    static const struct {
        const char* name;
        int key;
    } names[] = {{"left", VK_LEFT},   {"right", VK_RIGHT},   {"up", VK_UP}, {"shift", VK_SHIFT},
                 {"space", VK_SPACE}, {"escape", VK_ESCAPE}, {"f1", VK_F1}, {"f2", VK_F2},
                 {"f12", VK_F12},     {"mouse", VK_LBUTTON}};
    for (const auto& n : names)
        if (name == n.name) {
            *key = n.key;
            return true;
        }
    return false;
}

// Mouse positions a script may give, in display pixels: far enough off the display for any
// test, small enough that drawing the pointer never overflows.
constexpr long SCRIPT_COORD_LIMIT = 10000;
// Room for the start of a bad line in its message, its odd bytes written as \xNN.
constexpr int SCRIPT_LINE_SHOWN = 512;

// Reads one whole line of any length, without its line feed; false at the end of the file.
bool ReadLine(FILE* f, std::string* line) {
    line->clear();
    int c;
    while ((c = std::getc(f)) != EOF) {
        if (c == '\n') return true;
        line->push_back(static_cast<char>(c));
    }
    return !line->empty();
}

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (pos < line.size()) {
        size_t begin = line.find_first_not_of(" \t\r\v\f", pos);
        if (begin == std::string::npos) break;
        size_t end = line.find_first_of(" \t\r\v\f", begin);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(begin, end - begin));
        pos = end;
    }
    return words;
}

// Parses one script line (its comment already cut off) into a; an empty line gives false with
// no error. On a bad line, *why tells what is wrong.
bool ParseScriptLine(const std::string& line, Action* a, const char** why) {
    *why = nullptr;
    std::vector<std::string> w = Words(line);
    if (w.empty()) return false;
    *why = "bad input line";
    // A NUL would end the text where the number parser looks.
    if (line.find('\0') != std::string::npos) return false;
    long frame;
    if (!ParseNumber(w[0].c_str(), 0, 100000000, &frame)) return false;
    a->frame = static_cast<int>(frame);
    if (w.size() == 3 && (w[1] == "down" || w[1] == "up" || w[1] == "tap")) {
        if (!ParseKey(w[2], &a->key)) return false;
        a->kind = w[1] == "down" ? ActionKind::Down
                  : w[1] == "up" ? ActionKind::Up
                                 : ActionKind::Tap;
        return true;
    }
    if (w.size() == 4 && w[1] == "move") {
        // Whole numbers of any size first, so that a huge one is called out of range rather
        // than wrapped.
        long long xy[2];
        for (int i = 0; i < 2; i++) {
            const char* word = w[2 + i].c_str();
            char* end = nullptr;
            errno = 0;
            xy[i] = std::strtoll(word, &end, 10);
            if (end == word || *end) return false;
            if (errno == ERANGE || xy[i] < -SCRIPT_COORD_LIMIT || xy[i] > SCRIPT_COORD_LIMIT) {
                *why = "mouse position outside -10000..10000 in";
                return false;
            }
        }
        a->kind = ActionKind::Move;
        a->x = static_cast<int>(xy[0]);
        a->y = static_cast<int>(xy[1]);
        return true;
    }
    long ms;
    if (w.size() == 3 && w[1] == "clock" && ParseNumber(w[2].c_str(), 0, 4294967295L, &ms)) {
        a->kind = ActionKind::Clock;
        a->ms = static_cast<uint32_t>(ms);
        return true;
    }
    return false;
}

// Reads the input script from f into `actions`; false (after a message naming the path and
// the line number) on the first bad line.
bool ReadScript(FILE* f, const char* path) {
    std::string line;
    int lineNumber = 0;
    while (ReadLine(f, &line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        Action a{};
        const char* why = nullptr;
        if (ParseScriptLine(line, &a, &why)) {
            if (a.kind == ActionKind::Clock)
                clocks.push_back(ClockSetting{a.frame, a.ms});
            else
                actions.push_back(a);
        } else if (why) {
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            char shown[SCRIPT_LINE_SHOWN];
            EscapeText(line.data(), line.size(), shown, sizeof shown);
            std::fprintf(stderr, "vorn-headless: %s:%d: %s '%s'\n", path, lineNumber, why, shown);
            return false;
        }
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const Action& p, const Action& q) { return p.frame < q.frame; });
    std::stable_sort(
        clocks.begin(), clocks.end(),
        [](const ClockSetting& p, const ClockSetting& q) { return p.frame < q.frame; });
    return true;
}

// Reads the input script file into `actions`; false (after a message) when it cannot be read or
// has a bad line.
bool LoadScript(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::fprintf(stderr, "vorn-headless: cannot read input script '%s'\n", path);
        return false;
    }
    bool ok = ReadScript(f, path);
    std::fclose(f);
    return ok;
}

// Writes the visible page as a 640 x 480 RGB PNG, widening as image conversion does. A page
// that cannot be written is a fatal error (exit code 1).
bool WriteCapture(const char* path) {
    const uint16_t* page = VisiblePage();
    if (!page) {
        ReportErrorf("WriteCapture() - No page to capture for '%s'\n", path);
        return false;
    }
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        ReportErrorf("WriteCapture() - Couldn't write '%s'\n", path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        ReportErrorf("WriteCapture() - Couldn't write '%s'\n", path);
        return false;
    }
    const int width = displayWidth, height = displayHeight;
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const uint16_t* src = page + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            uint16_t v = src[x];
            uint8_t* p = &row[static_cast<size_t>(x) * 3];
            if (displayDepth == 15) {
                p[0] = static_cast<uint8_t>((v >> 7) & 0xF8);
                p[1] = static_cast<uint8_t>((v >> 2) & 0xF8);
            } else {
                p[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
                p[1] = static_cast<uint8_t>((v >> 3) & 0xFC);
            }
            p[2] = static_cast<uint8_t>((v & 0x1F) << 3);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        ReportErrorf("WriteCapture() - Couldn't write '%s'\n", path);
        return false;
    }
    return true;
}

void FinishWav() {
    if (!wavFile) return;
    std::fseek(wavFile, 0, SEEK_SET);
    WriteWavHeader(wavFile, wavDataBytes);
    std::fclose(wavFile);
    wavFile = nullptr;
}

// Shuts the services down, writes the last trace line and closes the outputs.
int Finish(int code) {
    ShutdownServices();
    Trace("quit %d", code);
    if (traceFile) {
        std::fclose(traceFile);
        traceFile = nullptr;
    }
    FinishWav();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, &o)) {
        Usage();
        return EXIT_USAGE;
    }
    if (o.input && !LoadScript(o.input)) return EXIT_USAGE;
    if (o.trace) {
        traceFile = std::fopen(o.trace, "w");
        if (!traceFile) {
            std::fprintf(stderr, "vorn-headless: cannot write trace file '%s'\n", o.trace);
            return EXIT_USAGE;
        }
    }
    if (o.audioOut) {
        wavFile = std::fopen(o.audioOut, "wb");
        if (!wavFile) {
            std::fprintf(stderr, "vorn-headless: cannot write audio file '%s'\n", o.audioOut);
            return EXIT_USAGE;
        }
        WriteWavHeader(wavFile, 0);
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
    ticks = o.startTicks;
    // A script's clock for frame 0 is the clock of start-up.
    while (nextClock < clocks.size() && clocks[nextClock].frame == 0)
        ticks = clocks[nextClock++].ms;
    AppActivate(1);

    if (!AppStartup()) return Finish(EXIT_FATAL);

    size_t nextCapture = 0;
    char path[4096];
    for (;;) {
        int code = EXIT_NORMAL;
        if (AppQuitPosted(&code)) return Finish(code);
        if (o.frames >= 0 && systemTickCount >= o.frames) {
            RequestQuit();
            continue;
        }
        // Wait in virtual time, millisecond by millisecond, until the pacing rule lets the
        // frame run (bounded, should the clock ever wrap).
        uint32_t begin = ticks;
        // A scripted clock moves the frame to its time (never back), also to a time the pacing
        // would not yet allow: a recorded game makes up a late frame by running the next one
        // early.
        int frame = systemTickCount + 1;
        while (nextClock < clocks.size() && clocks[nextClock].frame < frame)
            ++nextClock;
        if (nextClock < clocks.size() && clocks[nextClock].frame == frame &&
            clocks[nextClock].ms - begin < 0x80000000u) {
            ticks = clocks[nextClock].ms;
        } else {
            while (!AppFrameDue(previousFrameTime, ticks) && ticks - begin < 60000)
                ++ticks;
        }
        AppFrame(ticks);
        HeadlessMixAudio(ticks - begin);
        while (nextCapture < o.captures.size() && o.captures[nextCapture] < systemTickCount)
            ++nextCapture;
        if (nextCapture < o.captures.size() && o.captures[nextCapture] == systemTickCount) {
            if (o.captureDir.empty())
                std::snprintf(path, sizeof path, "frame-%06d.png", systemTickCount);
            else
                std::snprintf(path, sizeof path, "%s/frame-%06d.png", o.captureDir.c_str(),
                              systemTickCount);
            if (WriteCapture(path)) Trace("capture %s", path);
            ++nextCapture;
        }
    }
}

#endif // VORN_HEADLESS_NO_MAIN
