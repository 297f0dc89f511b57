// makers.h - the generator's entry points: the makers of each part of the data tree, of the
// desktop icons and of the sources the program builds in, called by main.cpp.
// Depends on: the standard library (each maker is in its content folder: menu/, snack/, quiz/,
// program/).
#pragma once

#include <string>

// Each mode's pictures, written below its folder (data/meny, data/snacks, data/banana).
void MakeMenuArt(const std::string& modeDir);
void MakeSnackArt(const std::string& modeDir);
void MakeQuizArt(const std::string& modeDir);
// Each mode's sounds, written into its audio folder (menu/menu_sounds.cpp,
// snack/snack_sounds.cpp, quiz/quiz_sounds.cpp).
void MakeMenuSounds(const std::string& audioDir);
void MakeSnackSounds(const std::string& audioDir);
void MakeQuizSounds(const std::string& audioDir);
// The desktop icon, in the sizes a desktop asks for, below dir/hicolor/ (program/icons.cpp).
void MakeIcons(const std::string& dir);
// The sources the program builds in: dir/signs.inc (the pause and volume signs) and
// dir/window_icon.inc (the window's icon) (program/signs.cpp).
void MakeSources(const std::string& dir);
// The captions of the spoken samples: dir/captions.inc (their texts) and dir/caption_strips.inc
// (the texts drawn for the game's window) (program/captions.cpp).
void MakeCaptions(const std::string& dir);
