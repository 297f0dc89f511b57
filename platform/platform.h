// platform.h - the contract between the engine and the machine it runs on.
//
// Each backend is a folder of its own below backends/: sdl/ (the game, a real window, keyboard,
// mouse and audio device through SDL2), headless/ (no window and no device: a virtual clock,
// scripted input, an event trace; used by the tests and by the tools of tools/) and web/ (the
// game in a browser, compiled to WebAssembly: a canvas, the page's events and Web Audio).
// The programs built on a backend own main() and the frame loop and call the engine through
// engine.h beside this header; the engine calls back only through the functions below.
// Nothing outside backends/ and tools/ includes SDL or a browser header.
#pragma once

#include <cstdint>

// Milliseconds since start-up (the headless backend: its virtual clock).
uint32_t PlatTicks();

// Opens the one window (title as given, covering the whole desktop; the game may be asked for a
// smaller window instead). false when none can be made.
bool PlatOpenWindow(const char* title);

// Shows or hides the system mouse cursor over the window.
void PlatShowCursor(bool show);

// Sets up the display for width x height pixels of the given depth. On return *depth is what
// the display delivers: 16 for 5-6-5 pixels, 15 when it insists on 5-5-5. false on failure.
bool PlatOpenDisplay(int width, int height, int* depth);

// A rectangle of the page in display pixels.
struct PlatRect {
    int x, y, width, height;
};

// Shows one page: width x height 16-bit pixels, rows width pixels apart, in the display depth.
// Only the `count` rectangles in `changed` differ from the page shown before; count 0 means
// the picture is the same, and the backend need not show anything (it still shows the whole
// page again when its window was exposed, resized or switched in or out of full screen).
void PlatPresent(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                 int count);

// Gives the display back (the window stays until the process ends).
void PlatCloseDisplay();

// Shows a modal message box (or, without a window, reports the text some other way).
void PlatMessageBox(const char* caption, const char* text);

// Mixer callback: fill `frames` sample frames of signed 16-bit audio (`channels` interleaved).
typedef void (*PlatAudioFn)(int16_t* out, int frames, int channels);

// Opens the default audio device with the wanted rate and channel count; the callback is
// called from the audio thread (or, headless, from the frame loop in virtual time).
// On return *rate and *channels hold what the device really uses. false when there is none.
bool PlatOpenAudio(int* rate, int* channels, PlatAudioFn fn);

// Keeps the audio callback from running while the game thread changes the voice table.
void PlatLockAudio();
void PlatUnlockAudio();

// Closes the audio device.
void PlatCloseAudio();

// The mouse position in display pixels; false when it cannot be read.
bool PlatCursorPos(int* x, int* y);

// The caption of the spoken line now playing: an index of CAPTION_TEXTS (the generator's
// captions.inc, read through app/program/captions.h), or NO_CAPTION; on: whether captions are on
// at all (the player's choice, or the sound is muted or has no device), for the backend's own
// switch. The backend shows it beside or over the picture, never in the pages. Called when
// either changes.
void PlatShowCaption(int caption, bool on);

// One line of the event trace ("F event args" without the line feed). Only the headless
// backend writes it; the game ignores it.
void PlatTrace(const char* line);
