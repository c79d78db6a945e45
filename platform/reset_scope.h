// Every module that keeps a part of the game's state resets it for one of
// two moments: the set-up of a new game, which leaves alone what the game
// carries from one game to the next, or the start of the program, after
// which everything stands as it does when the program has just started (the
// headless runner and the tests start from there).
#pragma once

enum class ResetScope { NewGame, ProgramStart };
