// quiz.cpp - the banana quiz game mode: loading, the character's faces and speech timing, the flow
// from the welcome through the questions to the result, and leaving.
//
// The character talks through the welcome (at least 12 whole seconds of the millisecond tick
// count, until its talking loop starts over), looks happy or sad after each answer and talks
// again through the closing speech; otherwise it idles. Its face is drawn on the frame before
// the tasks run, so the text lines pass over it. Pictures come from data/banana/gfx15 or gfx16
// (by the display depth), sounds from data/banana/audio.
// Depends on: the report (AppHalted), the game folders (games/folders.h), input (the clock), the
// key targets, sound, files, screens, screen files, shapes, tasks, shell, sine tables, shared
// variables, the mode ids, questions.cpp, the quiz's names and places (quiz_assets.h).
#include "games/quiz/quiz.h"

#include "games/quiz/quiz_assets.h"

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
#include "runtime/envs.h"
#include "runtime/shared.h"
#include "runtime/shell.h"
#include "runtime/sintables.h"
#include "runtime/tasks.h"

namespace {

constexpr int MARK_FRAMES = 50; // frames of the right-answer mark's animation

Screen *faceNormal, *faceTalk, *faceHappy, *faceSad, *marks, *water;

void LoadQuiz(Env* env) {
    UseGamePictures(QUIZ_DATA_FOLDER);
    if (!LoadScreenInto(env->screen, BACKDROP_SCREEN)) return;
    Screen** const targets[] = {&quizFont30, &quizFont22a, &quizFont22b, &water,   &faceHappy,
                                &faceSad,    &faceNormal,  &marks,       &faceTalk};
    static_assert(QUIZ_SHAPE_SCREEN_COUNT == sizeof targets / sizeof targets[0]);
    Screen* loaded[QUIZ_SHAPE_SCREEN_COUNT] = {};
    int done = LoadNewScreens(QUIZ_SHAPE_SCREENS, QUIZ_SHAPE_SCREEN_COUNT, loaded);
    for (int i = 0; i < QUIZ_SHAPE_SCREEN_COUNT; i++)
        *targets[i] = loaded[i];
    if (done < QUIZ_SHAPE_SCREEN_COUNT) return;
    UseGameSounds(QUIZ_DATA_FOLDER);
    LoadSample(QUIZ_WELCOME_SAMPLE);
    for (const char* name : QUIZ_RIGHT_SAMPLES)
        LoadSample(name);
    for (const char* name : QUIZ_WRONG_SAMPLES)
        LoadSample(name);
    for (const ClosingBand& band : QUIZ_CLOSING_SPEECHES)
        LoadSample(band.sample);
    if (AppHalted()) return;
    OpenLayer(&layerMain);
    OpenLayer(&layerHits);
    MakeModeTables(4096);
    if (AppHalted()) return;
    BuildQuestions();
}

void SetUpQuiz() {
    quizExitRequested = 0;
    score = 0;
    questionIndex = 0;
    lineCount = 0;
    welcomeTalk = 1;
    finalTalk = 0;
    finalReached = 0;
    happyShown = 0;
    sadShown = 0;
    faceFrame = 0;
    talkStart = ClockTicks();
    nextRight = static_cast<int>(Random() & 3);
    nextWrong = static_cast<int>(Random() & 3);
    Start(ScoreMarksTask, &layerMain);
    SetPointer(FindScreen(QUIZ_FONT22A_SHEET), QUIZ_POINTER_SHAPE, QUIZ_POINTER_HOT_X,
               QUIZ_POINTER_HOT_Y);
    welcomeTalk = 1;
    PlaySample(QUIZ_WELCOME_SAMPLE, 0);
}

} // namespace

// Each rule may override the ones before it.
Screen* ChooseFace(float t) {
    Screen* face = nullptr;
    if (welcomeTalk && t > 1.5f) {
        face = faceTalk;
        if (faceFrame == TALK_FACE_FRAMES) faceFrame = 0;
        if (t > 11.4f && faceFrame == 0) {
            welcomeTalk = 0;
            face = nullptr;
        }
    }
    if (finalTalk) {
        face = faceTalk;
        if (faceFrame == TALK_FACE_FRAMES) faceFrame = 0;
        if (t > 2.0f && faceFrame == 0) {
            finalTalk = 0;
            face = nullptr;
        }
    }
    if (happyShown) {
        face = faceHappy;
        if (faceFrame == HAPPY_FACE_FRAMES) {
            faceFrame = 0;
            happyShown = 0;
            face = nullptr;
        }
    }
    if (sadShown) {
        face = faceSad;
        if (faceFrame == SAD_FACE_FRAMES) {
            faceFrame = 0;
            sadShown = 0;
            face = nullptr;
        }
    }
    if (!face) {
        face = faceNormal;
        if (faceFrame == NORMAL_FACE_FRAMES) faceFrame = 0;
    }
    return face;
}

// The right-answer marks: a row from the left edge, each at a different point of the same
// 50-frame animation, advancing one frame every third game frame.
int ScoreMarksTask(TaskRegs* regs) {
    if (regs->init) {
        regs->drawMode = DRAWMODE_NONE;
        regs->shapes = marks;
        regs->frame = 0;
        return regs->shapes ? TASKSTATUS_CONTINUE : TASKSTATUS_END;
    }
    int f = regs->frame;
    for (int i = 0; i < score; i++) {
        SetBufferMode(regs->screen, BUFFER_FRAME);
        Shape(regs->screen, regs->shapes, MARK_SIZE * i, MARKS_Y, f);
        f += 4;
        if (f >= MARK_FRAMES) f -= MARK_FRAMES;
    }
    if (tick3 == 0) {
        regs->frame += 1;
        if (regs->frame == MARK_FRAMES) regs->frame = 0;
    }
    return TASKSTATUS_CONTINUE;
}

void QuizMode(Env* env) {
    if (env->init) {
        LoadQuiz(env);
        return;
    }
    if (env->setup) {
        SetUpQuiz();
        return;
    }
    if (quizExitRequested) {
        SwitchMode(MODE_MENU);
        return;
    }
    if (KeyDown(VK_ESCAPE) || (mouseLeft == 1 && finalReached)) {
        quizExitRequested = 1;
        RequestTransition(nullptr);
        return;
    }
    // Once the result is shown, a click anywhere leaves: the keys click at the result line.
    if (finalReached) OfferTarget(1, QUIZ_RESULT_POINT.x, QUIZ_RESULT_POINT.y);
    AdvanceTicks();
    // Whole seconds since the speech began; the unsigned difference survives a wrapped count.
    float t = static_cast<float>(static_cast<uint32_t>(ClockTicks() - talkStart) / 1000u);
    Screen* face = ChooseFace(t);
    SetBufferMode(env->screen, BUFFER_FRAME);
    Shape(env->screen, face, FACE_X, FACE_Y, faceFrame);
    if (tick3 == 0) faceFrame += 1;
    if (welcomeTalk == 0) {
        if (quizState == QUIZSTATE_ANSWERED) quizState = QUIZSTATE_LEAVING;
        if (lineCount == 0) ShowNextQuestion();
    }
}
