// The process entry of the game: the game in its window, as a player plays it.
#include "shell/window.h"

int main(int, char**) { return RunWindowedGame({}); }
