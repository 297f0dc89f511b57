// snack.h - the snack game: the game mode, its state, the published ship state and every task.
//
// The game mode loads the space backdrop, the shape screens and the samples, opens five layers
// and runs one wave: three big chips that split, then a saucer dropping cheese puffs, then the
// statistics; the ship, its shots and bombs, the pickups, effects and the score display are all
// tasks. Everything counts in frames; positions and speeds are floats.
// Files: snack.cpp (mode, wave), state.cpp (game state, screen wrap), ship.cpp (ship and weapons),
// enemies.cpp (chips, saucer, cheese puffs), pickups.cpp (pickups and the pickup script),
// effects.cpp (particles, rings, volume fades), hud.cpp (score display, signs, statistics);
// snack_assets.h (names, shape numbers and places shared with the generator and the tests).
#pragma once

#include "games/snack/snack_assets.h"

struct Env;
struct TaskRegs;

// The game mode function, called by the game shell every frame.
void SnackGameMode(Env* env);

// Box keys.
constexpr int SNACK_KEY_SHIP = 0;
constexpr int SNACK_KEY_SHOTS = 1;
constexpr int SNACK_KEY_ENEMIES = 2;
constexpr int SNACK_KEY_PICKUPS = 3;

// Pickup kinds: snack_assets.h.

// Particle kinds.
constexpr int PARTICLE_FLASH = 1;
constexpr int PARTICLE_SPARK = 2;
constexpr int PARTICLE_DEBRIS = 3;

// The weapons (weapon), F1 and F2: fire shots and plasma bolts. Each has a level (fireLevel,
// plasmaLevel) from WEAPON_FIRST_LEVEL to WEAPON_TOP_LEVEL: a weapon pickup of the weapon in use
// raises it, a lost ship leaves one level behind as a pickup.
constexpr int WEAPON_FIRE = 1;
constexpr int WEAPON_PLASMA = 2;
constexpr int WEAPON_FIRST_LEVEL = 1;
constexpr int WEAPON_TOP_LEVEL = 3;

// The ships and bombs at the start; a bomb comes back with each new ship, up to MOST_BOMBS.
constexpr int START_LIVES = 3;
constexpr int MOST_BOMBS = 3;
// Energy: full at the start, with each new ship and from a heart; a bump costs one, at most
// once per BUMP_FRAMES frames; at 0 the ship is lost. The gauge shows each level.
constexpr int FULL_ENERGY = ENERGY_LEVELS - 1;
constexpr int BUMP_FRAMES = 10;

// The respawn timer (respawnTimer) counts down each frame: above RESPAWN_BLINK the ship is
// gone; at RESPAWN_BLINK it comes back and blinks, safe from bumps, until 0. A game starts at
// RESPAWN_BLINK; a lost ship sets it to RESPAWN_LOST.
constexpr int RESPAWN_BLINK = 200;
constexpr int RESPAWN_LOST = 400;

// Game state, set at the set-up call (score is the shared one of runtime/shared.h).
extern int lives, bombs, energy, weapon, fireLevel, plasmaLevel, autoFire, bombActive;
extern int respawnTimer, enemyCount, ufoLaunched, waveDone, exitRequested;
extern int shotsFired, shotHits, pickupsDropped, pickupsTaken;
// Read position in the pickup script (a list of kinds ended by PICKUP_SCRIPT_END; once it is
// used up, every pickup is a coin).
constexpr int PICKUP_SCRIPT_END = 0;
extern const int* pickupScript;
extern const int PICKUP_SCRIPT_KINDS[];
// Computed by the statistics.
extern int hitPercent, pickupPercent;
// The exhaust flicker; kept from one game to the next.
extern int exhaustOn, exhaustCount;

// Ship state, published by the ship every frame.
extern float shipX, shipY, shipDirX, shipDirY, shipVX, shipVY;
extern int shipDir;

// The next pickup kind from the script; a coin once the script is used up.
int NextPickupKind();

// The screen wrap of a moved position.
void WrapPosition(TaskRegs* regs);

// Tasks. Wave controller and ship: snack.cpp, ship.cpp.
int WaveTask(TaskRegs* regs);
int ShipTask(TaskRegs* regs);
int FireShotTask(TaskRegs* regs);
int PlasmaShotTask(TaskRegs* regs);
int ExhaustTask(TaskRegs* regs);
int BombTask(TaskRegs* regs);
// Enemies: enemies.cpp.
int ChipTask(TaskRegs* regs);
int UfoTask(TaskRegs* regs);
int CheeseTask(TaskRegs* regs);
// Pickups and effects: pickups.cpp, effects.cpp.
int PickupTask(TaskRegs* regs);
int RingTask(TaskRegs* regs);
int ParticleTask(TaskRegs* regs);
int FadeInTask(TaskRegs* regs);
int FadeOutTask(TaskRegs* regs);
// Score display, signs, statistics: hud.cpp.
int HudTask(TaskRegs* regs);
int SignTask(TaskRegs* regs);
int StatsTask(TaskRegs* regs);

// Four sparks flying out from the task, on top of the base velocity (bvx, bvy).
void SpawnSparks(TaskRegs* task, float bvx, float bvy);
void SpawnHitSparks(TaskRegs* task);
// Twelve debris pieces flying out from the task.
void SpawnDebris(TaskRegs* task);
// Draws the decimal form of value with the task's shapes on its screen, top edge at y; from x
// on, or (alignRight) with the last digit ending at x.
void DrawNumber(TaskRegs* task, int x, int y, int value, int alignRight);
