// program.js - the program (spelkalaset.js) as the page's modules see it: whether it runs and
// whether the player's input reaches it yet, and the game mode it is in. The program itself is
// the global Module of the emscripten runtime; start.js makes it and sets these.
export const program = {
  started: false, // the program's main() has run and it has not ended
  ready: false,   // the games' pack is in: the player's keys and clicks reach the program
  mode: '',       // the game mode last set up (the trace's "mode NAME setup")
};
