// quiz_art.cpp - the banana quiz's pictures: the backdrop, the three fonts, the banana character's
// animations, the right-answer mark.
// Depends on: art.h, cairo.
#include "datagen/art.h"

void MakeQuizArt(const std::string& modeDir) {
    (void)modeDir;
}
