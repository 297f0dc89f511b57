// quiz.cpp - the quiz game mode (placeholder: returns to the main menu on Escape).
#include "games/quiz/quiz.h"

#include "app/input.h"
#include "games/menu/menu.h"
#include "runtime/envs.h"
#include "runtime/shell.h"

void QuizMode(Env* env) {
    if (env->init || env->setup) return;
    if (KeyDown(VK_ESCAPE)) {
        RequestTransition(nullptr);
        SetGameMode(MenuMode);
    }
}
