// menu.h - the menu game mode.
#pragma once

struct Env;

// The game mode function, called by the game shell every frame.
void MenuMode(Env* env);
