#!/usr/bin/env bash
# CPU time of the real game in its window under Xvfb, as a share of one
# core, each beside the floor of showing frames in a window
# (quorvath-present-floor: clear, copy and present the same 960x640 frame
# 60 times a second through the game's own present), which runs at the
# same time on the same display in a window of its own beside the game's,
# so that both meet the same load:
#   1. the idle title of the game as shipped (build/quorvath), nobody at
#      the mouse, for SECONDS;
#   2. a busy kingdom, for SECONDS: build/quorvath-autoplayed, the game in
#      its window with the autoplayer at the mouse (tools/perf/
#      autoplayed_window.cpp), playing game after game as the headless
#      autoplayer does: sending heroes out, buying, recruiting, holding
#      fast-forward whenever nothing needs doing. What it reports every 600
#      steps (the scene, the field steps run) shows that the game ran.
#   tools/perf/window_cpu.sh BUILD_DIR [SECONDS]      (SECONDS: 30 unless given)
# Audio runs on SDL's dummy driver, which calls the mixer in real time as a
# sound card would. The X server's own CPU is given too. Screenshots of
# both screens land in BUILD_DIR.
set -uo pipefail
build=$(cd "${1:?usage: window_cpu.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-30}
title="Quorvath - T o r b a n - "
for program in quorvath quorvath-autoplayed quorvath-present-floor; do
    [ -x "$build/$program" ] || { echo "no $build/$program: build the tree with its tools first"; exit 1; }
done

display=""
for n in $(seq 171 220); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
# Room for the two windows side by side, each at the frame's own size.
Xvfb "$display" -screen 0 1920x700x24 -noreset >/dev/null 2>&1 &
xvfb=$!
game=""
floor=""
log=$(mktemp)
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$floor" ] && kill "$floor" 2>/dev/null
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -f "$log" "$log.measured"
    rm -rf "$channel"
}
trap cleanup EXIT
# The games answer "state" on their state channel (shell/state_channel.h) with
# their state line, whose step= is the steps they have run.
channel=$(mktemp -d)
mkfifo "$channel/requests" "$channel/answers"
exec {requests}<>"$channel/requests" {answers}<>"$channel/answers"
export QUORVATH_STATE_FD="$requests,$answers"
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

window_of() {  # NAME: the id of the window with that exact name, waited for
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    echo "$wid"
}

"$build/quorvath-present-floor" 2>/dev/null &
floor=$!
floor_window=$(window_of "quorvath present floor")
[ -n "$floor_window" ] || { echo "no floor window"; exit 1; }
xdotool windowmove "$floor_window" 960 0

# Starts a game program with its window at the left, focused (it steps only
# while it has the focus).
start_game() {
    SDL_AUDIODRIVER=dummy "$build/$1" 2>"$log" &
    game=$!
    wid=$(window_of "$title")
    [ -n "$wid" ] || { echo "no game window"; exit 1; }
    xdotool windowmove "$wid" 0 0
    xdotool windowfocus "$wid"
}

stop_game() {
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    game=""
}

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
step_count() {
    local line
    echo state >&"$requests"
    IFS= read -r -t 5 line <&"$answers" && sed -n 's/^step=\([0-9]*\) .*/\1/p' <<<"$line"
}
share() {  # TICKS SECONDS: percent of one core
    awk -v t="$1" -v hz="$ticks_per_second" -v s="$2" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# The game, the floor and the X server over the same SECONDS.
measure() {
    local name=$1
    local f0 f1 g0 g1 p0 p1 x0 x1 t0 t1
    f0=$(step_count)
    g0=$(cpu_ticks "$game"); p0=$(cpu_ticks "$floor"); x0=$(cpu_ticks "$xvfb")
    t0=$EPOCHREALTIME
    sleep "$seconds"
    g1=$(cpu_ticks "$game"); p1=$(cpu_ticks "$floor"); x1=$(cpu_ticks "$xvfb")
    t1=$EPOCHREALTIME
    f1=$(step_count)
    local elapsed steps=""
    elapsed=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')
    [ -n "$f0" ] && [ -n "$f1" ] && steps=", $((f1 - f0)) steps"
    local ours theirs
    ours=$(share $((g1 - g0)) "$elapsed")
    theirs=$(share $((p1 - p0)) "$elapsed")
    echo "$name: $ours% of one core over $elapsed s$steps; the floor beside it: $theirs%" \
         "($(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }') times the floor);" \
         "the X server: $(share $((x1 - x0)) "$elapsed")%"
}

start_game quorvath
sleep 3  # the boot scene and the title's fade-in
measure "idle title"
import -window root "$build/cpu-title.png" 2>/dev/null
stop_game

start_game quorvath-autoplayed
# The autoplayer starts a game from the title and clicks the opening news away.
for _ in $(seq 100); do grep -q 'scene=Kingdom' "$log" && break; sleep 0.2; done
before=$(wc -l <"$log")
measure "busy kingdom (autoplayed)"
import -window root "$build/cpu-kingdom.png" 2>/dev/null
kill -0 "$game" 2>/dev/null || { echo "the game ended by itself"; exit 1; }
echo "peak resident memory of the game in its window: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$game/status")"
stop_game
# What the autoplayer's game did while it was measured, 600 steps a line.
tail -n +$((before + 1)) "$log" | grep '^autoplayed:' >"$log.measured"
sed 's/^autoplayed: /  /' "$log.measured"
reports=$(grep -c 'scene=Kingdom' "$log.measured")
total=$(wc -l <"$log.measured")
fieldsteps=$(awk -F'fieldsteps=' '{ split($2, a, " "); n += a[1] } END { print n + 0 }' "$log.measured")
echo "in the kingdom at $reports of $total reports; $fieldsteps field steps run"
