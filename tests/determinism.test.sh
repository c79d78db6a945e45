#!/usr/bin/env bash
# One seed and one input give one game. The autoplayer plays a while and its
# pointer input is recorded; the recording is played back twice, once with
# the frames left unpainted and the mixer not rendered. The state hash every 60 steps and the last
# frame's pixels must be the same; another seed must give another game.
set -uo pipefail
build=${1:?usage: determinism.test.sh BUILD_DIR}
sim="$build/quorvath-sim"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

steps=4000
run() {  # NAME SEED ARGS...: the state line every 60 steps into NAME.txt
    local name=$1 seed=$2
    shift 2
    "$sim" --seed "$seed" --steps $steps --trace 60 "$@" >"$tmp/$name.txt" 2>"$tmp/$name.err" ||
        fail "the run '$name' failed: $(tail -n 3 "$tmp/$name.err")"
    grep -o 'hash=[0-9a-f]*' "$tmp/$name.txt" >"$tmp/$name.hashes"
}

run played 5 --autoplay --record "$tmp/input.txt" --shot $steps:"$tmp/played.png"
run replayed 5 --script "$tmp/input.txt" --shot $steps:"$tmp/replayed.png"
run unpainted 5 --script "$tmp/input.txt" --no-pixels --silent
run otherseed 6 --script "$tmp/input.txt" --no-pixels --silent

clicks=$(grep -c ' down ' "$tmp/input.txt")
echo "the autoplayer pressed the button $clicks times in $steps steps"
[ "$clicks" -ge 100 ] || fail "too little was played to show anything"
grep -q 'visit=Shop' "$tmp/played.txt" || fail "the played game never saw the merchant"
lines=$(wc -l <"$tmp/played.hashes")
[ "$lines" -eq $((steps / 60 + 1)) ] || fail "expected $((steps / 60 + 1)) hashes, got $lines"

cmp -s "$tmp/played.hashes" "$tmp/replayed.hashes" ||
    fail "the replayed input gave another game: $(diff "$tmp/played.hashes" "$tmp/replayed.hashes" | head -n 2)"
cmp -s "$tmp/played.hashes" "$tmp/unpainted.hashes" || fail "leaving the frames unpainted and the sound unmade changed the game"
cmp -s "$tmp/played.png" "$tmp/replayed.png" || fail "the last frames differ"
[ "$(stat -c %s "$tmp/played.png")" -gt 20000 ] || fail "the last frame is nearly empty"
cmp -s "$tmp/played.hashes" "$tmp/otherseed.hashes" && fail "another seed gave the same game"
echo "same hashes every 60 steps and the same last frame; another seed differs"
