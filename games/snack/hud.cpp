// hud.cpp - the snack game's on-screen information: the score, the emblem, the energy gauge,
// the rows of life and bomb icons, the signs that slide into place and the end-of-wave
// statistics that schedule them.
//
// Every digit, icon and sign is a shape of the screen "basic" (snack_assets.h names them). A
// sign may show a number beside it, read anew every frame through its address.
// Depends on: screens, shapes, tasks, shared variables, the snack game's asset names.
#include "games/snack/snack.h"

#include "games/snack/snack_assets.h"

#include <cstdio>

#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "runtime/shared.h"
#include "runtime/tasks.h"

namespace {

struct SignBlock {
    int phase;
    int startX, startY;
    int distanceX, distanceY;
    int* value; // the number shown beside the sign, or null
    int percent;
};

// A sign sliding from (x0, y0) to (x1, y1), showing *value (and a percent mark) when given.
void StartSign(int frame, int x0, int y0, int x1, int y1, int* value, int percent) {
    parmX = static_cast<float>(x0);
    parmY = static_cast<float>(y0);
    parmX2 = static_cast<float>(x1);
    parmY2 = static_cast<float>(y1);
    parmFrame = frame;
    parmValue = value;
    parmPercent = percent;
    Start(SignTask, &layerTop);
}

// Statistics sign i sliding in from the left to its resting place.
void StartStatSign(int i, int* value, int percent) {
    const SignRest& rest = STAT_SIGN_REST[i];
    StartSign(rest.shape, -250, rest.y, rest.x, rest.y, value, percent);
}

int Percent(int part, int whole) {
    return whole > 0 ? static_cast<int>(static_cast<long long>(part) * 100 / whole) : 0;
}

} // namespace

void DrawNumber(TaskRegs* task, int x, int y, int value, int alignRight) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", value);
    if (alignRight) {
        for (int i = n - 1; i >= 0; i--) {
            int shape = SHAPE_DIGIT_0 + (text[i] - '0');
            x -= ShapeWidth(task->shapes, shape);
            Shape(task->screen, task->shapes, x, y, shape);
        }
    } else {
        for (int i = 0; i < n; i++) {
            int shape = SHAPE_DIGIT_0 + (text[i] - '0');
            Shape(task->screen, task->shapes, x, y, shape);
            x += ShapeWidth(task->shapes, shape);
        }
    }
}

// The score at the upper right, the emblem and the energy gauge at the upper left, lives
// below them and bombs at the lower left.
int HudTask(TaskRegs* regs) {
    int* emblem;
    if (regs->init) {
        emblem = AllocTaskBlock<int>(regs);
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!emblem || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_NONE;
        return TASKSTATUS_CONTINUE;
    }
    emblem = static_cast<int*>(regs->extra);
    DrawNumber(regs, HUD_SCORE_RIGHT, HUD_SCORE_Y, score, 1);
    SetBufferMode(regs->screen, BUFFER_FRAME);
    Shape(regs->screen, regs->shapes, HUD_EMBLEM_X, HUD_EMBLEM_Y, SHAPE_EMBLEM + *emblem);
    Shape(regs->screen, regs->shapes, HUD_GAUGE_X, HUD_GAUGE_Y, SHAPE_ENERGY_GAUGE + energy);
    if (tick3 == 0) {
        *emblem += 1;
        if (*emblem >= EMBLEM_FRAMES) *emblem = 0;
    }
    for (int i = 0; i < lives; i++)
        Shape(regs->screen, regs->shapes, HUD_ICON_X + HUD_ICON_STEP * i, HUD_LIFE_Y,
              SHAPE_LIFE_ICON);
    for (int i = 0; i < bombs; i++)
        Shape(regs->screen, regs->shapes, HUD_ICON_X + HUD_ICON_STEP * i, HUD_BOMB_Y,
              SHAPE_BOMB_ICON);
    return TASKSTATUS_CONTINUE;
}

// A sign gliding along a quarter sine wave from (parmX, parmY) to (parmX2, parmY2) in 65
// calls, with the number at parmValue (and a percent mark) 80 pixels right of it.
int SignTask(TaskRegs* regs) {
    SignBlock* s;
    if (regs->init) {
        s = AllocTaskBlock<SignBlock>(regs);
        regs->shapes = FindScreen(SNACK_BASIC_SHEET);
        if (!s || !regs->shapes) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_DRAW_AND_BOX;
        s->startX = TruncPosition(parmX);
        s->startY = TruncPosition(parmY);
        s->distanceX = TruncPosition(parmX2 - parmX);
        s->distanceY = TruncPosition(parmY2 - parmY);
        regs->frame = parmFrame;
        CentreHotSpot(regs, regs->frame);
        s->value = parmValue;
        s->percent = parmPercent;
        return TASKSTATUS_CONTINUE;
    }
    s = static_cast<SignBlock*>(regs->extra);
    if (s->phase <= 128) {
        regs->x =
            static_cast<float>(s->startX) + static_cast<float>(s->distanceX) * sin512[s->phase];
        regs->y =
            static_cast<float>(s->startY) + static_cast<float>(s->distanceY) * sin512[s->phase];
        s->phase += 2;
    }
    if (s->value) {
        int v = *s->value;
        int y = TruncPosition(regs->y - static_cast<float>(regs->hotY) + 3);
        DrawNumber(regs, TruncPosition(regs->x + static_cast<float>(regs->hotX) + 80), y, v, 0);
        if (s->percent) {
            int n = v >= 100 ? 3 : v >= 10 ? 2 : 1;
            Shape(regs->screen, regs->shapes,
                  TruncPosition(regs->x + static_cast<float>(regs->hotX) + 80 +
                                static_cast<float>(13 * n) + 2),
                  y, SHAPE_PERCENT);
        }
    }
    return TASKSTATUS_CONTINUE;
}

// The end-of-wave statistics: keeps the percentages up to date and brings in the title and
// the three result signs one after another.
int StatsTask(TaskRegs* regs) {
    int* c;
    if (regs->init) {
        c = AllocTaskBlock<int>(regs);
        if (!c) return TASKSTATUS_END;
        regs->drawMode = DRAWMODE_NONE;
        return TASKSTATUS_CONTINUE;
    }
    c = static_cast<int*>(regs->extra);
    hitPercent = Percent(shotHits, shotsFired);
    pickupPercent = Percent(pickupsTaken, pickupsDropped);
    switch (*c) {
    case 0:
        StartSign(SHAPE_TITLE_TOP, TITLE_X, -50, TITLE_X, TITLE_TOP_Y, nullptr, 0);
        StartSign(SHAPE_TITLE_BOTTOM, TITLE_X, 490, TITLE_X, TITLE_TOP_Y + TITLE_HALF_HEIGHT,
                  nullptr, 0);
        break;
    case 80:
        StartStatSign(0, &shotsFired, 0);
        break;
    case 100:
        StartStatSign(1, &hitPercent, 1);
        break;
    case 120:
        StartStatSign(2, &pickupPercent, 1);
        break;
    }
    *c += 1;
    return TASKSTATUS_CONTINUE;
}
