#!/usr/bin/env bash
# The focus in the real window (under Xvfb): the left button pressed in the
# game, the focus taken by another window and the button let go over it;
# once the game has the focus again, the button counts as up (it used to
# stay held until the next click, and over fast-forward the road ran at
# twenty times). Then Escape held down while the other window has the
# focus, and the game focused with it still down: the key's repeats are not
# a press made to the game, which goes on until Escape is pressed anew.
# Everything waits on the game's own step counter and held flag, read
# through its state channel (tests/x11_session.sh).
set -uo pipefail
build=${1:?usage: focus_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
. "$(dirname "$0")/x11_session.sh"
start_x11

SDL_AUDIODRIVER=dummy "$build/quorvath" &
game=$!
wid=$(find_game_window) || exit 1
xmessage -name other -geometry 300x100+960+0 "the other window" &
other=$!
owid=$(find_game_window other) || exit 1
game_readable || fail "the game does not answer on its state channel"

wait_held() {  # VALUE WHAT
    game_wait 30 "held flag $1 $2" game_is held "$1"
}

xdotool windowfocus --sync "$wid"
game_wait_steps 30

# --- the button let go over another window ---
xdotool mousemove --window "$wid" 300 200 mousedown 1
wait_held 1 "while the button is down in the game"
xdotool windowfocus --sync "$owid"
xdotool mousemove --window "$owid" 50 50 mouseup 1
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 400 300
game_wait_steps 10
game_is held 0 || fail "the button let go over the other window is still held in the game"
echo "the button let go over another window counts as up once the game has the focus again"
xdotool mousemove --window "$wid" 300 200 mousedown 1
wait_held 1 "when the button is pressed anew"
xdotool mouseup 1
wait_held 0 "when the button is let go"
echo "a new press and release are seen as ever"

# --- Escape held since before the focus came ---
xdotool windowfocus --sync "$owid"
xdotool keydown Escape
xdotool windowfocus --sync "$wid"
# A second of game time is more than the X server waits before it repeats
# a held key (660 ms) to the window that now has the focus.
game_wait_steps 90
xdotool keyup Escape
game_wait_steps 10
echo "Escape held since before the focus did not end the game"
escape_ends_game "$wid"
