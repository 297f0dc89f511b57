// menu.cpp - the main menu: the animated title page, the about page, the ways into the two
// games and out of the program.
//
// Everything on the page is a task on layerMain driven by menuTime: the corner pictures and the
// title animate onto the backdrop, three round buttons fly in along an arc of radius 410 about
// (20, 470), the exit button rises from the lower left and the button labels slide in from the
// right. Pictures come from data/meny/gfx15 or gfx16 (by the display depth), sounds from
// data/meny/audio.
// Depends on: the report (quit request), the display size, input, the key targets, sound, files,
// screens, screen files, the game folders (games/folders.h), shapes, transitions, tasks, shell,
// sine tables, shared variables, the mode ids (games/modes.h), the menu's names, shape numbers
// and layout (menu_assets.h).
#include "games/menu/menu.h"

#include "games/menu/menu_assets.h"

#include "app/services/display.h"
#include "app/services/input.h"
#include "app/services/sound.h"
#include "app/services/targets.h"
#include "core/files.h"
#include "core/report.h"
#include "games/folders.h"
#include "games/modes.h"
#include "gfx/screenfile.h"
#include "gfx/screens.h"
#include "gfx/shapes.h"
#include "gfx/transitions.h"
#include "runtime/envs.h"
#include "runtime/shared.h"
#include "runtime/shell.h"
#include "runtime/sintables.h"
#include "runtime/tasks.h"

int menuTime;
int menuReady;
int aboutShown;
int aboutToggle;
int menuChoice;
int menuExit;

namespace {

// The screen's right and bottom edges, where parts of the title page slide in from.
constexpr float SCREEN_RIGHT = static_cast<float>(DISPLAY_WIDTH);
constexpr float SCREEN_BOTTOM = static_cast<float>(DISPLAY_HEIGHT);

// Escape held down since the menu was set up (held through the wipe out of a game): it does not
// count until it has been let go, so a long press that left a game does not also end the program.
int escapeHeld;

// A picture easing from a start to an end point along a quarter sine wave.
struct Glide {
    int phase;
    float startX, startY, endX, endY, deltaX, deltaY;
};

struct ButtonBlock {
    float phase;
    int count;
    int base;
    int hovering;
};

struct ExitBlock {
    Glide glide;
    int step;
    int hovering;
};

struct MoverBlock {
    Glide glide;
    int step;
};

static_assert(sizeof(Glide) == 28 && sizeof(ButtonBlock) == 16 && sizeof(ExitBlock) == 36 &&
              sizeof(MoverBlock) == 32);

void SetGlide(Glide* g, float x0, float y0, float x1, float y1) {
    g->phase = 0;
    g->startX = x0;
    g->startY = y0;
    g->endX = x1;
    g->endY = y1;
    g->deltaX = x1 - x0;
    g->deltaY = y1 - y0;
}

// Moves the task one step along its glide; false once the glide has passed its end.
bool StepGlide(TaskRegs* regs, Glide* g, int step) {
    if (g->phase > 1024) return false;
    regs->x = g->startX + sin4096[g->phase] * g->deltaX;
    regs->y = g->startY + sin4096[g->phase] * g->deltaY;
    g->phase += step;
    return true;
}

bool Inside(float x0, float v, float x1) {
    return x0 < v && v < x1;
}

// Shared by both corner pictures: slide in opaque on the back page, then stay on the backdrop.
int CornerStep(TaskRegs* regs) {
    Glide* g = static_cast<Glide*>(regs->extra);
    if (StepGlide(regs, g, 16)) {
        SetBufferMode(regs->screen, BUFFER_FRAME_ONLY);
        Icon(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y),
             regs->frame);
        return TASKSTATUS_CONTINUE;
    }
    SetBufferMode(regs->screen, BUFFER_BACKDROP);
    Icon(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y), regs->frame);
    return TASKSTATUS_END;
}

int CornerInit(TaskRegs* regs, int frame) {
    regs->drawMode = DRAWMODE_NONE;
    regs->shapes = FindScreen(MENU_PARTS_SHEET);
    regs->frame = frame;
    Glide* g = AllocTaskBlock<Glide>(regs);
    if (!g || !regs->shapes) return TASKSTATUS_END;
    float w = static_cast<float>(ShapeWidth(regs->shapes, frame));
    float h = static_cast<float>(ShapeHeight(regs->shapes, frame));
    if (frame == SHAPE_PICNIC)
        SetGlide(g, -w, SCREEN_BOTTOM, 0.0f, SCREEN_BOTTOM - h);
    else
        SetGlide(g, SCREEN_RIGHT, 0.0f, SCREEN_RIGHT - w, 0.0f);
    return TASKSTATUS_CONTINUE;
}

} // namespace

