// snack.cpp - the snack game mode: loading, setting up the game state, the frame sequence and
// the wave.
//
// Owns the wave controller; the game state itself lies in state.cpp. Pictures come from
// data/snacks/gfx15 or gfx16 (by the display depth), sounds from data/snacks/audio. Five
// layers, in drawing order: layerBack (saucer), layerShots (pickups, shots, bombs, flames),
// layerMain (ship, wave, chips, cheese puffs, particles, rings, fades), layerHits (hit
// flashes), layerTop (score, signs, statistics).
// Depends on: the report (AppHalted), the game folders (games/folders.h), input, sound, files,
// screen files, screens, tasks, shell, sine tables, shared variables, the mode ids, the game state
// (state.cpp), the sheet and sample names (snack_assets.h).
#include "games/snack/snack.h"

#include "games/snack/snack_assets.h"

#include "app/services/input.h"
#include "app/services/sound.h"
#include "core/files.h"
#include "core/report.h"
#include "games/folders.h"
#include "games/modes.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "runtime/envs.h"
#include "runtime/shared.h"
#include "runtime/shell.h"
#include "runtime/sintables.h"
#include "runtime/tasks.h"

namespace {

void LoadSnackGame(Env* env) {
    UseGamePictures(SNACK_DATA_FOLDER);
    if (!LoadScreenInto(env->screen, BACKDROP_SCREEN)) return;
    if (LoadNewScreens(SNACK_SHAPE_SCREENS, SNACK_SHAPE_SCREEN_COUNT) < SNACK_SHAPE_SCREEN_COUNT)
        return;
    UseGameSounds(SNACK_DATA_FOLDER);
    for (const char* name : SNACK_SAMPLES) {
        LoadSample(name);
        if (AppHalted()) return;
    }
    OpenLayer(&layerBack);
    OpenLayer(&layerShots);
    OpenLayer(&layerMain);
    OpenLayer(&layerHits);
    OpenLayer(&layerTop);
    MakeModeTables(512);
}

void SetUpSnackGame() {
    score = 0;
    lives = START_LIVES;
    bombs = MOST_BOMBS;
    energy = FULL_ENERGY;
    weapon = WEAPON_FIRE;
    fireLevel = WEAPON_FIRST_LEVEL;
    plasmaLevel = WEAPON_FIRST_LEVEL;
    autoFire = 1;
    bombActive = 0;
    respawnTimer = RESPAWN_BLINK;
    enemyCount = 0;
    ufoLaunched = 0;
    waveDone = 0;
    exitRequested = 0;
    shotsFired = 0;
    shotHits = 0;
    pickupsDropped = 0;
    pickupsTaken = 0;
    pickupScript = PICKUP_SCRIPT_KINDS;
    Start(HudTask, &layerTop);
    Start(ShipTask, &layerMain);
    Start(WaveTask, &layerMain);
    PlaySample(SNACK_MUSIC_SAMPLE, 1);
}

// A big chip entering from (x, y).
void StartBigChip(float x, float y, float vx, float vy) {
    parmX = x;
    parmY = y;
    parmVX = vx;
    parmVY = vy;
    parmSize = 1;
    Start(ChipTask, &layerMain);
}

} // namespace

// The mode function: load, set up, then one frame of the game's own work before the tasks.
void SnackGameMode(Env* env) {
    if (env->init) {
        LoadSnackGame(env);
        return;
    }
    if (env->setup) {
        SetUpSnackGame();
        return;
    }
    if (exitRequested) {
        SwitchMode(MODE_MENU);
        return;
    }
    if (KeyDown(VK_ESCAPE)) {
        exitRequested = 1;
        RequestTransition(nullptr);
        return;
    }
    AdvanceTicks();
    if (KeyDown(VK_F1)) weapon = WEAPON_FIRE;
    if (KeyDown(VK_F2)) weapon = WEAPON_PLASMA;
}

// The wave: three big chips, then the saucer once they are all gone, then the statistics once
// the saucer has been sent, every cheese puff is gone and 1600 frames have passed.
int WaveTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        return AllocTaskBlock<int>(regs) ? TASKSTATUS_CONTINUE : TASKSTATUS_END;
    }
    int* t = static_cast<int*>(regs->extra);
    if (*t == 0) StartBigChip(-100.0f, -100.0f, 1.0f, 1.0f);
    if (*t == 600) PlaySample(SNACK_ALARM_SAMPLE, 0);
    if (*t == 700) StartBigChip(800.0f, 580.0f, -1.5f, -0.5f);
    if (*t == 800) StartBigChip(320.0f, 580.0f, 0.8f, -1.2f);
    if (*t > 900 && enemyCount == 0 && ufoLaunched == 0) {
        PlaySample(SNACK_ALARM_SAMPLE, 0);
        Start(UfoTask, &layerBack);
        ufoLaunched = 1;
        *t = 1000;
    }
    if (*t > 2600 && enemyCount == 0 && ufoLaunched == 1 && waveDone == 0) {
        PlaySample(SNACK_WAVE_DONE_SPEECH, 0);
        Start(StatsTask, &layerTop);
        waveDone = 1;
    }
    *t += 1;
    return TASKSTATUS_CONTINUE;
}
