#!/usr/bin/env bash
# The real game in a real window (under Xvfb) with a picture missing and
# with an audio driver that cannot open a device: a missing picture shows
# one message box and the game goes on once it is closed; without a sound
# device the game runs silently and says nothing. Escape ends both with
# exit code 0.
set -uo pipefail
build=${1:?usage: startup_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
. "$(dirname "$0")/x11_session.sh"
work=$(mktemp -d)
cleanup() {
    stop_x11
    rm -rf "$work"
}
start_x11
trap cleanup EXIT

copy_game() {
    mkdir -p "$work/$1/sound"
    cp "$build/quorvath" "$work/$1/"
    cp -r "$build/texture" "$work/$1/"
    cp "$build"/sound/* "$work/$1/sound/" 2>/dev/null
}

# Every visible window other than the game's and the screen's own.
other_windows() {
    local root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    xdotool search --onlyvisible --name '' 2>/dev/null | grep -vx -e "$1" -e "$((root))"
}

# --- one picture missing: one message box, then the game ---
copy_game no-logo
rm "$work/no-logo/texture/logo.bmp"
SDL_AUDIODRIVER=dummy "$work/no-logo/quorvath" 2>"$work/no-logo.err" &
game=$!
wid=$(find_game_window)
box=""
for _ in $(seq 100); do
    box=$(other_windows "$wid" | head -n 1)
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box appeared for the missing picture"
sleep 0.5
import -window "$box" "$build/startup-message-box.png" 2>/dev/null && echo "message box: $build/startup-message-box.png"
[ "$(other_windows "$wid" | wc -l)" -eq 1 ] || fail "more than one message box"
xdotool windowfocus "$box" 2>/dev/null
xdotool key --window "$box" Return
for _ in $(seq 50); do [ -z "$(other_windows "$wid")" ] && break; sleep 0.1; done
[ -z "$(other_windows "$wid")" ] || fail "the message box did not close on Return"
sleep 1
kill -0 "$game" 2>/dev/null || fail "the game ended after the message box"
[ -s "$work/no-logo.err" ] && fail "the game wrote to standard error: $(cat "$work/no-logo.err")"
escape_ends_game "$wid"
echo "without logo.bmp: one message box, then the game ran; Escape ended it with 0"

# --- no sound device: ALSA asked for a card that is not there ---
copy_game no-audio
SDL_AUDIODRIVER=alsa AUDIODEV=hw:77 "$work/no-audio/quorvath" 2>"$work/no-audio.err" &
game=$!
wid=$(find_game_window)
sleep 2
kill -0 "$game" 2>/dev/null || fail "the game ended without a sound device"
[ -z "$(other_windows "$wid")" ] || fail "a window other than the game's appeared without a sound device"
[ -s "$work/no-audio.err" ] && fail "without a sound device the game said: $(cat "$work/no-audio.err")"
escape_ends_game "$wid"
echo "without a sound device: silent, nothing said; Escape ended it with 0"
