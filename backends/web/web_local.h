// web_local.h - what the files of the web backend share among themselves; nothing outside
// backends/web/ includes it.
//
// main.cpp: start-up, the frame loop on the browser's animation frame, activation, quitting,
// the trace and the message box. display.cpp: the canvas and the pictures shown on it.
// input.cpp: keys, the pointer, the on-screen buttons' keys and the gamepads, as the page hands
// them over.
// audio.cpp: Web Audio fed by the engine's mixer. The page itself (site/*.js) owns the
// browser's events and elements and calls the functions marked WEB_EXPORT.
// Depends on: emscripten.
#pragma once

#include <cstdint>

#include <emscripten/emscripten.h>

// A function the page calls by name (Module._Name), kept by the linker.
#define WEB_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE

// Milliseconds on the page's clock (performance.now()) at start-up: tick 0.
extern double startMs;
// The page measures the engine's frames (?bench): the clock is virtual, the canvas left alone.
extern bool benchMode;
// Presents that put something new on the canvas, since start-up (display.cpp).
extern long picturesShown;

// While the browser plays no sound, mixes the audio due since the last frame: before the first
// tap or key it is thrown away, so that voices end on time also then; while the page has put
// the sound to rest after a silence, a mix that is not silent is kept and the sound woken, so
// that it plays from its first sample.
void MixWhileSilent(uint32_t now);

// Mixes `ms` milliseconds of sound and throws it away (?bench, as vorn-headless mixes).
void MixTime(uint32_t ms);

// Hands the program what the page's gamepads changed since the last frame (input.cpp).
void PollGamepads();
