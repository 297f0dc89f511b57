// ship.cpp - the player's ship and its weapons: the ship itself, fire shots, plasma bolts,
// exhaust flames and the spinning bomb.
//
// The ship turns in 32 steps, thrusts along its heading, drifts with damping, wraps at the
// display's edges, fires from two alternating muzzles, bounces off enemies, loses energy and
// ships and collects pickups. It publishes its state (shipX, shipY, shipDir, shipDirX,
// shipDirY, shipVX, shipVY) every frame for the other objects. Shots and bomb pieces are boxes
// of key 1; the ship's box is key 0 and it tests keys 2 (enemies) and 3 (pickups).
// Depends on: the display size, input, sound, screens, shapes, tasks, boxes, shared
// variables, the rest of the snack game (pickups, particles, signs), the shape numbers of
// "basic" (snack_assets.h).
#include "games/snack/snack.h"

#include "games/snack/snack_assets.h"

#include <cmath>
#include <cstdlib>

#include "app/services/display.h"
#include "app/services/input.h"
#include "app/services/sound.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/boxes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

float shipX, shipY, shipDirX, shipDirY, shipVX, shipVY;
int shipDir;
int exhaustOn, exhaustCount;

namespace {

struct ShipBlock {
    int voice;    // the looping "thrust" voice
    int ready;    // 1 when the fire key has been up since the last shot
    int cooldown; // frames until the next shot
};

struct FireShotBlock {
    float amplitude;
    int phase;
    int age;
};

static_assert(sizeof(ShipBlock) == 12 && sizeof(FireShotBlock) == 12);

// Index into sin32/cos32 of the heading of direction d.
int HeadingIndex(int d) {
    return (d + 17) & 31;
}

// The ship at the centre, still, with a fresh (silent) thrust voice; false without its shapes.
bool SetUpShip(TaskRegs* regs, ShipBlock* ship) {
    regs->shapes = FindScreen(SNACK_SHIP_SHEET);
    if (!regs->shapes) return false;
    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
    ship->voice = PlaySample(SNACK_THRUST_SAMPLE, 1);
    SetSampleVolume(ship->voice, 0);
    regs->x = static_cast<float>(displayWidth / 2);
    regs->y = static_cast<float>(displayHeight / 2);
    regs->dx = 0.0f;
    regs->dy = 0.0f;
    CentreHotSpot(regs, regs->frame);
    regs->wrap = 1;
    regs->boxKey = SNACK_KEY_SHIP;
    regs->boxX = 20;
    regs->boxY = 18;
    regs->boxW = 42;
    regs->boxH = 42;
    return true;
}

// Where the next shot leaves the ship: the two muzzles take turns by the shot count's parity.
// Returns true for the odd muzzle.
bool PlaceAtMuzzle(TaskRegs* regs) {
    float hx = shipDirX, hy = shipDirY;
    bool odd = (shotsFired & 1) != 0;
    if (odd) {
        regs->x = shipX + 30 * hx + 10 * hy;
        regs->y = shipY + 30 * hy - 10 * hx;
    } else {
        regs->x = shipX + 30 * hx - 10 * hy;
        regs->y = shipY + 30 * hy + 10 * hx;
    }
    return odd;
}

// What a fire shot and a plasma bolt share at their start: a private block of extraSize bytes,
// the shapes of "basic", one more shot counted, the place at the muzzle, a velocity of speed
// along the heading on top of the ship's, wrap, and a box of key 1 of side boxSize at
// (boxOffset, boxOffset) that is used up on a hit. Returns the private block, or null when the
// task cannot run; *odd tells which muzzle the shot left.
void* StartShot(TaskRegs* regs, int extraSize, float speed, int boxOffset, int boxSize, bool* odd) {
    void* block = AllocTaskBlock(regs, extraSize);
    regs->shapes = FindScreen(SNACK_BASIC_SHEET);
    if (!block || !regs->shapes) return nullptr;
    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
    shotsFired += 1;
    *odd = PlaceAtMuzzle(regs);
    regs->dx = speed * shipDirX + shipVX;
    regs->dy = speed * shipDirY + shipVY;
    regs->wrap = 1;
    regs->boxKey = SNACK_KEY_SHOTS;
    regs->boxX = boxOffset;
    regs->boxY = boxOffset;
    regs->boxW = boxSize;
    regs->boxH = boxSize;
    regs->data2 = 0;
    return block;
}

// The ship bumps into an enemy: bounce off it, lose energy (at most once per BUMP_FRAMES
// frames).
// Returns the task status when the ship was destroyed, else 0.
int Collide(TaskRegs* regs, ShipBlock* ship, TaskRegs* other) {
    PlaySample(SNACK_BUMP_SAMPLE, 0);
    regs->dx = regs->x - other->x;
    regs->dy = regs->y - other->y;
    int a = std::abs(TruncPosition(regs->dx));
    int b = std::abs(TruncPosition(regs->dy));
    float len = std::sqrt(static_cast<float>(a * a + b * b));
    if (len == 0.0f) len = 1.0f;
    regs->dx = regs->dx / len * 2 + other->dx;
    regs->dy = regs->dy / len * 2 + other->dy;
    if (energy > 0 && regs->data2 == 0) {
        SpawnHitSparks(regs);
        regs->data2 = BUMP_FRAMES;
        energy -= 1;
    }
    if (energy != 0) return 0;
    PlaySample(SNACK_EXPLOSION_SAMPLE, 0);
    StopSample(ship->voice);
    SpawnDebris(regs);
    lives -= 1;
    if (lives > 0) {
        respawnTimer = RESPAWN_LOST;
        parmX = regs->x;
        parmY = regs->y;
        if (weapon == WEAPON_FIRE && fireLevel > WEAPON_FIRST_LEVEL) {
            parmKind = PICKUP_FIRE;
            Start(PickupTask, &layerShots);
            fireLevel -= 1;
        }
        if (weapon == WEAPON_PLASMA && plasmaLevel > WEAPON_FIRST_LEVEL) {
            parmKind = PICKUP_PLASMA;
            Start(PickupTask, &layerShots);
            plasmaLevel -= 1;
        }
        return TASKSTATUS_CONTINUE;
    }
    PlaySample(SNACK_GAME_OVER_SPEECH, 0);
    parmX = static_cast<float>(DISPLAY_WIDTH / 2);
    parmY = -50.0f;
    parmX2 = static_cast<float>(DISPLAY_WIDTH / 2);
    parmY2 = static_cast<float>(DISPLAY_HEIGHT / 2);
    parmFrame = SHAPE_GAME_OVER;
    parmValue = nullptr;
    parmPercent = 0;
    Start(SignTask, &layerTop);
    return TASKSTATUS_END;
}

// A pickup touched: its effect by kind, then it is gone.
void Collect(TaskRegs* other) {
    switch (other->data1) {
    case PICKUP_COIN:
        PlaySample(SNACK_COIN_SAMPLE, 0);
        score += 100;
        break;
    case PICKUP_HEART:
        PlaySample(SNACK_FULL_POWER_SPEECH, 0);
        energy = FULL_ENERGY;
        break;
    case PICKUP_FIRE:
        PlaySample(SNACK_NEW_WEAPON_SPEECH, 0);
        if (weapon != WEAPON_FIRE)
            weapon = WEAPON_FIRE;
        else if (fireLevel < WEAPON_TOP_LEVEL)
            fireLevel += 1;
        break;
    case PICKUP_PLASMA:
        PlaySample(SNACK_NEW_WEAPON_SPEECH, 0);
        if (weapon != WEAPON_PLASMA)
            weapon = WEAPON_PLASMA;
        else if (plasmaLevel < WEAPON_TOP_LEVEL)
            plasmaLevel += 1;
        break;
    default:
        break;
    }
    KillTask(other);
    pickupsTaken += 1;
}

// Counts down respawnTimer: while it is above RESPAWN_BLINK the ship is absent (false); at
// RESPAWN_BLINK it comes back with a bomb more and full energy, and blinks until the timer runs
// out.
bool Respawn(TaskRegs* regs) {
    if (respawnTimer > 0) respawnTimer -= 1;
    if (respawnTimer > RESPAWN_BLINK) {
        regs->drawMode = DRAWMODE_NONE;
        return false;
    }
    if (respawnTimer == RESPAWN_BLINK) {
        if (bombs < MOST_BOMBS) bombs += 1;
        energy = FULL_ENERGY;
    }
    if (respawnTimer > 0)
        regs->drawMode =
            static_cast<uint8_t>(respawnTimer % 4 <= 1 ? DRAWMODE_DRAW_AND_BOX : DRAWMODE_NONE);
    return true;
}

// Turns the ship on the arrow keys, one direction every fourth frame; returns the heading
// index into sin32/cos32.
int Steer(TaskRegs* regs) {
    if (tick4 == 0) {
        if (KeyDown(VK_LEFT)) regs->frame += 1;
        if (KeyDown(VK_RIGHT)) regs->frame -= 1;
    }
    regs->frame &= 31;
    return HeadingIndex(regs->frame);
}

// The up arrow pushes the ship along heading h, with the thrust voice and flickering exhaust
// flames; without it the thrust voice is silent.
void Thrust(TaskRegs* regs, ShipBlock* ship, int h) {
    if (!KeyDown(VK_UP)) {
        SetSampleVolume(ship->voice, 0);
        return;
    }
    regs->dx += sin32[h] * 0.1f;
    regs->dy += cos32[h] * 0.1f;
    SetSampleVolume(ship->voice, 100);
    if (exhaustOn) Start(ExhaustTask, &layerShots);
    if (exhaustCount == 0) {
        exhaustOn = !exhaustOn;
        exhaustCount = static_cast<int>(Random() & 7);
    } else {
        exhaustCount -= 1;
    }
}

// Drag, the move and the screen wrap; then the ship state the other objects read.
void Drift(TaskRegs* regs, int h) {
    regs->dx = static_cast<float>(static_cast<double>(regs->dx) * 0.98);
    regs->dy = static_cast<float>(static_cast<double>(regs->dy) * 0.98);
    regs->x += regs->dx;
    regs->y += regs->dy;
    WrapPosition(regs);

    shipX = regs->x;
    shipY = regs->y;
    shipDir = regs->frame;
    shipDirX = sin32[h];
    shipDirY = cos32[h];
    shipVX = regs->dx;
    shipVY = regs->dy;
}

// Shift fires the chosen weapon once the cooldown has run out (with auto-fire off, once per
// press); a fresh cooldown shows the muzzle flash.
void Fire(TaskRegs* regs, ShipBlock* ship) {
    if (KeyDown(VK_SHIFT) && waveDone == 0) {
        if (ship->ready == 1 && ship->cooldown == 0) {
            PlaySample(SNACK_SHOT_ZAP_SAMPLE, 0);
            if (weapon == WEAPON_FIRE) {
                Start(FireShotTask, &layerShots);
                ship->cooldown = 8;
            }
            if (weapon == WEAPON_PLASMA) {
                Start(PlasmaShotTask, &layerShots);
                ship->cooldown = 15 - 3 * plasmaLevel;
            }
            if (autoFire == 0) ship->ready = 0;
        }
    } else {
        ship->ready = 1;
    }
    if (ship->cooldown > 0) {
        ship->cooldown -= 1;
        if (ship->cooldown > 4) regs->frame += 32; // muzzle flash in the next drawing
    }
}

// Space drops a bomb when none is out and one is left.
void DropBomb() {
    if (KeyDown(VK_SPACE) && bombActive == 0 && bombs > 0 && waveDone == 0) {
        PlaySample(SNACK_BOMB_ZAP_SAMPLE, 0);
        Start(BombTask, &layerShots);
        bombActive = 1;
        bombs -= 1;
    }
}

} // namespace

