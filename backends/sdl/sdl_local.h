// sdl_local.h - what the files of the SDL backend share among themselves; nothing outside
// backends/sdl/ includes it.
//
// window.cpp: the window, full screen, the display, the message box. input.cpp: keyboard,
// mouse and window events. pacing.cpp: the frame schedule, the heap reserve and the figures
// for measuring. audio.cpp: the audio device. main.cpp: the command line and the loop.
// Depends on: SDL2, present.h.
#pragma once

#include <cstdint>

#include <SDL.h>

#include "backends/sdl/present.h"

// The one window, or null before PlatOpenWindow.
extern SDL_Window* window;
// The display is open (the presenter can show pages and map the mouse).
extern bool displayOpen;
// The display page's size, for the gamepad's pointer.
extern int pageWidth, pageHeight;
// The way pages are shown (--renderer).
extern PresentPath presentPath;
// Full screen now; --window starts in a window.
extern bool fullscreen;
extern bool startWindowed;
// The program ends because the window was closed.
extern bool windowClosed;
// The clock of the running frame, while recording.
extern uint32_t frameClock;

// Switches between full screen and a window of the size that fits the usable desktop.
void ToggleFullscreen();

// Hands one SDL event to the gamepads, the input service or the window's state.
void HandleEvent(const SDL_Event& e);

// Waits for the next frame's deadline and returns the frame's tick.
uint32_t WaitForFrame();

// Notes the first picture shown (for the figures printed with VORN_STATS).
void NoteFirstPicture();

// In the sanitizer build: keeps every library loaded now until exit (main.cpp), so that the
// leak check at exit still sees the drivers SDL unloads on the way out.
void KeepLibrariesForTheLeakCheck();

// Prints the frame figures on stderr (VORN_STATS).
void PrintStats();
