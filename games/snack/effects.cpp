// effects.cpp - the snack game's short-lived effects: particles (hit flashes, sparks, debris),
// the sparkle ring of a vanishing pickup and the volume fades of a looping voice.
//
// None of them has a box. Particles may wait invisible for a delay before they show; each
// shape of a particle shows for 4 frames.
// Depends on: input (Random), sound, screens, shapes, tasks, shared variables, the shape numbers
// of "basic" (snack_assets.h).
#include "games/snack/snack.h"

#include "games/snack/snack_assets.h"

#include "app/services/input.h"
#include "app/services/sound.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

namespace {

struct ParticleBlock {
    int endShape;
    int delay;
};

struct FadeBlock {
    float volume;
    int voice;
};

static_assert(sizeof(ParticleBlock) == 8 && sizeof(FadeBlock) == 8);

// Start and end shape of each particle kind, by parmKind 1..3.
constexpr int PARTICLE_SHAPES[3][2] = {{SHAPE_FLASH, SHAPE_FLASH + FLASH_FRAMES},
                                       {SHAPE_SPARK, SHAPE_SPARK + SPARK_FRAMES},
                                       {SHAPE_DEBRIS, SHAPE_DEBRIS + DEBRIS_FRAMES}};

// count particles of kind from the task, one every 7 directions and 5 frames.
void SpawnParticles(TaskRegs* task, int count, int kind, float bvx, float bvy) {
    int a = static_cast<int>(Random() & 31);
    int delay = 0;
    for (int i = 0; i < count; i++) {
        parmVX = 0.8f * cos32[a] + bvx;
        parmVY = 0.8f * sin32[a] + bvy;
        parmX = task->x + 5 * parmVX;
        parmY = task->y + 5 * parmVY;
        parmKind = kind;
        parmDelay = delay;
        Start(ParticleTask, &layerMain);
        delay += 5;
        a = (a + 7) & 31;
    }
}

// The fades keep their volume step in dx.
int FadeInit(TaskRegs* regs, float volume) {
    FadeBlock* f = AllocTaskBlock<FadeBlock>(regs);
    if (!f) return TASKSTATUS_END;
    regs->drawMode = DRAWMODE_NONE;
    f->volume = volume;
    f->voice = parmVoice;
    regs->dx = parmVX;
    return TASKSTATUS_CONTINUE;
}

} // namespace

void SpawnSparks(TaskRegs* task, float bvx, float bvy) {
    SpawnParticles(task, 4, PARTICLE_SPARK, bvx, bvy);
}

void SpawnHitSparks(TaskRegs* task) {
    SpawnSparks(task, 0.0f, 0.0f);
}

void SpawnDebris(TaskRegs* task) {
    SpawnParticles(task, 12, PARTICLE_DEBRIS, 0.0f, 0.0f);
}

// A particle of kind parmKind: waits parmDelay frames, then drifts through its shapes.
int ParticleTask(TaskRegs* regs) {
    ParticleBlock* p;
    if (regs->init) {
        if (parmKind < 1 || parmKind > 3) return TASKSTATUS_END;
        p = AllocTaskBlock<ParticleBlock>(regs);
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!p || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_NONE;
        regs->x = parmX;
        regs->y = parmY;
        regs->dx = parmVX;
        regs->dy = parmVY;
        regs->wrap = 1;
        regs->frame = PARTICLE_SHAPES[parmKind - 1][0];
        p->endShape = PARTICLE_SHAPES[parmKind - 1][1];
        CentreHotSpot(regs, regs->frame);
        p->delay = parmDelay;
        return TASKSTATUS_CONTINUE;
    }
    p = static_cast<ParticleBlock*>(regs->extra);
    if (p->delay != 0) {
        p->delay -= 1;
        return TASKSTATUS_CONTINUE;
    }
    regs->drawMode = DRAWMODE_DRAW_AND_BOX;
    regs->x += regs->dx;
    regs->y += regs->dy;
    WrapPosition(regs);
    if (tick4 == 0) {
        regs->frame += 1;
        if (regs->frame >= p->endShape) return TASKSTATUS_END;
    }
    return TASKSTATUS_CONTINUE;
}

// Eight sparkles spreading from (parmX, parmY) one pixel a frame, fading after 50 frames.
int RingTask(TaskRegs* regs) {
    int* c;
    if (regs->init) {
        c = AllocTaskBlock<int>(regs);
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!c || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_NONE;
        regs->x = parmX;
        regs->y = parmY;
        regs->frame = SHAPE_RING_STAR;
        return TASKSTATUS_CONTINUE;
    }
    c = static_cast<int*>(regs->extra);
    if (*c >= 50) {
        if (*c == 50) regs->frame = SHAPE_RING_FADE;
        if (tick3 == 0) regs->frame += 1;
        if (regs->frame >= SHAPE_RING_FADE + RING_FADE_FRAMES) return TASKSTATUS_END;
    } else {
        regs->frame = SHAPE_RING_STAR + (*c & (RING_STAR_FRAMES - 1));
    }
    SetBufferMode(regs->screen, BUFFER_FRAME);
    for (int j = 0; j < 32; j += 4)
        Shape(regs->screen, regs->shapes,
              TruncPosition(static_cast<float>(*c) * cos32[j] + regs->x),
              TruncPosition(static_cast<float>(*c) * sin32[j] + regs->y), regs->frame);
    *c += 1;
    return TASKSTATUS_CONTINUE;
}

// Raises the volume of voice parmVoice from 0 by parmVX a frame until it passes 100.
int FadeInTask(TaskRegs* regs) {
    if (regs->init) return FadeInit(regs, 0.0f);
    FadeBlock* f = static_cast<FadeBlock*>(regs->extra);
    f->volume += regs->dx;
    if (f->volume > 100.0f) return TASKSTATUS_END;
    SetSampleVolume(f->voice, static_cast<int>(f->volume));
    return TASKSTATUS_CONTINUE;
}

// Lowers the volume of voice parmVoice from 100 by parmVX a frame, then stops the voice.
int FadeOutTask(TaskRegs* regs) {
    if (regs->init) return FadeInit(regs, 100.0f);
    FadeBlock* f = static_cast<FadeBlock*>(regs->extra);
    f->volume -= regs->dx;
    if (f->volume < 0.0f) {
        StopSample(f->voice);
        return TASKSTATUS_END;
    }
    SetSampleVolume(f->voice, static_cast<int>(f->volume));
    return TASKSTATUS_CONTINUE;
}
