#!/usr/bin/env bash
# quorvath-golden check against recorded games made wrong on purpose: a
# changed number in a check is named with its game, step, key and both
# values; a changed frame or sound hash likewise; a file that is not a
# recorded game is refused with its line; the real file still passes.
set -uo pipefail
build=${1:?usage: golden_check.test.sh BUILD_DIR}
golden="$(cd "$(dirname "$0")" && pwd)/golden/lost.golden"
checker="$build/quorvath-golden"
[ -x "$checker" ] || { echo "SKIP: $checker is not built"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$checker" check "$golden" >"$tmp/out" || fail "the recorded game itself fails: $(cat "$tmp/out")"

# The first check with gold in the treasury, its step and its gold.
line=$(grep -n -m 1 '^check .* gold=[1-9]' "$golden" | cut -d: -f1)
step=$(sed -n "${line}p" "$golden" | cut -d ' ' -f 2)
gold=$(sed -n "${line}p" "$golden" | sed 's/.* gold=\([0-9]*\) .*/\1/')
sed "${line}s/ gold=$gold / gold=$((gold + 1)) /" "$golden" >"$tmp/gold.golden"
"$checker" check "$tmp/gold.golden" >"$tmp/out" && fail "a changed gold passed"
grep -q "^gold: step $step differs: gold=$gold (recorded $((gold + 1)))" "$tmp/out" ||
    fail "the changed gold is not named as it should be: $(cat "$tmp/out")"
echo "a changed gold: $(head -n 1 "$tmp/out")"

for key in frame sound; do
    sed "${line}s/ $key=[0-9a-f]* / $key=0123456789abcdef /" "$golden" >"$tmp/$key.golden"
    "$checker" check "$tmp/$key.golden" >"$tmp/out" && fail "a changed $key hash passed"
    grep -q "^$key: step $step differs: $key=[0-9a-f]* (recorded 0123456789abcdef)" "$tmp/out" ||
        fail "the changed $key hash is not named: $(cat "$tmp/out")"
done
echo "a changed frame hash and sound hash are named"

printf 'seed 1\nsteps 10\nchek 5 step=5\nscript\n' >"$tmp/typo.golden"
"$checker" check "$tmp/typo.golden" >"$tmp/out" && fail "a file with a bad line passed"
grep -q "line 3" "$tmp/out" || fail "the bad line is not named: $(cat "$tmp/out")"
"$checker" check "$tmp/none.golden" >"$tmp/out" && fail "a missing file passed"
grep -q "cannot be read" "$tmp/out" || fail "a missing file is not said: $(cat "$tmp/out")"
echo "a bad line and a missing file are refused and named"

# A game's own setting is its alone: the real file, checked after a game
# played in English, still passes.
sed '/^steps /a env QUORVATH_LANG=en' "$golden" >"$tmp/english.golden"
"$checker" check "$tmp/english.golden" "$golden" >"$tmp/out" && fail "the game played in English passed as recorded in Japanese"
grep -q "^lost: [0-9]* checks over [0-9]* steps as recorded" "$tmp/out" || fail "the setting of the game before reached the next: $(cat "$tmp/out")"
echo "a game's setting does not reach the game checked after it"
