// screenfile.h - loading screen files: a header with "ID=SCREEN", "width=", "height=",
// "depth=", "shapes="; chunks "buffer", "palette", "shapes"; "chunk=EOF".
//
// A file whose "buffer" chunk is missing or short, or that is loaded into an existing screen of
// another width, is refused with a report naming the file; no pixel is read that is not there.
// Depends on: app (error report), files, chunks, texts, pixels, screens, banks.
#pragma once

struct Screen;

// Loads the file into the given screen, or into a new single screen when screen is null.
// The screen loaded into, or null.
Screen* LoadScreen(Screen* screen, const char* fileName, int type, int prepare);
Screen* LoadNewScreen(const char* fileName, int type, int prepare);
Screen* LoadScreenInto(Screen* screen, const char* fileName);
