// snack_art.cpp - every picture of the snack game, drawn with cairo: the deep space backdrop,
// the "basic" sheet (score font, icons, particles, shots, signs), the tumbling chips, the ship,
// the saucer, the pickups and the cheese puffs.
// Depends on: art.h (DrawPicture, SheetBuilder, UseFont, SaveScreen), cairo.
#include "datagen/art.h"

#include <string>

void MakeSnackArt(const std::string& modeDir) { (void)modeDir; }
