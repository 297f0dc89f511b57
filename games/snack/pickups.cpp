// pickups.cpp - the pickups that small chips and a lost ship leave behind: coins, hearts and
// the two weapon pickups, and the pickup script that decides what the small chips leave.
//
// A pickup is a box of key 3 that bobs up and down for 513 frames and then vanishes in a
// sparkle ring; the ship collects it (ship.cpp). The script is a zero-terminated list of
// kinds read in order; once it is used up every further pickup is a coin.
// Depends on: sound, screens, shapes, tasks, shared variables, the ring (effects.cpp).
#include "games/snack/snack.h"

#include "app/services/sound.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

const int PICKUP_SCRIPT_KINDS[] = {PICKUP_FIRE,   PICKUP_COIN,  PICKUP_COIN,      PICKUP_COIN,
                                   PICKUP_HEART,  PICKUP_COIN,  PICKUP_COIN,      PICKUP_COIN,
                                   PICKUP_FIRE,   PICKUP_COIN,  PICKUP_COIN,      PICKUP_COIN,
                                   PICKUP_PLASMA, PICKUP_HEART, PICKUP_SCRIPT_END};

namespace {

struct PickupBlock {
    int phase;
    int frames; // frames of the animation
    float baseX, baseY;
};

static_assert(sizeof(PickupBlock) == 16);

const char* PickupScreen(int kind) {
    switch (kind) {
    case PICKUP_COIN:
        return SNACK_COIN_PICKUP_SHEET;
    case PICKUP_HEART:
        return SNACK_HEART_PICKUP_SHEET;
    case PICKUP_FIRE:
        return SNACK_FIRE_PICKUP_SHEET;
    case PICKUP_PLASMA:
        return SNACK_PLASMA_PICKUP_SHEET;
    default:
        return nullptr;
    }
}

} // namespace

int NextPickupKind() {
    if (!pickupScript) pickupScript = PICKUP_SCRIPT_KINDS;
    if (*pickupScript == PICKUP_SCRIPT_END) return PICKUP_COIN;
    return *pickupScript++;
}

// A pickup of kind parmKind at (parmX, parmY).
int PickupTask(TaskRegs* regs) {
    PickupBlock* p;
    if (regs->init) {
        const char* name = PickupScreen(parmKind);
        p = AllocTaskBlock<PickupBlock>(regs);
        regs->shapes = name ? FindScreen(name) : nullptr;
        if (!p || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_DRAW_AND_BOX;
        p->baseX = parmX;
        p->baseY = parmY;
        regs->x = parmX;
        regs->y = parmY;
        p->frames = 16;
        regs->data1 = parmKind;
        regs->boxKey = SNACK_KEY_PICKUPS;
        regs->boxX = 5;
        regs->boxY = 5;
        regs->boxW = 30;
        regs->boxH = 30;
        CentreHotSpot(regs, 0);
        pickupsDropped += 1;
        return TASKSTATUS_CONTINUE;
    }
    p = static_cast<PickupBlock*>(regs->extra);
    if (tick3 == 0) {
        regs->frame += 1;
        if (regs->frame == p->frames) regs->frame = 0;
    }
    p->phase += 4;
    regs->x = p->baseX;
    regs->y = p->baseY + 25 * sin512[p->phase & 511];
    if (p->phase > 2048) {
        PlaySample(SNACK_BONUS_SAMPLE, 0);
        parmX = regs->x;
        parmY = regs->y;
        Start(RingTask, &layerMain);
        return TASKSTATUS_END;
    }
    return TASKSTATUS_CONTINUE;
}
