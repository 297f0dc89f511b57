// menu_art.cpp - the main menu's pictures: the title page, its corner pictures and title
// animation, the buttons and labels, the about page and the title pictures of the two games.
// Depends on: art.h, cairo.
#include "datagen/art.h"

void MakeMenuArt(const std::string& modeDir) {
    (void)modeDir;
}
