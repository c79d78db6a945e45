#!/usr/bin/env bash
# The focus in the real window (under Xvfb): the left button pressed in the
# game, the focus taken by another window and the button let go over it;
# once the game has the focus again, the button counts as up (it used to
# stay held until the next click, and over fast-forward the road ran at
# twenty times). Then Escape held down while the other window has the
# focus, and the game focused with it still down: the key's repeats are not
# a press made to the game, which goes on until Escape is pressed anew.
# Everything waits on the game's own step counter, read with gdb.
set -uo pipefail
build=${1:?usage: focus_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
. "$(dirname "$0")/x11_session.sh"
need gdb || { echo "SKIP: gdb is needed to read the game's state"; exit 77; }
start_x11

SDL_AUDIODRIVER=dummy "$build/quorvath" &
game=$!
wid=$(find_game_window) || exit 1
xmessage -name other -geometry 300x100+960+0 "the other window" &
other=$!
owid=""
for _ in $(seq 50); do owid=$(xdotool search --name '^other$' 2>/dev/null | head -n 1); [ -n "$owid" ] && break; sleep 0.1; done
[ -n "$owid" ] || fail "the other window did not appear"

# A value of the game's, read while it is stopped for a moment.
game_value() {
    gdb -q -batch -p "$game" -ex "print $1" 2>/dev/null | sed -n 's/^\$1 = \([0-9]*\).*/\1/p'
}
steps() { game_value FrameCounter; }
held() { game_value "'(anonymous namespace)::pointer'.held"; }
[ -n "$(steps)" ] || { echo "SKIP: gdb cannot attach to the game here"; exit 77; }
alive() { kill -0 "$game" 2>/dev/null || fail "the game has ended: $*"; }
# Waits until the game has run at least N steps more than it had at the
# call (a generous limit guards against a game that has stopped).
wait_steps() {  # N WHAT
    local from
    from=$(steps)
    for _ in $(seq 300); do
        alive "$2"
        local now
        now=$(steps)
        [ $(((now - from + 65536) % 65536)) -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "the game did not run $1 steps $2"
}
wait_held() {  # VALUE WHAT
    for _ in $(seq 100); do
        [ "$(held)" = "$1" ] && return 0
        alive "$2"
        sleep 0.1
    done
    fail "the pointer's held flag is not $1 $2"
}

xdotool windowfocus --sync "$wid"
wait_steps 30 "after it got the focus"

# --- the button let go over another window ---
xdotool mousemove --window "$wid" 300 200 mousedown 1
wait_held 1 "while the button is down in the game"
xdotool windowfocus --sync "$owid"
xdotool mousemove --window "$owid" 50 50 mouseup 1
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 400 300
wait_steps 10 "after the focus came back"
[ "$(held)" = 0 ] || fail "the button let go over the other window is still held in the game"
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
wait_steps 90 "with Escape held since before it had the focus"
xdotool keyup Escape
wait_steps 10 "after Escape was let go"
echo "Escape held since before the focus did not end the game"
escape_ends_game "$wid"
