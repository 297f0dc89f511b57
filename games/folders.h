// folders.h - where a game's files lie in the data tree: data/FOLDER/gfx15/ or gfx16/ (by the
// display depth) hold its pictures, data/FOLDER/audio/ its sounds, and every game's backdrop is
// the picture BACKDROP_SCREEN. Each game's FOLDER is in its assets header; the generator writes
// the tree by the same names.
// Depends on: screen files (SetScreenFilePrefix), files (SetPathPrefix).
#pragma once

inline constexpr const char* DATA_TREE = "data";
inline constexpr const char* AUDIO_FOLDER = "audio";
inline constexpr const char* BACKDROP_SCREEN = "backdrop";

// Room for "data/FOLDER/audio/".
constexpr int GAME_FOLDER_PATH_SIZE = 64;

// Points the screen-file loader at the game folder's pictures for the display depth.
void UseGamePictures(const char* folder);
// Points the file service at the game folder's sounds.
void UseGameSounds(const char* folder);
