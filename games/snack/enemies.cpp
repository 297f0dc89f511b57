// enemies.cpp - the snack game's enemies: chips that split when destroyed, the saucer that
// crosses the screen and drops cheese puffs, and the cheese puffs.
//
// Chips and cheese puffs are boxes of key 2 and test key 1 (shots and bomb pieces); each one
// alive counts in enemyCount. The saucer has no box. A chip table gives the three chip sizes;
// the saucer's drop table gives the eight places around it where cheese puffs appear.
// Depends on: the display size, input (Random), sound, screens, shapes, tasks, boxes,
// shared variables, the rest of the snack game (pickups, particles, fades).
#include "games/snack/snack.h"

#include "app/services/display.h"
#include "app/services/input.h"
#include "app/services/sound.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/boxes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

namespace {

struct ChipSize {
    const char* screen;
    int boxOffset; // in both directions
    int boxSize;   // square
    int hitPoints;
    float speed;
    int wrap; // wraps from the start
};

// By parmSize 1 (big), 2 (medium), 3 (small).
constexpr ChipSize CHIP_SIZES[3] = {
    {SNACK_BIG_CHIP_SHEET, 28, 64, 30, 1.0f, 0},
    {SNACK_MEDIUM_CHIP_SHEET, 38, 44, 30, 1.2f, 1},
    {SNACK_SMALL_CHIP_SHEET, 45, 30, 30, 1.4f, 1},
};

struct UfoBlock {
    int voice; // the looping "beat"
    int k;     // the next drop index
};

// The directions (in 32nds of a turn, from the chip's own) in which the fragments of a big and
// of a medium chip fly out.
constexpr int BIG_CHIP_SPLIT[] = {0, 10, 21};
constexpr int MEDIUM_CHIP_SPLIT[] = {0, 16};

// Where the saucer's cheese puffs appear, relative to the saucer, by drop index.
constexpr int DROP_OFFSETS[8][2] = {{90, -30},  {80, 21},   {16, 40},  {-48, 30},
                                    {-85, -10}, {-71, -59}, {-8, -83}, {53, -67}};

// A hit flash where the hitting task is.
void StartHitFlash(TaskRegs* hitter) {
    parmX = hitter->x;
    parmY = hitter->y;
    parmVX = 0.0f;
    parmVY = 0.0f;
    parmKind = PARTICLE_FLASH;
    parmDelay = 0;
    Start(ParticleTask, &layerHits);
}

// Fragments of a destroyed chip flying out in the given directions.
void StartFragments(TaskRegs* chip, const int* directions, int count, float distance, int size) {
    for (int i = 0; i < count; i++) {
        int d = (chip->frame + directions[i]) & 31;
        parmVX = sin32[d];
        parmVY = cos32[d];
        parmX = chip->x + distance * parmVX;
        parmY = chip->y + distance * parmVY;
        parmSize = size;
        Start(ChipTask, &layerMain);
    }
}

// The set-up call of a chip: its size's shape screen, box, hit points and speed, at the
// parameter position; counts it among the enemies. TASKSTATUS_END for a bad size or when the
// shapes or the private block cannot be had.
int StartChip(TaskRegs* regs) {
    if (parmSize < 1 || parmSize > 3) return TASKSTATUS_END;
    const ChipSize& c = CHIP_SIZES[parmSize - 1];
    int* size = AllocTaskBlock<int>(regs);
    regs->shapes = FindScreen(c.screen);
    if (!size || !regs->shapes) return TASKSTATUS_END;
    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
    regs->boxX = regs->boxY = c.boxOffset;
    regs->boxW = regs->boxH = c.boxSize;
    regs->data1 = c.hitPoints;
    regs->dx = parmVX * c.speed;
    regs->dy = parmVY * c.speed;
    regs->wrap = static_cast<uint8_t>(c.wrap);
    regs->boxKey = SNACK_KEY_ENEMIES;
    regs->x = parmX;
    regs->y = parmY;
    *size = parmSize;
    CentreHotSpot(regs, regs->frame);
    enemyCount += 1;
    return TASKSTATUS_CONTINUE;
}

// Turns the chip one frame every fourth tick and moves it; a chip that came in from outside
// wraps once it has been wholly on the screen.
void MoveChip(TaskRegs* regs) {
    if (tick4 == 0) {
        regs->frame += 1;
        if (regs->frame == 32) regs->frame = 0;
    }
    regs->x += regs->dx;
    regs->y += regs->dy;
    if (regs->wrap) {
        WrapPosition(regs);
    } else if (static_cast<float>(regs->hotX) < regs->x &&
               regs->x < static_cast<float>(displayWidth - regs->hotX) &&
               static_cast<float>(regs->hotY) < regs->y &&
               regs->y < static_cast<float>(displayHeight - regs->hotY)) {
        regs->wrap = 1; // wholly on the screen once: wraps from now on
    }
}

// The chip takes the hit points of the shot or bomb piece that hit it; a shot is used up.
void TakeHit(TaskRegs* regs, TaskRegs* other) {
    regs->data1 -= other->data1;
    if (other->data2 == 0) { // a shot is used up; a bomb piece only takes the hit points
        PlaySample(SNACK_CRUNCH_SAMPLES[2], 0);
        StartHitFlash(other);
        KillTask(other);
        shotHits += 1;
    }
}

// A chip without hit points left breaks: a big one into three medium, a medium one into two
// small ones, a small one leaves a pickup; each scores and leaves the enemies.
void BreakChip(TaskRegs* regs, int size) {
    PlaySample((Random() & 1) ? SNACK_CRUNCH_SAMPLES[0] : SNACK_CRUNCH_SAMPLES[1], 0);
    if (size == 1) {
        StartFragments(regs, BIG_CHIP_SPLIT, 3, 20.0f, 2);
    } else if (size == 2) {
        StartFragments(regs, MEDIUM_CHIP_SPLIT, 2, 10.0f, 3);
    } else {
        parmX = regs->x;
        parmY = regs->y;
        parmKind = NextPickupKind();
        Start(PickupTask, &layerShots);
    }
    SpawnHitSparks(regs);
    score += 500;
    enemyCount -= 1;
}

} // namespace

