// Where the game's pictures and sounds (texture/ and sound/) are found.
#pragma once

#include <string>

// The folder to read texture/ and sound/ from, for an executable that lives
// in `executableDir`: the executable's own folder when texture/ is there
// (the build tree, and an install into a prefix, which keeps the game and
// its data together); otherwise share/games/quorvath beside the executable's
// parent folder when texture/ is there (a system install: the game in
// /usr/games, its data in /usr/share/games/quorvath). When neither holds
// texture/, the executable's own folder, so that the files reported missing
// are named where a player would put them.
std::string FindDataFolder(const std::string& executableDir);
