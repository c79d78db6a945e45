#!/usr/bin/env bash
# The two files that once hurt the game (tests/data), put in as its own
# data: the tune that froze it for good as every piece of music, and the
# 1 Hz WAV, which asked for gigabytes, as every effect.
#
# Headless: the autoplayer plays into the merchant's shop, which starts the
# tune, and on; the run ends, no effect loads, nothing is heard, and the
# peak memory is what a run with the game's own files takes.
# In the real window (under Xvfb): the merchant is called, which starts the
# tune; the game goes on stepping, plays nothing, and Escape ends it at
# once. The waits are on the game's own state, read through its state
# channel.
set -uo pipefail
build=${1:?usage: found_files.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
data="$(cd "$(dirname "$0")" && pwd)/data"
. "$(dirname "$0")/x11_session.sh"
work=$(mktemp -d)
cleanup() {
    stop_x11
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the game beside the data it reads, the found files in place of
# every tune and every effect.
mkdir -p "$work/game/sound"
cp "$build/quorvath" "$build/quorvath-sim" "$work/game/"
cp -r "$build/texture" "$work/game/"
for tune in main shop clr; do cp "$data/track-count-freeze.mid" "$work/game/sound/$tune.mid"; done
for effect in ok hit1 hit2 hit3 hit4 hit5 hit6 hit7; do cp "$data/rate-1hz.wav" "$work/game/sound/$effect.wav"; done

# --- headless ---
measure=()
need /usr/bin/time && measure=(/usr/bin/time -f "%M" -o "$work/peak")
# A generous limit, only against a game that has frozen again.
timeout 600 "${measure[@]}" "$work/game/quorvath-sim" --seed 1 --autoplay --steps 4000 --trace 20 --no-pixels \
    --audio "$work/run.wav" >"$work/trace" 2>"$work/err" || fail "the headless run failed: $(tail -n 3 "$work/err")"
grep -q 'visit=Shop' "$work/trace" || fail "the autoplayer never opened the shop, so the tune was never asked for"
last=$(tail -n 1 "$work/trace")
echo "$last" | grep -q '^step=4000 ' || fail "the run did not reach step 4000: $last"
echo "$last" | grep -q ' sounds=0 ' || fail "an effect loaded from the 1 Hz WAV: $last"
heard=$(tail -c +45 "$work/run.wav" | tr -d '\0' | wc -c)
[ "$heard" -eq 0 ] || fail "something was heard: $heard bytes of the capture are not silence"
echo "headless: 4000 steps through the shop, no effect loaded, nothing heard"
if [ -s "$work/peak" ]; then
    peak=$(($(tail -n 1 "$work/peak") / 1024))
    echo "headless: peak resident memory ${peak} MB"
    [ "$peak" -lt 120 ] || fail "the run took ${peak} MB"
fi

# --- the real window ---
start_x11
trap cleanup EXIT
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/window.raw" "$work/game/quorvath" 2>"$work/game.err" &
game=$!
wid=$(find_game_window) || exit 1
xdotool windowfocus --sync "$wid"

game_err="$work/game.err"
game_readable || fail "the game does not answer on its state channel"
# Into the kingdom, the opening news clicked away when it comes, and the
# merchant called: the shop starts its tune.
in_shop() {
    game_is visit Shop && return 0
    game_click 240 20
    game_click 433 235
    return 1
}
game_wait 60 "title with its buttons" game_title_ready
game_click 170 240
game_wait 60 "kingdom after the start button" game_is scene Kingdom
game_wait 120 "merchant's shop" in_shop
game_wait_steps 300
# The rate, for the record, over five seconds the game is left alone in.
from=$(game_key step)
sleep 5
echo "window: $(game_steps_since "$from") steps in 5 s in the shop with the tune"
heard=$(tr -d '\0' <"$work/window.raw" | wc -c)
[ "$heard" -eq 0 ] || fail "something was heard in the window: $heard bytes are not silence"
echo "window: the tune was not heard and the game went on"
escape_ends_game "$wid"