// The player's ship. respawnTimer: above RESPAWN_BLINK absent, 1..RESPAWN_BLINK blinking and
// safe, 0 normal.
int ShipTask(TaskRegs* regs) {
    ShipBlock* ship;
    if (regs->init) {
        ship = AllocTaskBlock<ShipBlock>(regs);
        if (!ship || !SetUpShip(regs, ship)) return TASKSTATUS_END;
        return TASKSTATUS_CONTINUE;
    }
    ship = static_cast<ShipBlock*>(regs->extra);
    if (respawnTimer == RESPAWN_BLINK + 1 && !SetUpShip(regs, ship)) return TASKSTATUS_END;
    if (!Respawn(regs)) return TASKSTATUS_CONTINUE;

    const int h = Steer(regs);
    Thrust(regs, ship, h);
    Drift(regs, h);
    Fire(regs, ship);
    DropBomb();

    TaskRegs* other = TestBox(regs, SNACK_KEY_ENEMIES);
    if (other && respawnTimer == 0) {
        int status = Collide(regs, ship, other);
        if (status) return status;
    }
    if (regs->data2 > 0) regs->data2 -= 1;

    other = TestBox(regs, SNACK_KEY_PICKUPS);
    if (other) Collect(other);
    return TASKSTATUS_CONTINUE;
}

