// screenfile.h - loading screen files: a header with "ID=SCREEN", "width=", "height=",
// "depth=", "shapes="; chunks "buffer", "palette", "shapes"; "chunk=EOF".
//
// A file whose "buffer" chunk is missing or short, of a depth other than 8 (with a palette), 15,
// 16 or 24, larger than SCREEN_FILE_MAX_BYTES, or that is loaded into an existing screen of
// another width, is refused with a report naming the file; no pixel is read that is not there.
// A new screen has the file's depth, but for depth 8: its pixels become their palette's colours
// in a screen of depth 24.
// Depends on: the report (error report), the display depth, files, chunks, texts, pixels, screens,
// banks.
#pragma once

struct Screen;

// The largest width or height a screen file may have; shape offsets and frame sizes lie
// within the same bound.
constexpr int SCREEN_FILE_MAX_SIDE = 4096;
// The largest screen file read: room for the largest picture (4096 x 4096 at 24 bits, 48 MiB)
// with its palette, its shape table and its header; checked before a chunk is read, so that no
// file can take more memory than that.
constexpr long long SCREEN_FILE_MAX_BYTES = 64LL * 1024 * 1024;

// The words of a screen file, shared by this reader, the generator that writes the data tree
// and the tests' writer: the header's mark and keys, and the chunk names.
inline constexpr const char* SCREEN_FILE_MARK = "ID=SCREEN";
inline constexpr const char* SCREEN_WIDTH_KEY = "width=";
inline constexpr const char* SCREEN_HEIGHT_KEY = "height=";
inline constexpr const char* SCREEN_DEPTH_KEY = "depth=";
inline constexpr const char* SCREEN_SHAPES_KEY = "shapes=";
inline constexpr const char* SCREEN_HEADER_CHUNK = "header";
inline constexpr const char* SCREEN_BUFFER_CHUNK = "buffer";
inline constexpr const char* SCREEN_PALETTE_CHUNK = "palette";
inline constexpr const char* SCREEN_SHAPES_CHUNK = "shapes";
inline constexpr const char* SCREEN_END_CHUNK = "EOF";

// The folders of a game's data folder that hold its screen files for each display depth.
inline constexpr const char* SCREEN_FOLDER_15 = "gfx15";
inline constexpr const char* SCREEN_FOLDER_16 = "gfx16";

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
