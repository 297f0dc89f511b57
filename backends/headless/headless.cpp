// headless.cpp - the platform without a window or device, for tests and tools.
//
// Passes of the frame loop are counted as the ticks they run, plus the passes that ran none
// while the program was paused; scripted actions and captures name passes.
// A virtual millisecond clock that moves only when told to (the tool's frame loop runs each
// frame exactly when the pacing rule first allows it), scripted input applied between frames,
// a mirror of the presented page (MIRROR_WIDTH x MIRROR_HEIGHT), an event trace (a file, and a
// ring of the latest HEADLESS_TRACE_LINES lines for tests), and a virtual 22050 Hz mono audio
// device mixed AUDIO_CHUNK sample frames at a time, whose samples go to a sink or nowhere.
// The platform of the test programs, and of vorn-headless (headless_tool.cpp), which adds the
// command line, the input script, the page captures and the WAV file.
// Depends on: the engine (platform/engine.h, core/report.h, core/outputs.h).
#include "backends/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/services/input.h"
#include "platform/engine.h"
#include "platform/platform.h"
#include "core/lines.h"
#include "core/outputs.h"
#include "core/report.h"

namespace {

constexpr int AUDIO_RATE = HEADLESS_AUDIO_RATE;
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
HeadlessAudioSink audioSink = nullptr;

char traceRing[HEADLESS_TRACE_LINES][HEADLESS_TRACE_LINE_SIZE];
int traceCount = 0;
FILE* traceFile = nullptr;
int traceError = 0; // the error number of the trace file's first failed flush

std::vector<ScriptAction> actions; // sorted by frame, set before start-up
// The next action to apply of each kind: the mouse's (moves and its button), applied at the
// mouse sample, and the keys', applied after it.
size_t nextPointerAction = 0;
size_t nextKeyAction = 0;
int pausedPasses = 0; // passes of the loop that ran no tick (the program was paused)

// Applies the scripted actions up to `frame` of one kind (the mouse's, or the keys').
void ApplyActions(int frame, bool pointer);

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
                        static_cast<size_t>(r.width) * sizeof(uint16_t));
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
    // PollInput asks first thing before the next tick: what the script does with the mouse for
    // that tick (and before) happens now, after the previous tick's key queries. Its keys
    // follow after the sample (HeadlessKeysBeforeTick).
    ApplyActions(HeadlessPass() + 1, true);
    if (!cursorReadable) return false;
    *x = cursorX;
    *y = cursorY;
    return true;
}

// The engine traces each caption it shows; there is nothing to draw.
void PlatShowCaption(int, bool) {}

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
    AppKeyEvent(key, down);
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
        if (audioSink) audioSink(audioBuffer, n);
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
    audioSink = nullptr;
    traceCount = 0;
    actions.clear();
    nextPointerAction = nextKeyAction = 0;
    pausedPasses = 0;
}

int HeadlessPass() {
    return systemTickCount + pausedPasses;
}

void HeadlessPausedPass() {
    ++pausedPasses;
    HeadlessApplyActions(HeadlessPass() + 1);
}

void HeadlessSetActions(std::vector<ScriptAction> script) {
    actions = std::move(script);
    nextPointerAction = nextKeyAction = 0;
}

void HeadlessApplyActions(int frame) {
    ApplyActions(frame, true);
    ApplyActions(frame, false);
}

void HeadlessKeysBeforeTick() {
    ApplyActions(HeadlessPass() + 1, false);
}

namespace {

bool PointerAction(const ScriptAction& a) {
    return a.kind == ScriptActionKind::Move || a.key == VK_LBUTTON;
}

void ApplyActions(int frame, bool pointer) {
    size_t& next = pointer ? nextPointerAction : nextKeyAction;
    for (; next < actions.size() && actions[next].frame <= frame; ++next) {
        const ScriptAction& a = actions[next];
        if (PointerAction(a) != pointer) continue;
        switch (a.kind) {
        case ScriptActionKind::Down:
            AppKeyEvent(a.key, true);
            break;
        case ScriptActionKind::Up:
            AppKeyEvent(a.key, false);
            break;
        case ScriptActionKind::Tap:
            AppKeyEvent(a.key, true);
            AppKeyEvent(a.key, false);
            break;
        case ScriptActionKind::Move:
            cursorX = a.x;
            cursorY = a.y;
            cursorReadable = true;
            break;
        }
    }
}

} // namespace

void HeadlessSetAudioSink(HeadlessAudioSink sink) {
    audioSink = sink;
}

bool HeadlessOpenTraceFile(const char* path) {
    HeadlessCloseTraceFile();
    traceFile = std::fopen(path, "w");
    return traceFile != nullptr;
}

void HeadlessFlushTraceFile() {
    if (!traceFile) return;
    const int failure = FlushOutput(traceFile);
    if (traceError == 0) traceError = failure;
}

int HeadlessCloseTraceFile() {
    const int closeError = CloseOutput(traceFile);
    const int error = traceError != 0 ? traceError : closeError;
    traceError = 0;
    traceFile = nullptr;
    return error;
}
