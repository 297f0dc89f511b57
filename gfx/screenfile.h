// screenfile.h - loading screen files: a header with "ID=SCREEN", "width=", "height=",
// "depth=", "shapes="; chunks "buffer", "palette", "shapes"; "chunk=EOF".
//
// A file whose "buffer" chunk is missing or short, or that is loaded into an existing screen of
// another width, is refused with a report naming the file; no pixel is read that is not there.
// Depends on: the report (error report), the display depth, files, chunks, texts, pixels, screens,
// banks.
#pragma once

struct Screen;

// The largest width or height a screen file may have; shape offsets and frame sizes lie
// within the same bound.
constexpr int SCREEN_FILE_MAX_SIDE = 4096;

// Loads the file into the given screen, or into a new single screen when screen is null.
// The screen loaded into, or null.
Screen* LoadScreen(Screen* screen, const char* fileName, int type, int prepare);
Screen* LoadNewScreen(const char* fileName, int type, int prepare);
Screen* LoadScreenInto(Screen* screen, const char* fileName);

// Sets the file service's path prefix to the mode folder's pictures for the display depth:
// folder + "gfx15/" when displayDepth is 15, else folder + "gfx16/" (folder like "data/meny/").
void SetScreenFilePrefix(const char* folder);
// Loads the named files in order, each as a new single screen with prepare mode 2, stopping at
// the first failure; screen i goes to loaded[i] when loaded is given (null for the failed one).
// The number of screens loaded.
int LoadNewScreens(const char* const* names, int count, Screen** loaded = nullptr);
