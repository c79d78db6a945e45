#!/usr/bin/env bash
# Records the games of tests/golden again, when a change of the game's
# behaviour is meant: the autoplayer plays each game below from start-up
# through its end and its ending back to the title, and quorvath-golden
# writes its clicks with the state, frame and sound they give at 16 steps.
# Say in the commit that re-records them why the games changed.
#
#   tools/golden/record.sh [BUILD_DIR] [NAME...]   (build/ and every game unless told)
#
# A game is one row: its name, its seed, and quorvath-golden record's own
# options (--passive-king; --env KEY=VALUE for the environment it is played
# in, e.g. a language once the game has more than one).
set -euo pipefail
cd "$(dirname "$0")/../.."
games=(
    "won       1  --note 'The autoplayer wins: the shop, the equip bar, the ending'"
    "won-long  3  --note 'Another won game, by another road'"
    "lost      2  --passive-king --note 'A king who sends no one out loses the kingdom'"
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
