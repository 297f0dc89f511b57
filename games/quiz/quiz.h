// quiz.h - the quiz game mode.
#pragma once

struct Env;

// The game mode function, called by the game shell every frame.
void QuizMode(Env* env);