// The lower-left corner picture slides diagonally out of the corner into place.
int CornerLeftTask(TaskRegs* regs) {
    if (regs->init) return CornerInit(regs, SHAPE_PICNIC);
    return CornerStep(regs);
}

// The upper-right corner picture slides in from the right edge.
int CornerRightTask(TaskRegs* regs) {
    if (regs->init) return CornerInit(regs, SHAPE_SUN);
    return CornerStep(regs);
}

// The title: its opening frames five game frames each on the back page, then the finished title
// onto the backdrop.
int TitleTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        regs->shapes = FindScreen(MENU_PARTS_SHEET);
        regs->frame = SHAPE_TITLE_OPENING;
        regs->x = static_cast<float>(MENU_TITLE_AT.x);
        regs->y = static_cast<float>(MENU_TITLE_AT.y);
        return regs->shapes ? TASKSTATUS_CONTINUE : TASKSTATUS_END;
    }
    if (tick5 == 0) regs->frame += 1;
    if (regs->frame < SHAPE_TITLE) {
        SetBufferMode(regs->screen, BUFFER_FRAME_ONLY);
        Shape(regs->screen, regs->shapes, MENU_TITLE_AT.x, MENU_TITLE_AT.y, regs->frame);
        return TASKSTATUS_CONTINUE;
    }
    SetBufferMode(regs->screen, BUFFER_BACKDROP);
    Icon(regs->screen, regs->shapes, MENU_TITLE_AT.x, MENU_TITLE_AT.y, SHAPE_TITLE);
    return TASKSTATUS_END;
}

// A menu button: flies in along its arc, then highlights under the pointer and acts on a click.
int MenuButtonTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        regs->shapes = FindScreen(MENU_BUTTONS_SHEET);
        ButtonBlock* b = AllocTaskBlock<ButtonBlock>(regs);
        if (!b || !regs->shapes) return TASKSTATUS_END;
        regs->frame = b->base = parmFrame;
        b->phase = static_cast<float>(parmPhase - 720);
        b->count = 20;
        CentreHotSpot(regs, regs->frame);
        return TASKSTATUS_CONTINUE;
    }
    if (aboutShown) return TASKSTATUS_CONTINUE;
    ButtonBlock* b = static_cast<ButtonBlock*>(regs->extra);
    // Arrived, the button can be pointed at with the keys: about 1, quiz 2, snack game 3.
    if (b->count == 128) OfferTarget(b->base + 1, TruncPosition(regs->x), TruncPosition(regs->y));
    if (b->count != 128) {
        int i = TruncPosition(b->phase) & 4095;
        regs->x = cos4096[i] * 410 + 20;
        regs->y = sin4096[i] * 410 + 470;
        b->phase = b->phase - cos512[b->count] * 16;
        b->count += 1;
    } else if (Inside(regs->x - 42, static_cast<float>(mouseX), regs->x + 42) &&
               Inside(regs->y - 42, static_cast<float>(mouseY), regs->y + 42)) {
        regs->frame = b->base + (SHAPE_BUTTON_LIT - SHAPE_BUTTON);
        if (mouseLeft && menuReady) {
            PlaySample(MENU_CLICK_SAMPLE, 0);
            switch (b->base) {
            case 0:
                StartTransition(FindScreen(MENU_ABOUT_SCREEN));
                aboutToggle = 1;
                break;
            case 1:
                RequestTransition(FindScreen(MENU_QUIZ_TITLE_SCREEN));
                menuChoice = 1;
                break;
            case 2:
                RequestTransition(FindScreen(MENU_SNACK_TITLE_SCREEN));
                menuChoice = 2;
                break;
            }
        } else if (b->hovering == 0) {
            PlaySample(MENU_HOVER_SAMPLE, 0);
            b->hovering = 1;
        }
    } else {
        regs->frame = b->base;
        b->hovering = 0;
    }
    SetBufferMode(regs->screen, BUFFER_FRAME);
    Shape(regs->screen, regs->shapes, TruncPosition(regs->x - static_cast<float>(regs->hotX)),
          TruncPosition(regs->y - static_cast<float>(regs->hotY)), regs->frame);
    return TASKSTATUS_CONTINUE;
}

