#!/usr/bin/env bash
# quorvath-audiogen from the outside, as the build runs it: a mistake in any
# source fails with its file and line and writes nothing, so the files of
# the last good build stay; good sources make their files.
set -uo pipefail
build=${1:?usage: audiogen.test.sh BUILD_DIR}
tool="$build/quorvath-audiogen"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$work/assets/sounds" "$work/assets/music" "$work/out"
cat > "$work/assets/sounds/blip.sfx" <<'SFX'
length 0.05
voice sine
  pitch 0:880
  amp 0:0 0.001:1 0.05:0
SFX
cat > "$work/assets/music/tune.mml" <<'MML'
tempo 120
time 4/4
key G major
loop
track lead
program flute
| o5 g4 a4 b4 > c4 | d1 |
MML

"$tool" "$work/assets" "$work/out" > "$work/log" 2>&1 || fail "good sources were refused: $(cat "$work/log")"
[ -s "$work/out/blip.wav" ] || fail "no blip.wav"
[ -s "$work/out/tune.mid" ] || fail "no tune.mid"
grep -q "tune.mid: 2 bars, 4.0 s, loops" "$work/log" || fail "unexpected summary: $(cat "$work/log")"
cp "$work/out/tune.mid" "$work/good.mid"

# A bar one eighth short on line 7, and a bad recipe line: both reported,
# nothing written.
sed -i 's/| d1 |/| d2.. |/' "$work/assets/music/tune.mml"
echo "  wobble 3" >> "$work/assets/sounds/blip.sfx"
rm "$work/out/blip.wav"
if "$tool" "$work/assets" "$work/out" > "$work/log" 2>&1; then fail "a broken source was accepted"; fi
grep -q "tune.mml:7: bar 2 of track lead is 1/8 short of 4/4" "$work/log" || fail "no file:line for the bar: $(cat "$work/log")"
grep -q "blip.sfx:5: unknown line 'wobble'" "$work/log" || fail "no file:line for the recipe: $(cat "$work/log")"
[ ! -e "$work/out/blip.wav" ] || fail "wrote an effect although a source was broken"
cmp -s "$work/out/tune.mid" "$work/good.mid" || fail "the last good tune.mid was overwritten"
ls "$work/out" | grep -q '\.part$' && fail "left a partial file"
echo "ok"
