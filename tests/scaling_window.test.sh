#!/usr/bin/env bash
# The game's window on a full-HD desktop (1920x1080 under Xvfb, with a
# window manager): fullscreen by F11 shows the frame at 1440x960, every
# game pixel 3x3, centred at (240, 60); F9 switches to whole frame steps
# only (960x640 at (480, 220)) and back; F11 again gives the window back.
# Everything is seen on the screen's own pixels (the picture's box between
# black bars) and waited for there, never on a fixed delay. Screenshots
# land in the build folder.
set -uo pipefail
build=${1:?usage: scaling_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need openbox || fail "openbox is needed for fullscreen"
start_x11 1920x1080x24
tmp=$(mktemp -d)
trap 'stop_x11; rm -rf "$tmp"' EXIT
start_window_manager

SDL_AUDIODRIVER=dummy "$build/quorvath" 2>"$tmp/game.err" &
game=$!
game_err=$tmp/game.err
wid=$(find_game_window) || exit 1
xdotool windowfocus "$wid"
wait_for_title_logo "$wid" "$tmp/title.png"

# The box of everything not black on the whole screen: WxH+X+Y.
lit_box() {  # FILE
    convert "$1" -fuzz 0 -trim -format '%wx%h%O' info: 2>/dev/null | sed 's/+\([0-9]*\)+\([0-9]*\)$/+\1+\2/'
}
# Waits until the screen shows the picture in the box given.
screen_shows() {  # BOX FILE
    local box=""
    for _ in $(seq 600); do
        game_alive
        if import -window root "$2" 2>/dev/null; then
            box=$(lit_box "$2")
            [ "$box" = "$1" ] && return 0
        fi
        sleep 0.1
    done
    fail "the screen shows ${box:-nothing} instead of $1"
}

xdotool key --window "$wid" F11
screen_shows 1440x960+240+60 "$build/scaling-fullscreen-1440x960.png"
echo "F11: the frame fills 1440x960 at 240,60 of the 1920x1080 screen: $build/scaling-fullscreen-1440x960.png"
# Every game pixel of the title above its parade a 3x3 square: the picture
# brought down to the game's 480x320 by taking every third pixel and
# enlarged again is the picture, where the frame draws 2x2 blocks.
convert "$build/scaling-fullscreen-1440x960.png" -crop 1440x444+240+60 +repage "$tmp/logo.png"
convert "$tmp/logo.png" -sample 480x148 -sample 1440x444 "$tmp/squares.png"
wrong=$(compare -metric AE "$tmp/logo.png" "$tmp/squares.png" null: 2>&1)
[ "$wrong" = "0" ] || fail "$wrong screen pixels of the title's upper part are not in 3x3 squares"
echo "the title's upper part (1440x444 screen pixels) is made of 3x3 squares"

xdotool key --window "$wid" F9
screen_shows 960x640+480+220 "$build/scaling-whole-frame-steps.png"
echo "F9: whole frame steps only, 960x640 at 480,220: $build/scaling-whole-frame-steps.png"
xdotool key --window "$wid" F9
screen_shows 1440x960+240+60 "$tmp/back.png"
echo "F9 again: 1440x960 at 240,60"
xdotool key --window "$wid" F11
for _ in $(seq 300); do
    [ "$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')" != "1920x1080" ] && break
    sleep 0.1
done
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" != "1920x1080" ] || fail "F11 did not give the window back"
echo "F11 again: the window is back at $geometry"
escape_ends_game "$wid"
