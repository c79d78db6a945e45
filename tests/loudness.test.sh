#!/usr/bin/env bash
# The loudness tools from the outside: quorvath-loudness measures a capture
# and draws its picture, measures every tune and effect alone, refuses what
# it cannot read; whole_game.sh plays a whole game and leaves its capture,
# figures and picture (without ffmpeg here: the tests do not need it).
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

fail() {
    echo "loudness: $*" >&2
    exit 1
}

# The PNG's width and height from its header.
png_size() { od -A n -t u1 -j 16 -N 8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }

"$build/quorvath-sim" --seed 1 --steps 600 --no-pixels --audio "$out/title.wav" >/dev/null
line="$("$build/quorvath-loudness" "$out/title.wav" --plot "$out/title.png" --title "the title")"
for key in seconds=10.0 integrated_lufs= range_lu= true_peak_dbtp= sample_peak_dbfs= max_momentary_lufs= \
           max_short_term_lufs= full_scale_samples=0; do
    [[ " $line" == *" $key"* ]] || fail "no $key in: $line"
done
[ "$(png_size "$out/title.png")" = "1288 604" ] || fail "the picture is $(png_size "$out/title.png")"

pieces="$("$build/quorvath-loudness" --pieces 2>&1)"
[ "$(grep -c '^sound/.*loudest 400 ms .* LUFS  true peak .* dBTP$' <<<"$pieces")" -eq 11 ] ||
    fail "not every tune and effect measured: $pieces"

if "$build/quorvath-loudness" "$out/missing.wav" 2>"$out/stderr"; then fail "a missing file was measured"; fi
grep -q "missing.wav" "$out/stderr" || fail "the missing file is not named"
if "$build/quorvath-loudness" 2>/dev/null; then fail "no arguments were accepted"; fi

QUORVATH_FFMPEG=0 "$here/../tools/loudness/whole_game.sh" "$build" 16 "$out/game" >"$out/game.log"
grep -q '^seed 16: [0-9]* steps (outcome=victory)' "$out/game/game-16.txt" || fail "$(cat "$out/game.log")"
grep -q 'full_scale_samples=0$' "$out/game/game-16.txt" || fail "$(cat "$out/game/game-16.txt")"
[ -s "$out/game/game-16.wav" ] && [ -s "$out/game/game-16.png" ] || fail "no capture or picture"
echo "loudness: ok"
