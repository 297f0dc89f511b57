// menu.cpp - the main menu game mode (placeholder until the title page is drawn).
#include "games/menu/menu.h"

void MenuMode(Env*) {}
