#!/usr/bin/env bash
# CPU time of the real game in its window under Xvfb, as a percentage of
# one core, over SECONDS (default 30) on the title screen and then on a
# busy kingdom screen played with xdotool (the opening's heroes sent out
# and more recruited now and then; every second or so a charge, and
# fast-forward held for half a second):
#   tools/perf/window_cpu.sh BUILD_DIR [SECONDS]
# Audio runs on SDL's dummy driver, which calls the mixer in real time as a
# sound card would. Screenshots of both screens land in BUILD_DIR.
set -uo pipefail
build=$(cd "${1:?usage: window_cpu.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-30}
title="Quorvath - T o r b a n - "

display=""
for n in $(seq 171 220); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

SDL_AUDIODRIVER=dummy "$build/quorvath" 2>/dev/null &
game=$!
wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || { echo "no game window"; exit 1; }
xdotool windowfocus "$wid"

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
frame_counter() {
    command -v gdb >/dev/null || return
    gdb -q -batch -p "$game" -ex 'print FrameCounter' 2>/dev/null | sed -n 's/^\$1 = //p'
}
# Logical screen coordinates (480x320) to window pixels.
at() { xdotool mousemove --window "$wid" $(($1 * 2)) $(($2 * 2)); }
# The game sees a release two steps after the button comes up, where the
# pointer is then: it stays put a little longer.
click() { at "$1" "$2"; xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.15; }

# Prints the share of one core used while the command runs, and at least
# the measuring period.
measure() {
    local name=$1; shift
    local a b f0 f1 t0 t1
    f0=$(frame_counter)
    a=$(cpu_ticks)
    t0=$EPOCHREALTIME
    "$@"
    while awk -v a="$t0" -v b="$EPOCHREALTIME" -v s="$seconds" 'BEGIN { exit !(b - a < s) }'; do sleep 0.2; done
    b=$(cpu_ticks)
    t1=$EPOCHREALTIME
    f1=$(frame_counter)
    local steps=""
    [ -n "$f0" ] && [ -n "$f1" ] && steps=", $(( (f1 - f0 + 65536) % 65536 )) steps"
    awk -v t=$((b - a)) -v hz="$ticks_per_second" -v t0="$t0" -v t1="$t1" -v n="$name" -v st="$steps" \
        'BEGIN { printf "%s: %.1f%% of one core over %.1f s%s\n", n, 100 * t / hz / (t1 - t0), t1 - t0, st }'
}

sleep 3  # the boot scene and the title's fade-in
measure "title" true
import -window root "$build/cpu-title.png" 2>/dev/null

click 170 240   # start
sleep 4         # the opening news slides in and comes to rest
click 240 20    # clicked away
sleep 3         # the first hero walks to the throne

# Two more heroes from the merchant (select, buy; twice), then back.
recruit() {
    click 433 235; sleep 1
    for _ in 1 2 3 4; do click 432 178; sleep 0.3; done
    click 418 226; sleep 1
}
busy_play() {
    click 378 234   # the three heroes of the opening go out
    recruit
    sleep 2         # the next hero walks in and greets the king
    local start=$SECONDS round=0
    while [ $((SECONDS - start)) -lt "$seconds" ]; do
        click 378 234             # charge: every waiting hero goes out
        click 240 20              # a news line, if there is one
        at 433 178
        xdotool mousedown 1       # fast-forward, held for half a second
        sleep 0.5
        xdotool mouseup 1
        sleep 0.5
        round=$((round + 1))
        [ $((round % 8)) -eq 0 ] && recruit
    done
}
measure "busy kingdom (fast-forward a third of the time)" busy_play
import -window root "$build/cpu-kingdom.png" 2>/dev/null
kill -0 "$game" 2>/dev/null || { echo "the game ended by itself"; exit 1; }
echo "peak resident memory of the game in its window: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$game/status")"
if command -v gdb >/dev/null; then
    echo "at the end: $(gdb -q -batch -p "$game" -ex 'print Scene' -ex 'print Campaign.phase' -ex 'print Campaign.dayClock' 2>/dev/null | sed -n 's/^\$[0-9]* = //p' | tr '\n' ' ')"
fi
