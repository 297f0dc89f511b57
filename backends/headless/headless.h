// headless.h - the headless backend's own calls: test hooks and what the tool feeds it.
//
// The headless backend has no window and no device: its clock is virtual and moves only when
// told to, its cursor and keys are set by hand or by the actions of an input script, and trace
// lines go to a file and to a small ring of the latest HEADLESS_TRACE_LINES lines that tests
// can read back. Presented pages are kept the way a window would show them, from their changed
// rectangles only. Mixed audio goes to a sink the tool sets (its WAV writer) or nowhere.
// Depends on: platform.h (it implements that contract).
#pragma once

#include <cstdint>
#include <vector>

constexpr int HEADLESS_TRACE_LINES = 64;
constexpr int HEADLESS_TRACE_LINE_SIZE = 256;
// The virtual audio device's rate (mono, 16-bit samples).
constexpr int HEADLESS_AUDIO_RATE = 22050;

// Sets the virtual millisecond clock that PlatTicks answers.
void HeadlessSetTicks(uint32_t ms);
// Moves the virtual clock forward by ms milliseconds.
void HeadlessAdvanceTicks(uint32_t ms);

// Sets the cursor position; with readable false, PlatCursorPos fails until set again.
void HeadlessSetCursor(int x, int y, bool readable = true);

// Feeds a key or button change as the game's backend would (key: virtual-key code).
void HeadlessKeyEvent(int key, bool down);

// Which depth PlatOpenDisplay delivers: 16 (5-6-5, the default) or 15 (5-5-5).
void HeadlessSetDisplayDepth(int depth);
// A display mode depth that PlatOpenDisplay refuses (0: none, -1: every depth).
void HeadlessRefuseDisplayDepth(int depth);

// Trace lines kept in memory: how many since the last clear (the ring keeps the latest
// HEADLESS_TRACE_LINES), and line i counted from the oldest kept one; "" when out of range.
int HeadlessTraceCount();
const char* HeadlessTraceLine(int i);
void HeadlessClearTrace();
// True when a kept trace line equals text exactly.
bool HeadlessTraced(const char* text);

// Sample frames the virtual audio device mixes for the given virtual milliseconds, carrying
// the fraction between calls (22050 Hz: 13 ms gives 286 or 287). Calls the mixer callback
// that PlatOpenAudio registered and hands the samples to the audio sink (the WAV file or
// nothing). Returns the number of frames mixed.
int HeadlessMixAudio(uint32_t ms);

// The 640 x 480 picture a window would show if it took only the changed rectangles that
// PlatPresent was given, with the number of presents, of pixels handed over and of
// rectangles outside the page since the last reset.
const uint16_t* HeadlessPresentedPicture(long* calls, long* pixels, long* bad);

// What one line of an input script does.
enum class ScriptActionKind { Down, Up, Tap, Move };

// One line of an input script, for tick `frame`.
struct ScriptAction {
    int frame;
    ScriptActionKind kind;
    int key;  // virtual-key code (Down, Up, Tap)
    int x, y; // display pixels (Move)
};

// The passes of the frame loop so far: the ticks run and the passes that ran none while the
// program was paused (without a pause, the tick count).
int HeadlessPass();
// One pass of the loop that ran no tick (paused): counts it and applies the actions meant
// for the next pass.
void HeadlessPausedPass();

// Replaces the scripted actions (sorted by frame, which counts passes of the loop: ticks, and
// passes while paused). The mouse's (moves and the left button) are applied when the mouse is
// sampled before their pass (after the previous tick's key queries), the keys' just after that
// sample (HeadlessKeysBeforeTick), as a key pressed in a window between two frames comes: the
// buttons the keys click see them at the sample after the tick. At a paused pass all are
// applied.
void HeadlessSetActions(std::vector<ScriptAction> actions);
// Applies every scripted action meant for the ticks up to `frame` that is not applied yet.
void HeadlessApplyActions(int frame);
// Applies the scripted keys meant for the next tick; called just before it runs.
void HeadlessKeysBeforeTick();

// Receives the samples the virtual audio device mixed: `frames` mono 16-bit samples.
typedef void (*HeadlessAudioSink)(const int16_t* samples, int frames);
// Sets where mixed samples go (nullptr: nowhere).
void HeadlessSetAudioSink(HeadlessAudioSink sink);

// Opens the trace file every later trace line also goes to (truncated); false when it cannot
// be written.
bool HeadlessOpenTraceFile(const char* path);
// Hands the trace file's buffered lines to the file (the tool does so after every pass of its
// loop, so that the file ends with the last whole frame whatever ends the process).
void HeadlessFlushTraceFile();
// Closes the trace file: 0 when every line was written, else the error number of the first
// failed flush or of the close (CloseOutput).
int HeadlessCloseTraceFile();

// Puts the backend back to its start state: clock 0, cursor (0, 0) readable, depth 16, no
// audio callback nor sink, empty trace ring, a black presented picture, no scripted actions.
void HeadlessReset();
