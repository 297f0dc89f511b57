// modes.cpp - the program's table of game modes: the only place that knows every game.
//
// Owns the fixed table of MODE_COUNT entries, in the order of the mode ids; the trace names
// each mode by its function name ("F mode MenuMode load").
// Depends on: the game shell, the main menu, the quiz, the snack game, the mode ids.
#include "app/program/modes.h"

#include "games/menu/menu.h"
#include "games/modes.h"
#include "games/quiz/quiz.h"
#include "games/snack/snack.h"
#include "runtime/shell.h"

namespace {

constexpr ShellMode GAME_MODES[] = {
    {MenuMode, "MenuMode"},
    {QuizMode, "QuizMode"},
    {SnackGameMode, "SnackGameMode"},
};
static_assert(sizeof GAME_MODES / sizeof GAME_MODES[0] == MODE_COUNT, "one entry per mode id");
static_assert(GAME_MODES[MODE_MENU].mode == MenuMode && GAME_MODES[MODE_QUIZ].mode == QuizMode &&
                  GAME_MODES[MODE_SNACK].mode == SnackGameMode,
              "the table follows the mode ids");

} // namespace

void RegisterGameModes() {
    SetShellModes(GAME_MODES, MODE_COUNT);
}
