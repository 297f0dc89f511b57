// options.h - the game's command line, the window sizes and the search for the data tree.
//
// Parses vorn's options (--help, --version, --window, --captions, --record FILE, --trace FILE),
// picks the
// size of the game's window from the usable desktop (WINDOW_SIZES, largest first), and finds
// the directory whose data/ tree the game and vorn-headless read: the start directory, else the
// executable's directory, else the installed data folder, found from the executable's folder
// by the install settings' relative path (INSTALLED_DATA_FROM_BIN; DATA_PLACES places).
// No SDL here: the SDL backend feeds the desktop's size in.
// Depends on: the C and C++ standard libraries, the file system.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>

// Window sizes, tried largest first; the smallest is used when none fits.
constexpr int WINDOW_SIZE_COUNT = 3;
constexpr int WINDOW_SIZES[WINDOW_SIZE_COUNT][2] = {{1280, 960}, {960, 720}, {640, 480}};

// Places searched for the data tree.
constexpr int DATA_PLACES = 3;
// Room for a directory the search hands back or lists: any path the system opens.
constexpr int DATA_PATH_SIZE = PATH_MAX;

// Exit code of a bad command line.
constexpr int EXIT_USAGE = 2;

// The installed data folder (the one holding data/) relative to the installed program's
// folder, from the build's install settings: "../share/vorn" for bin/ and share/vorn/,
// "../share/games/vorn" for the Debian layout's games/ and share/games/vorn/.
#ifndef VORN_DATA_FROM_BIN
#define VORN_DATA_FROM_BIN "../share/vorn"
#endif
constexpr const char* INSTALLED_DATA_FROM_BIN = VORN_DATA_FROM_BIN;
// The same folder below the install prefix, for messages ("share/vorn").
#ifndef VORN_INSTALL_DATADIR
#define VORN_INSTALL_DATADIR "share/vorn"
#endif
constexpr const char* INSTALLED_DATA_DIR = VORN_INSTALL_DATADIR;

struct GameOptions {
    bool help = false;
    bool version = false;
    bool windowed = false;        // start in a window instead of full screen
    bool captions = false;        // start with the captions of the spoken lines on
    const char* record = nullptr; // input script to write, or null
    const char* trace = nullptr;  // event trace to write, or null
};

// Reads argv into options. false on an unknown option or a missing value, with the reason
// in error (size bytes, always terminated).
bool ParseGameOptions(int argc, char** argv, GameOptions* options, char* error, size_t size);

// Writes the usage text to a stream.
void PrintGameUsage(FILE* out);

// The program's version (as "1.1.0"), from the build.
const char* GameVersion();

// The window size for a usable desktop of usableWidth x usableHeight: the largest of
// WINDOW_SIZES that fits, else the smallest.
void ChooseWindowSize(int usableWidth, int usableHeight, int* width, int* height);

// The places that may hold the data tree, in search order: startDir, exeDir, and exeDir joined
// with fromBin (a relative path whose leading "../" steps each take one folder off exeDir).
// Each is a directory without a trailing '/'; empty inputs give empty places.
struct DataPlaces {
    char dirs[DATA_PLACES][DATA_PATH_SIZE];
};
void ListDataPlaces(const char* startDir, const char* exeDir, const char* fromBin,
                    DataPlaces* places);

// The index of the first place whose data/ tree holds the main menu (data/meny/), or -1.
int FindDataPlace(const DataPlaces& places);

// The directory that holds the running program ("" when the system cannot tell), no '/' at
// the end.
void ExecutableDir(char* dest, size_t size);

// Makes the first place that holds the data tree (startDir, the program's folder, the installed
// data folder) the current directory (the file service's base). true when one was found;
// otherwise reports an error that lists the places looked in.
bool EnterDataTree();
