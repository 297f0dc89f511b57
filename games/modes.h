// modes.h - the ids of the game modes, by which one game asks the shell for another.
//
// The program fills the shell's mode table at start-up in this order (app/program/modes.cpp), so an
// id is an index into it; entry MODE_MENU is the mode the program starts in. The games name each
// other only by these ids, never by function.
// Depends on: nothing.
#pragma once

constexpr int MODE_MENU = 0;  // the main menu
constexpr int MODE_QUIZ = 1;  // the banana quiz
constexpr int MODE_SNACK = 2; // the snack game
constexpr int MODE_COUNT = 3;
