#!/usr/bin/env bash
# The headless runner's examples in docs/development.md work as written: the
# title screenshot shows the title's buttons, and the script that starts a
# game starts one. The commands and the script are taken from the document
# itself; the README's own commands are there too.
set -uo pipefail
build=${1:?usage: readme_examples.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"
readme="$root/docs/development.md"
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1

# An example command of the README, run with this build's runner.
run() {  # COMMAND
    local command=${1/#build\//$build/}
    echo "$ $1"
    eval "$command"
}

title=$(grep -m 1 -o 'build/quorvath-sim --seed 1 --steps [0-9]* --shot [0-9]*:title.png' "$readme")
[ -n "$title" ] || fail "no title screenshot example in docs/development.md"
run "$title" >/dev/null || fail "the title example failed"
# The start button (logical 152..200 x 224..272) stands out from the dark
# backdrop only once the buttons are there.
button=$(convert title.png -crop 96x96+304+448 +repage -format '%[fx:mean]' info:)
echo "the start button's place in title.png: mean brightness $button"
awk -v m="$button" 'BEGIN { exit !(m > 0.15) }' || fail "title.png shows no start button"

# The script is the indented block under its comment line.
awk '/^    # start a game from the title/ { on = 1 } on && /^$/ { exit } on { print substr($0, 5) }' "$readme" >start.txt
[ -s start.txt ] || fail "no start script in docs/development.md"
start=$(grep -m 1 -o 'build/quorvath-sim --seed 1 --steps [0-9]* --script start.txt' "$readme")
[ -n "$start" ] || fail "no command for the start script in docs/development.md"
said=$(run "$start") || fail "the start example failed"
echo "$said" | cut -c1-60
echo "$said" | grep -q ' scene=Kingdom ' || fail "the script of docs/development.md did not start a game"

# The commands the README gives players are the script's own commands.
for name in $(grep -o '\./quorvath\.sh [a-z]*' "$root/README.md" | cut -d ' ' -f 2 | sort -u); do
    grep -q "^    $name) " "$root/quorvath.sh" || fail "README.md names ./quorvath.sh $name, which quorvath.sh does not have"
done
# Every link of the README to a file of the repository (its part after a #
# left out) leads to one.
for page in $(grep -o '](\([^)#:]*\)' "$root/README.md" | cut -c 3- | sort -u); do
    [ -f "$root/$page" ] || fail "README.md links $page, which is not there"
done
echo "the runner examples of docs/development.md work as written; the README's commands and links are there"