// The exit button: rises from the lower left; ends the program, or on the about page leads back.
// It sits in the same place on both pages, so after it has acted it waits for the mouse button
// to be let go (data0 set): a click held through the wipe back from the about page must not end
// the program as soon as the title page returns.
int ExitButtonTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        regs->shapes = FindScreen(MENU_BUTTONS_SHEET);
        regs->frame = SHAPE_EXIT;
        ExitBlock* e = AllocTaskBlock<ExitBlock>(regs);
        if (!e || !regs->shapes) return TASKSTATUS_END;
        SetGlide(&e->glide, -72.0f, SCREEN_BOTTOM, static_cast<float>(MENU_EXIT_REST.x),
                 static_cast<float>(MENU_EXIT_REST.y));
        e->step = 16;
        e->hovering = 0;
        return TASKSTATUS_CONTINUE;
    }
    ExitBlock* e = static_cast<ExitBlock*>(regs->extra);
    if (!mouseLeft) regs->data0 = 0;
    if (!StepGlide(regs, &e->glide, e->step)) {
        // The keys point at its middle, after the round buttons.
        OfferTarget(MENU_BUTTONS + 1, TruncPosition(regs->x) + MENU_EXIT_SIZE / 2,
                    TruncPosition(regs->y) + MENU_EXIT_SIZE / 2);
        if (Inside(regs->x, static_cast<float>(mouseX), regs->x + MENU_EXIT_SIZE) &&
            Inside(regs->y, static_cast<float>(mouseY), regs->y + MENU_EXIT_SIZE)) {
            regs->frame = SHAPE_EXIT_LIT;
            if (mouseLeft && menuReady && !regs->data0) {
                regs->data0 = 1;
                PlaySample(MENU_CLICK_SAMPLE, 0);
                if (aboutShown == 0) {
                    StartTransition(nullptr);
                    menuExit = 1;
                } else {
                    StartTransition(FindScreen(MENU_MAIN_SCREEN));
                    aboutToggle = 1;
                }
            } else if (e->hovering == 0) {
                PlaySample(MENU_HOVER_SAMPLE, 0);
                e->hovering = 1;
            }
        } else {
            regs->frame = SHAPE_EXIT;
            e->hovering = 0;
        }
    }
    SetBufferMode(regs->screen, BUFFER_FRAME);
    Shape(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y), regs->frame);
    return TASKSTATUS_CONTINUE;
}

// A label or its plate sliding in; it stays on the backdrop once it has arrived.
int MoverTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        regs->shapes = parmShapes;
        regs->frame = parmFrame;
        MoverBlock* m = AllocTaskBlock<MoverBlock>(regs);
        if (!m || !regs->shapes) return TASKSTATUS_END;
        SetGlide(&m->glide, parmX, parmY, parmX2, parmY2);
        m->step = parmStep;
        return TASKSTATUS_CONTINUE;
    }
    MoverBlock* m = static_cast<MoverBlock*>(regs->extra);
    if (StepGlide(regs, &m->glide, m->step)) {
        SetBufferMode(regs->screen, BUFFER_FRAME);
        Shape(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y),
              regs->frame);
        return TASKSTATUS_CONTINUE;
    }
    SetBufferMode(regs->screen, BUFFER_BACKDROP);
    Shape(regs->screen, regs->shapes, TruncPosition(regs->x), TruncPosition(regs->y), regs->frame);
    return TASKSTATUS_END;
}

void StartMover(Screen* shapes, int frame, int x0, int y0, int x1, int y1, int step) {
    parmFrame = frame;
    parmX = static_cast<float>(x0);
    parmY = static_cast<float>(y0);
    parmX2 = static_cast<float>(x1);
    parmY2 = static_cast<float>(y1);
    parmStep = step;
    parmShapes = shapes;
    Start(MoverTask, &layerMain);
}

