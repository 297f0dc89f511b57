// captions.h - the captions of the spoken lines: while a spoken sample plays (the quiz's welcome,
// comments and closing speeches, the snack game's signs), its text is the caption, which the
// backend shows outside the pages (a band over the window's picture, a line of the web page).
//
// The texts are the generator's (captions.inc, CAPTION_TEXTS: each spoken sample's name and
// text, made from the texts it speaks). A caption starts with its sample's voice and ends when
// the voice has ended, but not before CAPTION_SHORTEST_TICKS frames, so that a short line can be
// read; the next spoken sample replaces it, and a mode switch (which frees the samples) ends it
// at once.
// Captions are on while the player wants them (C toggles, --captions starts with them on), while
// the sound is muted and while there is no sound device. Each change of what is shown is traced
// ("caption NAME TEXT", "caption none") and handed to the backend (PlatShowCaption).
// Depends on: sound (the voices, the start hook, mute, the device), the report (trace), the
// platform (PlatShowCaption), the generated captions.inc.
#pragma once

// What the generator's table holds for each spoken sample.
struct CaptionText {
    const char* sample; // the sample's name
    const char* text;   // UTF-8
};

constexpr int NO_CAPTION = -1;
// Frames a caption stays at least (about 1.5 s at the game's pace).
constexpr int CAPTION_SHORTEST_TICKS = 120;

// Follows the sound service's starts of spoken samples (at start-up).
void InitCaptions();
// The player's choice (C, --captions), shown at once.
void SetCaptionsWanted(bool wanted);
void ToggleCaptions();
// Whether captions show: wanted, muted or no sound device.
bool CaptionsOn();
// Once a frame, after the finished voices were released: ends a caption whose voice ended,
// follows mute and the device.
void StepCaptions();
// Shows what is due now, between frames (after the sound was muted or unmuted).
void RefreshCaptions();
// The caption shown (an index of the table), or NO_CAPTION.
int ShownCaption();
// A caption's text ("" for NO_CAPTION).
const char* CaptionTextOf(int caption);
// No caption, not wanted (tests).
void ResetCaptions();
