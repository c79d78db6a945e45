#!/usr/bin/env bash
# Records the games of tests/golden again, when a change of the game's
# behaviour is meant: the autoplayer plays each game below from start-up
# through its end and its ending back to the title, and quorvath-golden
# writes its clicks with the state, frame and sound they give at 16 steps
# and in the middle of the ending.
# Say in the commit that re-records them why the games changed.
#
#   tools/golden/record.sh [BUILD_DIR] [NAME...]   (build/ and every game unless told)
#
# A game is one row: its name, its seed, and quorvath-golden record's own
# options (--passive-king; --env KEY=VALUE for the environment it is played
# in). Every row names its language with --env QUORVATH_LANG=..., so a game
# plays in that language whatever the locale it is checked in. The English
# rows play the same seeds as two Japanese ones: the same game, in the
# other language's texts.
set -euo pipefail
cd "$(dirname "$0")/../.."
games=(
    "won       1  --env QUORVATH_LANG=ja --note 'The autoplayer wins: the shop, the equip bar, the ending'"
    "won-long  3  --env QUORVATH_LANG=ja --note 'Another won game, by another road'"
    "lost      2  --env QUORVATH_LANG=ja --passive-king --note 'A king who sends no one out loses the kingdom'"
    "won-en    1  --env QUORVATH_LANG=en --note 'The won game of seed 1, in English'"
    "lost-en   2  --env QUORVATH_LANG=en --passive-king --note 'The lost game of seed 2, in English'"
)
build=build
if [ $# -gt 0 ] && [ -d "$1" ]; then
    build=$1
    shift
fi
wanted=" $* "
cmake --build "$build" --target quorvath-golden -j"$(nproc)" >/dev/null
for row in "${games[@]}"; do
    eval "set -- $row"
    name=$1 seed=$2
    shift 2
    [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || continue
    "$build/quorvath-golden" record "tests/golden/$name.golden" --seed "$seed" "$@"
done
