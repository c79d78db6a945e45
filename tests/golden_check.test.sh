#!/usr/bin/env bash
# quorvath-golden check against recorded games made wrong on purpose: a
# changed number in a check is named with its game, step, key and both
# values; a changed frame or sound hash likewise; a file that is not a
# recorded game is refused with its line; the real file still passes; a
# game's language stays its own; the English game's frames are not the
# Japanese ones.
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

# A game's own setting is its alone: a game left to the environment's
# language (Japanese here), checked after a game played in English, still
# plays in Japanese and passes.
sed '/^env QUORVATH_LANG=/d' "$golden" >"$tmp/unnamed.golden"
sed 's/^env QUORVATH_LANG=ja$/env QUORVATH_LANG=en/' "$golden" >"$tmp/english.golden"
grep -q '^env QUORVATH_LANG=en$' "$tmp/english.golden" || fail "lost.golden does not name Japanese"
QUORVATH_LANG=ja "$checker" check "$tmp/english.golden" "$tmp/unnamed.golden" >"$tmp/out" &&
    fail "the game played in English passed as recorded in Japanese"
grep -q "^unnamed: [0-9]* checks over [0-9]* steps as recorded" "$tmp/out" ||
    fail "the setting of the game before reached the next: $(cat "$tmp/out")"
echo "a game's setting does not reach the game checked after it"

# The English game's frames are English: played in Japanese, the same
# clicks give other frames (the state differs only in the glyph sheet).
english="$(dirname "$golden")/lost-en.golden"
sed 's/^env QUORVATH_LANG=en$/env QUORVATH_LANG=ja/' "$english" >"$tmp/japanese.golden"
"$checker" check "$tmp/japanese.golden" >"$tmp/out" && fail "the English game passed when played in Japanese"
grep -q "^japanese: step [0-9]* differs: frame=" "$tmp/out" ||
    fail "the English game's frames are the Japanese ones: $(cat "$tmp/out")"
echo "the English game played in Japanese: $(head -n 1 "$tmp/out" | cut -c 1-120)"