// A fire shot: weaves across its flight, grows to a size by the fire level, flies longer at
// higher levels, then shrinks away.
int FireShotTask(TaskRegs* regs) {
    FireShotBlock* shot;
    if (regs->init) {
        bool odd;
        shot = static_cast<FireShotBlock*>(StartShot(regs, sizeof(FireShotBlock), 4, 0, 12, &odd));
        if (!shot) return TASKSTATUS_END;
        shot->amplitude = odd ? -0.3f : 0.3f;
        regs->data1 = fireLevel + 2;
        regs->frame = SHAPE_FIRE_SHOT_SMALLEST;
        CentreHotSpot(regs, SHAPE_FIRE_SHOT_SMALLEST);
        return TASKSTATUS_CONTINUE;
    }
    shot = static_cast<FireShotBlock*>(regs->extra);
    float s = sin32[shot->phase];
    regs->x += regs->dx + s * regs->dy * shot->amplitude;
    regs->y += regs->dy - s * regs->dx * shot->amplitude;
    WrapPosition(regs);
    if (tick2 == 0) shot->phase += 1;
    shot->phase &= 31;
    shot->age += 1;
    if (shot->age < 20 && regs->frame > SHAPE_FIRE_SHOT_SMALLEST - 2 * fireLevel) regs->frame -= 1;
    if (shot->age > 20 + 20 * fireLevel) {
        if (tick3 == 0) regs->frame += 1;
        if (regs->frame > SHAPE_FIRE_SHOT_SMALLEST) return TASKSTATUS_END;
    }
    return TASKSTATUS_CONTINUE;
}

