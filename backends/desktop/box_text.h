// box_text.h - the error box's text in lines that fit a screen.
//
// The message box shows a line as wide as it is: a message naming a long path would reach far
// past both sides of the screen and show neither the file's name nor the reason. The text is
// broken into lines of at most BOX_LINE_CHARS characters, and a text of more than
// BOX_MAX_LINES lines keeps its first and last lines, so that what failed (the start) and the
// file's name with the reason (the end) both show; standard error and the trace keep it whole.
// No SDL here: the SDL backend shows what this makes.
// Depends on: nothing but the C library.
#pragma once

#include <cstddef>

// The longest line: about 700 pixels in the box's font, inside any screen the game runs on.
constexpr int BOX_LINE_CHARS = 100;
// The most lines shown, about 600 pixels high; the first BOX_HEAD_LINES and the last ones stay.
constexpr int BOX_MAX_LINES = 40;
constexpr int BOX_HEAD_LINES = 2;
// The line that stands for the lines left out.
inline constexpr const char* BOX_GAP_LINE = "...";

// Writes text into out (outSize bytes, always terminated) in lines of at most BOX_LINE_CHARS
// characters, each broken after the last '/' or space of its second half, or at its end where
// there is none; beyond BOX_MAX_LINES lines the middle ones give way to one BOX_GAP_LINE.
void WrapBoxText(const char* text, char* out, size_t outSize);
