#!/usr/bin/env bash
# The real game in a real window: start quorvath under Xvfb, check the
# window, look at it, click into it, check that steps run at 60 per second
# only while the window has the focus, that it does not spin the CPU, and
# that Escape ends it at once with exit code 0.
set -uo pipefail
build=${1:?usage: window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
start_x11

SDL_AUDIODRIVER=dummy "$build/quorvath" &
game=$!

wid=$(find_game_window) || exit 1
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "960x640" ] || fail "window is $geometry, not 960x640"
echo "window $wid, $geometry"

frame_counter() {
    gdb -q -batch -p "$game" -ex 'print FrameCounter' 2>/dev/null | sed -n 's/^\$1 = //p'
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }

xdotool windowfocus "$wid"
sleep 1
import -window root "$build/window.png" 2>/dev/null && echo "screenshot: $build/window.png"
xdotool mousemove --window "$wid" 300 200 click 1
kill -0 "$game" 2>/dev/null || fail "the game ended after a click"

# 60 steps per second while active (FrameCounter, read with gdb when it can attach).
if need gdb && [ -n "$(frame_counter)" ]; then
    a=$(frame_counter); t0=$(cpu_ticks); sleep 5; b=$(frame_counter); t1=$(cpu_ticks)
    steps=$(( (b - a + 65536) % 65536 ))
    echo "steps in 5 s while active: $steps"
    [ "$steps" -ge 270 ] && [ "$steps" -le 330 ] || fail "expected about 300 steps in 5 s, got $steps"
    ticks=$(getconf CLK_TCK)
    busy=$(( (t1 - t0) * 100 / (5 * ticks) ))
    echo "CPU while running the title: ${busy}% of a core"
    [ "$busy" -lt 50 ] || fail "the game uses ${busy}% of a core"

    # Another window takes the focus: no steps run, and none are caught up.
    xmessage -name other "other window" &
    other=$!
    owid=""
    for _ in $(seq 50); do owid=$(xdotool search --name '^other$' 2>/dev/null | head -n 1); [ -n "$owid" ] && break; sleep 0.1; done
    [ -n "$owid" ] || fail "the other window did not appear"
    xdotool windowfocus "$owid"
    sleep 0.5
    a=$(frame_counter); sleep 3; b=$(frame_counter)
    echo "steps in 3 s while inactive: $(( (b - a + 65536) % 65536 ))"
    [ "$a" = "$b" ] || fail "steps ran while the window was inactive ($a -> $b)"
    xdotool windowfocus "$wid"
    sleep 0.5
    c=$(frame_counter)
    [ $(( (c - b + 65536) % 65536 )) -le 45 ] || fail "a burst of steps after reactivation ($b -> $c)"
    kill "$other" 2>/dev/null; other=""
else
    echo "note: gdb cannot attach here; the step rate was not measured"
fi

escape_ends_game "$wid"
