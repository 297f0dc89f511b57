// caption_band.h - the caption in the game's window: a band of large white text on a dark ground
// over the bottom of the picture, drawn into a copy of the page on its way to the window, so that
// the engine's pages (and so every capture and trace) stay as they are.
//
// The captions are the generator's, drawn at build time (caption_strips.inc: each caption's
// lines of text coverage); the engine says which one to show (PlatShowCaption, defined here).
// Depends on: the platform contract (PlatRect), the display's sizes (app/services/display.h),
// caption_strips.inc.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Pixels between the band's edge and the text, above and below.
constexpr int CAPTION_BAND_PADDING = 6;
// How much of the picture shows through the band, of 256.
constexpr int CAPTION_BAND_SHOW_THROUGH = 56;

// The picture to show for a page: the page itself while no caption is up (and none has just gone),
// else a copy of it with the band. *changed and *count are the page's changed rectangles on the
// way in; on the way out they also hold the band where it came, went or changed.
const uint16_t* CaptionedPage(const uint16_t* pixels, int width, int height, int depth,
                              const PlatRect** changed, int* count);