namespace {

void LoadMenu(Env* env) {
    UseGamePictures(MENU_DATA_FOLDER);
    if (!LoadScreenInto(env->screen, BACKDROP_SCREEN)) return;
    if (LoadNewScreens(MENU_SHAPE_SCREENS, MENU_SHAPE_SCREEN_COUNT) < MENU_SHAPE_SCREEN_COUNT)
        return;
    UseGameSounds(MENU_DATA_FOLDER);
    LoadSample(MENU_CLICK_SAMPLE);
    LoadSample(MENU_HOVER_SAMPLE);
    OpenLayer(&layerMain);
    OpenLayer(&layerHits);
    MakeModeTables(4096);
}

void SetUpMenu() {
    menuReady = 0;
    menuTime = 0;
    aboutShown = 0;
    menuChoice = 0;
    escapeHeld = KeyDown(VK_ESCAPE) < 0;
    Screen* buttons = FindScreen(MENU_BUTTONS_SHEET);
    Screen* about = FindScreen(MENU_ABOUT_SCREEN);
    Screen* main = FindScreen(MENU_MAIN_SCREEN);
    if (!buttons || !about || !main) return;
    SetBufferMode(about, BUFFER_BACKDROP);
    Shape(about, buttons, MENU_EXIT_REST.x, MENU_EXIT_REST.y, SHAPE_EXIT);
    // The finished title page, with the exit button highlighted, for the wipe back from "about".
    SetBufferMode(main, BUFFER_BACKDROP);
    for (int i = 0; i < MENU_BUTTONS; i++)
        Shape(main, buttons, MENU_BUTTON_REST[i].x, MENU_BUTTON_REST[i].y, SHAPE_BUTTON + i);
    Shape(main, buttons, MENU_EXIT_REST.x, MENU_EXIT_REST.y, SHAPE_EXIT_LIT);
    for (int i = 0; i < MENU_BUTTONS; i++) {
        const MenuPoint plate = MENU_PLATE_REST[i];
        Shape(main, buttons, plate.x, plate.y, SHAPE_PLATE);
        Shape(main, buttons, plate.x, plate.y + LABEL_DROP, SHAPE_LABEL + i);
    }
    SetPointer(buttons, SHAPE_POINTER, 1, 1);
}

// Button i's label plate, and its label, sliding in from the right to where they rest.
void StartPlate(Screen* buttons, int i) {
    const MenuPoint at = MENU_PLATE_REST[i];
    StartMover(buttons, SHAPE_PLATE, at.x + LABEL_TRAVEL, at.y, at.x, at.y, 16);
}
void StartLabel(Screen* buttons, int i) {
    const MenuPoint at = {MENU_PLATE_REST[i].x, MENU_PLATE_REST[i].y + LABEL_DROP};
    StartMover(buttons, SHAPE_LABEL + i, at.x + LABEL_TRAVEL, at.y, at.x, at.y, 16);
}

void RunTimeline() {
    Screen* buttons = FindScreen(MENU_BUTTONS_SHEET);
    switch (menuTime) {
    case 0:
        Start(CornerLeftTask, &layerMain);
        Start(CornerRightTask, &layerMain);
        Start(TitleTask, &layerMain);
        break;
    case 60:
        parmFrame = 0;
        parmPhase = 1030;
        Start(MenuButtonTask, &layerMain);
        break;
    case 68:
        parmFrame = 1;
        parmPhase = 1300;
        Start(MenuButtonTask, &layerMain);
        break;
    case 76:
        parmFrame = 2;
        parmPhase = 1580;
        Start(MenuButtonTask, &layerMain);
        Start(ExitButtonTask, &layerMain);
        break;
    case 110:
        StartPlate(buttons, 0);
        break;
    case 118:
        StartLabel(buttons, 0);
        StartPlate(buttons, 1);
        break;
    case 126:
        StartLabel(buttons, 1);
        StartPlate(buttons, 2);
        break;
    case 134:
        StartLabel(buttons, 2);
        break;
    case 200:
        menuReady = 1;
        break;
    }
}

} // namespace

void MenuMode(Env* env) {
    if (env->init) {
        LoadMenu(env);
        return;
    }
    if (env->setup) {
        SetUpMenu();
        return;
    }
    if (menuExit) {
        quitRequest = 1;
        return;
    }
    int escape = KeyDown(VK_ESCAPE);
    if (escapeHeld) {
        if (escape < 0)
            escape = 0;
        else
            escapeHeld = 0;
    }
    if (escape) {
        StartTransition(nullptr);
        menuExit = 1;
    }
    if (menuChoice == 1) SwitchMode(MODE_QUIZ);
    if (menuChoice == 2) SwitchMode(MODE_SNACK);
    if (aboutToggle) {
        aboutShown = !aboutShown;
        aboutToggle = 0;
    }
    AdvanceTicks();
    RunTimeline();
    menuTime += 1;
}