// A chip of size parmSize: tumbles, drifts, splits into smaller chips or leaves a pickup.
int ChipTask(TaskRegs* regs) {
    if (regs->init) return StartChip(regs);
    MoveChip(regs);
    TaskRegs* other = TestBox(regs, SNACK_KEY_SHOTS);
    if (!other) return TASKSTATUS_CONTINUE;
    TakeHit(regs, other);
    if (regs->data1 > 0) return TASKSTATUS_CONTINUE;
    BreakChip(regs, *static_cast<int*>(regs->extra));
    return TASKSTATUS_END;
}

// The saucer: brakes in from the upper right, drifts, drops pairs of cheese puffs every 80
// frames while slow, then speeds away to the left; its beat fades in and out.
int UfoTask(TaskRegs* regs) {
    UfoBlock* ufo;
    if (regs->init) {
        ufo = AllocTaskBlock<UfoBlock>(regs);
        regs->shapes = FindScreen(SNACK_UFO_SHEET);
        if (!ufo || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_DRAW_AND_BOX;
        regs->x = 1000.0f;
        regs->y = -80.0f;
        regs->dx = -8.0f;
        regs->dy = 3.0f;
        CentreHotSpot(regs, regs->frame);
        ufo->voice = PlaySample(SNACK_BEAT_SAMPLE, 1);
        parmVoice = ufo->voice;
        parmVX = 0.5f;
        Start(FadeInTask, &layerMain);
        return TASKSTATUS_CONTINUE;
    }
    ufo = static_cast<UfoBlock*>(regs->extra);
    if (tick5 == 0) {
        regs->frame += 1;
        if (regs->frame == 16) regs->frame = 0;
    }
    regs->x += regs->dx;
    regs->y += regs->dy;
    if (regs->x > 130.0f) {
        if (regs->dx < -0.3) {
            regs->dx = static_cast<float>(static_cast<double>(regs->dx) * 0.985);
            regs->dy = static_cast<float>(static_cast<double>(regs->dy) * 0.985);
        }
    } else {
        regs->dx = static_cast<float>(static_cast<double>(regs->dx) * 1.02);
        regs->dy = static_cast<float>(static_cast<double>(regs->dy) * 1.02);
    }
    if (regs->x < -200.0f) {
        parmVoice = ufo->voice;
        parmVX = 0.1f;
        Start(FadeOutTask, &layerMain);
        return TASKSTATUS_END;
    }
    if (regs->frame == 0 && tick5 == 0 && regs->dx > -0.4) {
        const int drops[2] = {ufo->k, (ufo->k + 4) & 7};
        for (int index : drops) {
            parmX = regs->x + static_cast<float>(DROP_OFFSETS[index][0]);
            parmY = regs->y + static_cast<float>(DROP_OFFSETS[index][1]);
            parmVX = cos32[4 * index] + regs->dx;
            parmVY = 0.7f * sin32[4 * index] - 0.5f + regs->dy;
            Start(CheeseTask, &layerMain);
        }
        ufo->k = (ufo->k + 1) & 7;
    }
    return TASKSTATUS_CONTINUE;
}

// A cheese puff: appears harmless, gets its box after 16 animation steps, takes 20 hit points.
int CheeseTask(TaskRegs* regs) {
    if (regs->init) {
        regs->shapes = FindScreen(SNACK_CHEESE_SHEET);
        if (!regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_DRAW_AND_BOX;
        regs->x = parmX;
        regs->y = parmY;
        regs->dx = parmVX;
        regs->dy = parmVY;
        regs->wrap = 1;
        regs->data1 = 20;
        CentreHotSpot(regs, regs->frame);
        enemyCount += 1;
        SpawnSparks(regs, 0.5f * regs->dx, 0.5f * regs->dy);
        return TASKSTATUS_CONTINUE;
    }
    regs->x += regs->dx;
    regs->y += regs->dy;
    WrapPosition(regs);
    if (tick3 == 0) {
        regs->frame += 1;
        if (regs->frame == 48) regs->frame = 32;
    }
    if (regs->frame == 16) {
        regs->boxKey = SNACK_KEY_ENEMIES;
        regs->boxX = 12;
        regs->boxY = 12;
        regs->boxW = 40;
        regs->boxH = 40;
    }
    // Without its box yet the puff cannot be hit (an empty box would still touch a shot that
    // covers its corner point).
    if (regs->boxKey < 0) return TASKSTATUS_CONTINUE;
    TaskRegs* other = TestBox(regs, SNACK_KEY_SHOTS);
    if (!other) return TASKSTATUS_CONTINUE;
    regs->data1 -= other->data1;
    PlaySample(SNACK_CHIP_SAMPLE, 0);
    StartHitFlash(other);
    if (other->data2 == 0) {
        KillTask(other);
        shotHits += 1;
    }
    if (regs->data1 > 0) return TASKSTATUS_CONTINUE;
    PlaySample(SNACK_EXPLOSION_SAMPLE, 0);
    SpawnHitSparks(regs);
    score += 500;
    enemyCount -= 1;
    return TASKSTATUS_END;
}
