// present.h - shows the display page in the game's window.
//
// Two ways: with a real GPU, an accelerated renderer and one streaming texture in the page's
// own pixel format (only the changed rectangles are uploaded); without one (no accelerated
// renderer, or only a software rasteriser behind it), the window's own framebuffer, into which
// the scaler draws the changed rectangles and from which only they are sent. Both keep the
// aspect ratio with black bars and show nothing when nothing changed.
// Depends on: SDL2, the scaler, the platform contract (PlatRect).
#pragma once

#include <cstdint>

#include <SDL.h>

#include "platform/platform.h"

enum class PresentPath { Automatic, Gpu, Software };

// Chooses the way for the window and makes what it needs for width x height pages at depth
// (15 or 16). Automatic takes the SDL render-driver hint into account ("software" gives the
// software way). false when nothing can show the page.
bool OpenPresenter(SDL_Window* window, int width, int height, int depth, PresentPath path);
// Gives back the renderer, texture or scaler tables.
void ClosePresenter();

// Shows the page: the changed rectangles, or everything after OpenPresenter and
// PresenterWindowChanged.
void PresentPage(const uint16_t* pixels, int width, int height, int depth, const PlatRect* changed,
                 int count);

// The window was exposed, resized or switched in or out of full screen: shows the whole last
// page again at once.
void PresenterWindowChanged();

// The page pixel under window position (x, y), held inside the page. false before
// OpenPresenter.
bool PresenterWindowToPage(int x, int y, int* pageX, int* pageY);

// "gpu <driver>" or "software <filter>": which way the page is shown.
const char* PresenterName();
