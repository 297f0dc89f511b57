// quiz.h - the banana quiz: the game mode with the speaking character, the question table and
// the text lines that carry the questions, the answers and the summary.
//
// Fixed tables: QUESTION_SLOTS question slots of QUESTION_TEXT_SIZE-byte question and answer
// texts; QUESTION_LINES question-line and ANSWER_LINES answer-line buffers of LINE_BUFFER_SIZE
// bytes each, which the text-line tasks point into; the RESULT_TEXT_SIZE-byte result text.
// Texts are bytes that number glyphs in the quiz's fonts: printable ASCII and, for the Swedish
// letters, their code page 437 values (quiz_assets.h converts UTF-8 texts to them).
// Files: quiz.cpp (the game mode), questions.cpp (the questions and their text lines),
// state.cpp (the state both share); quiz_assets.h (names shared with the generator and tests).
#pragma once

#include <cstdint>

#include "games/quiz/quiz_assets.h"

struct Env;
struct Screen;
struct TaskRegs;

constexpr int QUESTION_SLOTS = 16;
constexpr int QUESTION_TEXT_SIZE = 256;
constexpr int QUESTION_LINES = 5;
constexpr int ANSWER_LINES = 3;
constexpr int LINE_BUFFER_SIZE = 64;
constexpr int RESULT_TEXT_SIZE = 256;
constexpr int QUESTION_ORDER_TEXT_SIZE = 64; // the trace's list of the questions to be asked

// The game mode function, called by the game shell every frame.
void QuizMode(Env* env);
// The character's face for this frame, t being the whole seconds since the current speech
// began; ends the welcome, the closing speech and the happy and sad faces when their loops
// have run (faceFrame back to 0).
Screen* ChooseFace(float t);

// Quiz states: a question (or the summary) is shown; it was answered; its lines are leaving.
constexpr int QUIZSTATE_ASKING = 1;
constexpr int QUIZSTATE_ANSWERED = 2;
constexpr int QUIZSTATE_LEAVING = 3;

// Quiz state (set up by the mode's set-up call; quizState and correctAnswer keep their values).
extern int quizExitRequested; // Escape or the final click was handled; the menu follows
extern int questionIndex;     // next question to show, 0..8; 9 after the result
extern int lineCount;         // live text lines
extern int quizState;         // QUIZSTATE_ASKING, QUIZSTATE_ANSWERED or QUIZSTATE_LEAVING
extern int correctAnswer;     // number of the right answer of the question on screen
extern int welcomeTalk;       // the welcome speech is running
extern int finalTalk;         // the closing speech is running
extern int finalReached;      // the result is shown; a left click now leaves
extern int happyShown, sadShown;
extern int faceFrame;            // shape number of the face being shown
extern uint32_t talkStart;       // millisecond tick count at which the current speech began
extern int nextRight, nextWrong; // next right-answer and wrong-answer sample, 0..3

// The fonts: question lines; an answer under the mouse (and the pointer); answers and result.
extern Screen *quizFont30, *quizFont22a, *quizFont22b;

// The question table.
struct QuestionRecord {
    char question[QUESTION_TEXT_SIZE]; // lines separated by '|'
    char answers[QUESTION_TEXT_SIZE];  // answers separated by '|', then '#' and the right one
    int number;                        // 1.. in the order the questions were added
};
extern QuestionRecord questionTable[QUESTION_SLOTS];
// The questions in the order BuildQuestions adds them, in glyph codes: question lines in capitals
// that lead into the answers, and the answers ending with '#' and the number of the right one.
constexpr int QUIZ_QUESTIONS = 10;
extern const char* const QUIZ_QUESTION_TEXTS[QUIZ_QUESTIONS][2];
extern int questionCount;
extern int questionsPerGame; // 8

extern char questionLines[QUESTION_LINES][LINE_BUFFER_SIZE];
extern char answerLines[ANSWER_LINES][LINE_BUFFER_SIZE];
extern char resultText[RESULT_TEXT_SIZE];
extern const char* const ALL_ANSWERED_TEXT; // "ALLA FRÅGOR BESVARADE"

// Copies both texts into slot questionCount (cut to the slot's size) and counts it; a full
// table takes nothing more.
void AddQuestion(const char* question, const char* answers);
// 50 random swaps of the filled slots, drawn from a sequence seeded once from Random; nothing
// on an empty table.
void ShuffleQuestions();
// Fills the table with the ten questions, shuffles it and traces the order they will be asked.
void BuildQuestions();
// Starts the text lines of slot questionIndex, or the summary after the last question.
void ShowNextQuestion();

// The row of animated right-answer marks, one per point of `score`.
int ScoreMarksTask(TaskRegs* regs);
// The private block of a text line.
struct TextLineBlock {
    int phase; // index into sin4096 while sliding in; past 1024 the line has arrived
    float startX, startY, endX, endY, distanceX, distanceY;
    int step;
    const char* text;
    float leaveSpeed; // grows by 0.5 a frame while the line flies out
    int delay;        // frames before the line starts moving
    int answer;       // 0 a plain line, 1..3 an answer, -1 the result line
};

// One line of text: slides in, reacts to the mouse when it is an answer, flies out to the left.
int TextLineTask(TaskRegs* regs);
