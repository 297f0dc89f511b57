// snack.cpp - the snack game mode (placeholder: returns to the main menu on Escape).
#include "games/snack/snack.h"

#include "app/input.h"
#include "games/menu/menu.h"
#include "runtime/envs.h"
#include "runtime/shell.h"

void SnackGameMode(Env* env) {
    if (env->init || env->setup) return;
    if (KeyDown(VK_ESCAPE)) {
        RequestTransition(nullptr);
        SetGameMode(MenuMode);
    }
}
