// modes.h - the program's table of game modes, handed to the game shell at start-up.
//
// Depends on: the game shell (SetShellModes), the three game modes and their ids.
#pragma once

// Gives the shell the game modes, indexed by their ids (games/modes.h), each with its name for
// the trace; the first is the main menu.
void RegisterGameModes();
