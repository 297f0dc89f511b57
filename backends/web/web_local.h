// web_local.h - what the files of the web backend share among themselves; nothing outside
// backends/web/ includes it.
//
// main.cpp: start-up, the frame loop on the browser's animation frame, activation, quitting,
// the trace and the message box. display.cpp: the canvas and the pictures shown on it.
// input.cpp: keys, the pointer and the on-screen buttons' keys, as the page hands them over.
// audio.cpp: Web Audio fed by the engine's mixer. The page itself (site/page.js) owns the
// browser's events and elements and calls the functions marked WEB_EXPORT.
// Depends on: emscripten.
#pragma once

#include <cstdint>

#include <emscripten/emscripten.h>

// A function the page calls by name (Module._Name), kept by the linker.
#define WEB_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE

// Milliseconds on the page's clock (performance.now()) at start-up: tick 0.
extern double startMs;

// Mixes the audio due since the last frame and throws it away while the browser plays no
// sound (before the first tap or key), so that voices end on time also then.
void MixWhileSilent(uint32_t now);
