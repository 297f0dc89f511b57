// state.cpp - the snack game's state and the screen wrap, shared by all of its files.
//
// Owns the game state variables (declared in snack.h, set up by the game mode in snack.cpp,
// read and changed by the ship, the enemies, the pickups and the score display) and the screen
// wrap every moving task uses. Below every other file of the game, so that the files that
// share the state never call each other in a circle.
// Depends on: the display size (app/services/display.h), tasks (TaskRegs).
#include "app/services/display.h"
#include "games/snack/snack.h"
#include "runtime/tasks.h"

int lives, bombs, energy, weapon, fireLevel, plasmaLevel, autoFire, bombActive;
int respawnTimer, enemyCount, ufoLaunched, waveDone, exitRequested;
int shotsFired, shotHits, pickupsDropped, pickupsTaken;
const int* pickupScript;
int hitPercent, pickupPercent;

void WrapPosition(TaskRegs* regs) {
    if (regs->x >= static_cast<float>(displayWidth)) regs->x -= static_cast<float>(displayWidth);
    if (regs->y >= static_cast<float>(displayHeight)) regs->y -= static_cast<float>(displayHeight);
    if (regs->x < 0.0f) regs->x += static_cast<float>(displayWidth);
    if (regs->y < 0.0f) regs->y += static_cast<float>(displayHeight);
}
