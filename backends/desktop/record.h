// record.h - the game's input recorder and event trace file (vorn --record, --trace).
//
// The recorder writes what the player does as a vorn-headless input script, so that the tool
// replays the game tick for tick: keys as each tick sees them, the mouse as sampled before
// each tick, and the clock of every frame whose time the tool would not pick by itself
// ("F clock MS"). Only the keys an input script can name are written (script_keys.h).
// While recording, the platform reads the clock once per frame and hands mouse-button changes
// to the input service at the mouse sample, which is what vorn-headless does; without a
// recording nothing changes. Both files are written out frame by frame (FlushRecordFiles).
// No SDL here: the SDL backend calls in.
// Depends on: the engine (platform/engine.h, app/services/input.h), the C library's streams.
#pragma once

#include <cstdint>

// Mouse-button changes held between two mouse samples; more in one frame are dropped.
constexpr int RECORD_PENDING_BUTTONS = 32;

// Starts a recording into path (truncated). false, with a message on stderr, when the file
// cannot be written.
bool OpenRecording(const char* path);
// Ends the recording: notes the last tick when the program ended without a scripted quit
// (windowClosed) and closes the file. false, with a message naming the file on stderr, when
// it could not be written whole (a full disk).
bool CloseRecording(bool windowClosed);
bool Recording();

// The platform's key or button change: handed to the input service, and written for the tick
// that sees it. While recording, a mouse-button change waits for the next mouse sample.
void RecordKeyEvent(int key, bool down);
// Lets go of every held key (the window lost the keyboard), written as "up" lines.
void RecordReleaseAllKeys();
// The mouse sample before the next tick (display pixels): applies the waiting button changes,
// then writes the position when it moved.
void RecordCursor(int x, int y);
// The clock of start-up (before the first frame) and of each frame, before it runs.
void RecordStartClock(uint32_t ms);
void RecordFrameClock(uint32_t ms);

// The event trace file: every trace line goes to it while it is open.
bool OpenTraceFile(const char* path);
void TraceToFile(const char* line);

// Hands what the recording and the trace hold so far to their files, once a pass of the frame
// loop and before it waits: each file then ends with the last whole frame, whatever ends the
// process (a signal, a crash, a lost display). A pass that wrote nothing costs no call.
void FlushRecordFiles();
// Closes the trace file; false, with a message naming it on stderr, when it could not be
// written whole.
bool CloseTraceFile();
