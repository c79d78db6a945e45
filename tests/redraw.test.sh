#!/usr/bin/env bash
# The frames the window shows are drawn only where they changed; they must
# be the very frames that drawing every call would give. The headless
# runner plays the screens around a game (the title, the options with
# every switch flipped and a long press, the staff picture, the pause menu
# with continue and back to the title) from a script, and the start of an
# autoplayed game, each both ways, and every frame's hash must agree.
set -uo pipefail
build=${1:?usage: redraw.test.sh BUILD_DIR}
hashes="$build/quorvath-frame-hashes"
[ -x "$hashes" ] || { echo "SKIP: $hashes is not built"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat >"$tmp/screens.txt" <<'EOF'
# the title shown, the pointer over its buttons
60 move 176 248
# the options: each switch flipped by a short press, then back
100 down 232 248
103 up 232 248
160 down 100 110
161 up 100 110
200 down 100 160
201 up 100 160
240 down 100 200
241 up 100 200
300 down 440 248
303 up 440 248
# the staff picture, clicked away once shown
360 down 288 248
363 up 288 248
450 down 240 160
453 up 240 160
# a game: the news clicked away, the pause menu, continue
520 down 176 248
523 up 176 248
680 down 240 20
683 up 240 20
720 down 440 300
723 up 440 300
800 down 240 210
803 up 240 210
# the pause menu again, back to the title
900 down 440 300
903 up 440 300
1000 down 240 146
1003 up 240 146
# the options once more, a long press on the news switch
1100 down 232 248
1103 up 232 248
1160 down 100 160
1190 up 100 160
1230 down 440 248
1233 up 440 248
EOF

both_ways() {  # NAME ARGS...: the frame hashes drawn in parts and whole
    local name=$1
    shift
    "$hashes" "$@" >"$tmp/$name.parts" 2>"$tmp/$name.err" || fail "$name: $(tail -n 2 "$tmp/$name.err")"
    "$hashes" "$@" --whole-frames >"$tmp/$name.whole" 2>>"$tmp/$name.err" || fail "$name whole: $(tail -n 2 "$tmp/$name.err")"
    [ "$(wc -l <"$tmp/$name.parts")" -gt 1000 ] || fail "$name: too few frames"
    cmp -s "$tmp/$name.parts" "$tmp/$name.whole" ||
        fail "$name: a frame drawn where it changed differs from the frame drawn whole: $(diff "$tmp/$name.parts" "$tmp/$name.whole" | head -n 2 | tr '\n' ' ')"
    echo "$name: $(tail -n 1 "$tmp/$name.parts"); $(grep 'drawn where they changed' "$tmp/$name.err")"
}

# Every screen of the script was seen, the options switched.
"$build/quorvath-sim" --seed 1 --steps 1300 --script "$tmp/screens.txt" --trace 10 --silent >"$tmp/trace.txt" ||
    fail "the script did not run"
for scene in Title OptionsScreen StaffPicture Kingdom PauseMenu; do
    grep -q "scene=$scene " "$tmp/trace.txt" || fail "the script never showed $scene"
done

both_ways screens 1 1300 --script "$tmp/screens.txt"
both_ways game 2 2500
# The screens around a game are mostly still: far less than the whole
# frame is drawn again.
awk '/drawn where they changed/ { split($0, a, ", "); sub("% of their pixels drawn", "", a[3]); exit !(a[3] + 0 < 40) }' \
    "$tmp/screens.err" || fail "the screens drew too much again: $(cat "$tmp/screens.err")"
echo "every frame the same both ways"
