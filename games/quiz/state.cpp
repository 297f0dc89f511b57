// state.cpp - the banana quiz's state, shared by the game mode (quiz.cpp) and the questions
// (questions.cpp).
//
// Owns the quiz state variables and the three font screens declared in quiz.h. Below both
// files that use them, so that the game mode and the questions never call each other in a
// circle.
// Depends on: quiz.h (the declarations).
#include <cstdint>

#include "games/quiz/quiz.h"

int quizExitRequested;
int questionIndex;
int lineCount;
int quizState;
int correctAnswer;
int welcomeTalk;
int finalTalk;
int finalReached;
int happyShown, sadShown;
int faceFrame;
uint32_t talkStart;
int nextRight, nextWrong;

Screen *quizFont30, *quizFont22a, *quizFont22b;
