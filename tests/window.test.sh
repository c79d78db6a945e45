#!/usr/bin/env bash
# The real game in a real window: start quorvath under Xvfb, check the
# window, look at it, click into it, check that steps run at 60 per second
# only while the window has the focus, that it does not spin the CPU, and
# that Escape ends it at once with exit code 0.
#
# The step rate is measured against the wall clock, so it is bracketed: each
# reading of the frame counter is taken between two clock readings, and the
# steps counted between two readings must fit the shortest and the longest
# time that can have passed between them. Never faster than 60 a second
# (plus the five steps of backlog the clock may catch up); on a loaded
# machine the game may fall behind, so the lower bound is half the rate.
set -uo pipefail
build=${1:?usage: window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
. "$(dirname "$0")/x11_session.sh"
start_x11

SDL_AUDIODRIVER=dummy "$build/quorvath" &
game=$!
wid=$(find_game_window) || exit 1
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = "960x640" ] || fail "window is $geometry, not 960x640"
echo "window $wid, $geometry"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# "BEFORE COUNTER AFTER": the frame counter, read between two clock readings.
timed_counter() {
    local before after counter
    before=$(now_ms)
    counter=$(game_key step)
    after=$(now_ms)
    echo "$before $counter $after"
}
# Steps between two timed readings against the times that can have passed:
# never more than 60 a second; with "keeps up", at least 30 a second.
check_rate() {  # WHAT FIRST SECOND [keeps-up]
    local what=$1 a0 a b0 c0 c c1
    read -r a0 a b0 <<<"$2"
    read -r c0 c c1 <<<"$3"
    local steps=$((c - a)) shortest=$((c0 - b0)) longest=$((c1 - a0))
    echo "steps $what: $steps in $shortest to $longest ms"
    [ "$steps" -le $((longest * 60 / 1000 + 6)) ] || fail "$steps steps $what: faster than 60 a second"
    [ -z "${4:-}" ] || [ "$steps" -ge $((shortest * 30 / 1000)) ] || fail "$steps steps $what: not even 30 a second"
}

xdotool windowfocus "$wid"
game_readable || fail "the game does not answer on its state channel"
game_wait 120 "title with its buttons" game_title_ready
import -window root "$build/window.png" 2>/dev/null && echo "screenshot: $build/window.png"
xdotool mousemove --window "$wid" 300 200 click 1
kill -0 "$game" 2>/dev/null || fail "the game ended after a click"

# 60 steps per second while active, and no spinning.
first=$(timed_counter); t0=$(cpu_ticks)
sleep 5
second=$(timed_counter); t1=$(cpu_ticks)
check_rate "while active" "$first" "$second" keeps-up
read -r start _ _ <<<"$first"
read -r _ _ end <<<"$second"
ticks=$(getconf CLK_TCK)
busy=$(((t1 - t0) * 100 * 1000 / (ticks * (end - start))))
echo "CPU while running the title: ${busy}% of a core"
if [ -n "${QUORVATH_SANITIZED:-}" ]; then
    echo "note: a sanitizer build; its CPU use is not held to the release figure"
else
    [ "$busy" -lt 50 ] || fail "the game uses ${busy}% of a core"
fi

# Another window takes the focus: no steps run, and none are caught up.
xmessage -name other "other window" &
other=$!
owid=$(find_game_window other) || exit 1
xdotool windowfocus "$owid"
game_wait 60 "loss of the focus" game_is active 0
a=$(game_key step); sleep 5; b=$(game_key step)
echo "steps in 5 s while inactive: $((b - a))"
[ "$a" = "$b" ] || fail "steps ran while the window was inactive ($a -> $b)"
# Back in front: the five seconds away are not run as a burst of steps.
inactive="$(now_ms) $b $(now_ms)"
xdotool windowfocus "$wid"
game_wait 60 "the focus back" game_is active 1
sleep 0.5
check_rate "after the focus came back" "$inactive" "$(timed_counter)"
kill "$other" 2>/dev/null; other=""

escape_ends_game "$wid"
