// snack.h - the snack game mode.
#pragma once

struct Env;

// The game mode function, called by the game shell every frame.
void SnackGameMode(Env* env);
