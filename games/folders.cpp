// folders.cpp - a game's folders in the data tree, handed to the loaders.
//
// Keeps no state; the paths are built on the stack when a game loads (never per frame).
// Depends on: screen files (SetScreenFilePrefix), files (SetPathPrefix).
#include "games/folders.h"

#include <cstdio>

#include "core/files.h"
#include "gfx/screenfile.h"

void UseGamePictures(const char* folder) {
    char path[GAME_FOLDER_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s/%s/", DATA_TREE, folder);
    SetScreenFilePrefix(path);
}

void UseGameSounds(const char* folder) {
    char path[GAME_FOLDER_PATH_SIZE];
    std::snprintf(path, sizeof path, "%s/%s/%s/", DATA_TREE, folder, AUDIO_FOLDER);
    SetPathPrefix(path);
}
