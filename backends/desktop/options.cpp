// options.cpp - the game's command line, the window sizes and the search for the data tree.
//
// The option table is fixed (see PrintGameUsage); every option is spelled out in full. The data
// tree is recognised by its main menu directory, data/meny/, which is the first thing the game
// loads. Paths longer than DATA_PATH_SIZE - 1 characters are left out of the search.
// Depends on: the report (error report), the menu's folder in the data tree (games/folders.h,
// games/menu/menu_assets.h), the C library, POSIX (readlink, stat, chdir).
#include "backends/desktop/options.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "core/report.h"
#include "games/folders.h"
#include "games/menu/menu_assets.h"

#ifndef VORN_VERSION
#define VORN_VERSION "0"
#endif

namespace {

bool IsDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Copies text into dest when it fits (dest empty otherwise), without a trailing '/' unless the
// text is "/" itself.
void CopyDir(char* dest, const char* text) {
    dest[0] = 0;
    if (!text) return;
    size_t length = std::strlen(text);
    while (length > 1 && text[length - 1] == '/')
        --length;
    if (length >= static_cast<size_t>(DATA_PATH_SIZE)) return;
    std::memcpy(dest, text, length);
    dest[length] = 0;
}

} // namespace

bool ParseGameOptions(int argc, char** argv, GameOptions* options, char* error, size_t size) {
    error[0] = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char** value = nullptr;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            options->help = true;
        } else if (!std::strcmp(arg, "--version")) {
            options->version = true;
        } else if (!std::strcmp(arg, "--window")) {
            options->windowed = true;
        } else if (!std::strcmp(arg, "--captions")) {
            options->captions = true;
        } else if (!std::strcmp(arg, "--record")) {
            value = &options->record;
        } else if (!std::strcmp(arg, "--trace")) {
            value = &options->trace;
        } else {
            std::snprintf(error, size, "unknown option '%s'", arg);
            return false;
        }
        if (value) {
            if (i + 1 >= argc || !argv[i + 1][0]) {
                std::snprintf(error, size, "option %s needs a file name", arg);
                return false;
            }
            *value = argv[++i];
        }
    }
    return true;
}

void PrintGameUsage(FILE* out) {
    std::fprintf(out,
                 "usage: vorn [--window] [--renderer gpu|software] [--captions] [--record FILE]\n"
                 "            [--trace FILE] [--help] [--version]\n"
                 "\n"
                 "Spelkalaset, a game collection for children.\n"
                 "\n"
                 "  --window        start in a window instead of full screen\n"
                 "                  (Alt+Enter or F11 switches while playing)\n"
                 "  --renderer gpu|software\n"
                 "                  show the picture through the GPU renderer, or through the\n"
                 "                  game's own scaler (chosen by itself when not given)\n"
                 "  --captions      start with the captions of the spoken lines on (C switches\n"
                 "                  them; they are on while the sound is muted or missing)\n"
                 "  --record FILE   write the player's input to FILE as a vorn-headless input\n"
                 "                  script, to replay the game (for bug reports)\n"
                 "  --trace FILE    write the game's event trace to FILE\n"
                 "  --help          show this text and end\n"
                 "  --version       show the version and end\n"
                 "\n"
                 "Keys: in the snack game the arrows turn and thrust, Shift fires, Space drops a\n"
                 "bomb, F1/F2 choose the weapon; in the menu and the quiz the arrows move between\n"
                 "the buttons, Enter or Space clicks, 1 2 3 answer the quiz. Everywhere: P (or\n"
                 "Pause, the gamepad's Back) pauses and resumes, M mutes, + and - set the volume,\n"
                 "C shows or hides the captions, Escape goes back (quits in the menu), F12 quits\n"
                 "at once, Alt+Enter or F11 switches between full screen and a window.\n"
                 "\n"
                 "The game reads its pictures and sounds from data/ in the start directory, or\n"
                 "beside the program, or from the installed %s/data/.\n",
                 INSTALLED_DATA_DIR);
}

const char* GameVersion() {
    return VORN_VERSION;
}

void ChooseWindowSize(int usableWidth, int usableHeight, int* width, int* height) {
    for (const auto& size : WINDOW_SIZES) {
        *width = size[0];
        *height = size[1];
        if (size[0] <= usableWidth && size[1] <= usableHeight) return;
    }
}

void ListDataPlaces(const char* startDir, const char* exeDir, const char* fromBin,
                    DataPlaces* places) {
    CopyDir(places->dirs[0], startDir);
    CopyDir(places->dirs[1], exeDir);
    places->dirs[2][0] = 0;
    if (!places->dirs[1][0] || !fromBin) return;
    // The installed tree: PREFIX/bin/vorn reads PREFIX/share/vorn/data/ (or, in the Debian
    // layout, PREFIX/games/vorn reads PREFIX/share/games/vorn/data/).
    char base[DATA_PATH_SIZE];
    std::memcpy(base, places->dirs[1], sizeof base);
    const char* rest = fromBin;
    while (!std::strncmp(rest, "../", 3) || !std::strcmp(rest, "..")) {
        char* slash = std::strrchr(base, '/');
        if (!slash || slash == base) return; // above the root
        *slash = 0;
        rest += rest[2] ? 3 : 2;
    }
    int n = rest[0] ? std::snprintf(places->dirs[2], DATA_PATH_SIZE, "%s/%s", base, rest)
                    : std::snprintf(places->dirs[2], DATA_PATH_SIZE, "%s", base);
    if (n < 0 || n >= DATA_PATH_SIZE) places->dirs[2][0] = 0;
}

int FindDataPlace(const DataPlaces& places) {
    char path[DATA_PATH_SIZE + 16];
    for (int i = 0; i < DATA_PLACES; ++i) {
        if (!places.dirs[i][0]) continue;
        std::snprintf(path, sizeof path, "%s/%s/%s", places.dirs[i], DATA_TREE, MENU_DATA_FOLDER);
        if (IsDirectory(path)) return i;
    }
    return -1;
}

void ExecutableDir(char* dest, size_t size) {
    dest[0] = 0;
    char path[DATA_PATH_SIZE];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return;
    path[n] = 0;
    char* slash = std::strrchr(path, '/');
    if (!slash) return;
    *(slash == path ? slash + 1 : slash) = 0;
    if (std::strlen(path) < size) std::memcpy(dest, path, std::strlen(path) + 1);
}

bool EnterDataTree() {
    char start[DATA_PATH_SIZE], exe[DATA_PATH_SIZE];
    if (!getcwd(start, sizeof start)) start[0] = 0;
    ExecutableDir(exe, sizeof exe);
    static DataPlaces places; // large; kept off the stack
    ListDataPlaces(start, exe, INSTALLED_DATA_FROM_BIN, &places);
    int found = FindDataPlace(places);
    if (found < 0) {
        ReportErrorf("EnterDataTree() - No game data found: looked for data/meny/ in '%s', '%s' "
                     "and '%s'\n",
                     places.dirs[0], places.dirs[1], places.dirs[2]);
        return false;
    }
    if (found > 0 && chdir(places.dirs[found]) != 0) {
        ReportErrorf("EnterDataTree() - Couldn't enter '%s'\n", places.dirs[found]);
        return false;
    }
    return true;
}