// A plasma bolt: fast, straight, 10 damage, 51 calls long.
int PlasmaShotTask(TaskRegs* regs) {
    int* age;
    if (regs->init) {
        bool odd;
        age = static_cast<int*>(StartShot(regs, sizeof(int), 7, 2, 19, &odd));
        if (!age) return TASKSTATUS_END;
        regs->data1 = 10;
        regs->frame = SHAPE_PLASMA_BOLT + shipDir;
        CentreHotSpot(regs, regs->frame);
        return TASKSTATUS_CONTINUE;
    }
    age = static_cast<int*>(regs->extra);
    regs->x += regs->dx;
    regs->y += regs->dy;
    WrapPosition(regs);
    *age += 1;
    return *age > 50 ? TASKSTATUS_END : TASKSTATUS_CONTINUE;
}

// A flame puff behind the ship, on alternating sides, fading through its shapes.
int ExhaustTask(TaskRegs* regs) {
    if (regs->init) {
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_DRAW_AND_BOX;
        float hx = shipDirX, hy = shipDirY;
        if (tick2 == 0) {
            regs->x = shipX - 22 * hx + 10 * hy;
            regs->y = shipY - 22 * hy - 10 * hx;
        } else {
            regs->x = shipX - 22 * hx - 10 * hy;
            regs->y = shipY - 22 * hy + 10 * hx;
        }
        regs->dx = -2 * hx;
        regs->dy = -2 * hy;
        regs->wrap = 1;
        regs->frame = SHAPE_EXHAUST;
        CentreHotSpot(regs, SHAPE_EXHAUST);
        regs->frame += static_cast<int>(Random() & 6);
        return TASKSTATUS_CONTINUE;
    }
    regs->x += regs->dx;
    regs->y += regs->dy;
    WrapPosition(regs);
    regs->frame += 1;
    return regs->frame >= SHAPE_EXHAUST + EXHAUST_FRAMES ? TASKSTATUS_END : TASKSTATUS_CONTINUE;
}

// The bomb: two arms of eight pieces spiralling around the ship, the radius swelling to 60
// pixels and shrinking to nothing; every piece is a box of key 1 that is never used up.
int BombTask(TaskRegs* regs) {
    int* t;
    if (regs->init) {
        t = AllocTaskBlock<int>(regs);
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!t || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_NONE;
        regs->wrap = 1;
        regs->boxKey = SNACK_KEY_SHOTS;
        regs->boxX = 0;
        regs->boxY = 0;
        regs->boxW = 12;
        regs->boxH = 12;
        regs->data1 = 2;
        regs->frame = SHAPE_BOMB_PIECE;
        CentreHotSpot(regs, SHAPE_BOMB_PIECE);
        regs->data2 = 1;
        *t = -48;
        return TASKSTATUS_CONTINUE;
    }
    t = static_cast<int*>(regs->extra);
    float r = sin512[-*t];
    SetBufferMode(regs->screen, BUFFER_FRAME);
    for (int k = 0; k <= 16; k += 16) {
        for (int i = 0; i < 8; i++) {
            int piece = TruncPosition(static_cast<float>(i + SHAPE_BOMB_PIECE) - 8 * r + 8);
            if (piece >= SHAPE_BOMB_PIECE + BOMB_PIECE_FRAMES) continue;
            int a = (*t + i + k) & 31;
            regs->x = cos32[a] * 60 * r + shipX;
            regs->y = sin32[a] * 60 * r + shipY;
            Shape(regs->screen, regs->shapes,
                  TruncPosition(regs->x - static_cast<float>(regs->hotX)),
                  TruncPosition(regs->y - static_cast<float>(regs->hotY)), piece);
            AddBox(regs);
        }
    }
    *t -= 1;
    if (*t < -256) {
        bombActive = 0;
        return TASKSTATUS_END;
    }
    return TASKSTATUS_CONTINUE;
}
