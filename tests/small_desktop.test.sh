#!/usr/bin/env bash
# The game's window on a desktop smaller than its frame (800x600 under
# Xvfb, with a window manager): it opens shrunk with the frame's shape, all
# of it and its frame on the screen, and the MENU button in the bottom
# right corner is where a click opens the pause menu, seen in the state and
# in the pixels. Waits on the game's own state or its pixels, never on a
# fixed delay.
set -uo pipefail
build=${1:?usage: small_desktop.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need xwininfo || skip "xwininfo is needed"
start_x11 800x600x24
tmp=$(mktemp -d)
trap 'stop_x11; rm -rf "$tmp"' EXIT
start_window_manager

(cd "$tmp" && SDL_AUDIODRIVER=dummy exec "$build/quorvath" 2>"$tmp/game.err") &
game=$!
game_err="$tmp/game.err"
wid=$(find_game_window) || exit 1
game_wait 120 "title with its buttons" game_title_ready

# The client area and the window's frame around it, on the screen.
info() { xwininfo -id "$wid" | sed -n "s/.*$1: *//p"; }
x=$(info "Absolute upper-left X") y=$(info "Absolute upper-left Y")
w=$(info Width) h=$(info Height)
frame=$(xprop -id "$wid" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
IFS=, read -r fl fr ft fb <<<"${frame:-0,0,0,0}"
echo "the window: ${w}x${h} at $x,$y, its frame left $fl right $fr top $ft bottom $fb"
[ $((x - fl)) -ge 0 ] && [ $((y - ft)) -ge 0 ] && [ $((x + w + fr)) -le 800 ] && [ $((y + h + fb)) -le 600 ] ||
    fail "the window and its frame are not within the 800x600 screen"
[ "$w" -lt 960 ] || fail "the window was not shrunk: ${w}x${h}"
# The frame's shape: 3:2 to within a pixel.
[ $(((w * 640 - h * 960) / 960)) -eq 0 ] || fail "the window ${w}x${h} is not of the frame's shape"

# A logical point (480x320) as a window pixel, the frame filling the window.
at_x() { echo $(((4 * $1 + 1) * w / 1920)); }
at_y() { echo $(((4 * $1 + 1) * h / 1280)); }
click() {  # LOGICAL_X LOGICAL_Y
    xdotool mousemove --window "$wid" "$(at_x "$1")" "$(at_y "$2")" mousedown 1
    game_wait_steps 4
    xdotool mouseup 1
    game_wait_steps 4
}
xdotool windowfocus "$wid"
game_wait 120 "active window" game_is active 1
click 176 248  # the start button
game_wait 120 "game started" game_is scene Kingdom
news_at_rest() {
    local line
    line=$(game_state)
    [ "$(state_key "$line" news) $(state_key "$line" newspos)" = "1 0" ]
}
game_wait 120 "opening news at rest" news_at_rest
click 240 160
game_wait 120 "news gone" game_is news 0

# The bottom-right corner of the screen as it is shown, before and after
# the click on MENU.
corner() { import -window root -crop "$((w / 2))x$((h / 2))+$((x + w / 2))+$((y + h / 2))" +repage "$1"; }
game_pause
corner "$tmp/before.png"
game_resume
click 448 304  # MENU
game_wait 120 "pause menu" game_is scene PauseMenu
game_wait_steps 30
game_pause
corner "$build/small-desktop-menu.png"
changed=$(compare -metric AE -fuzz 10% "$tmp/before.png" "$build/small-desktop-menu.png" null: 2>&1)
game_resume
echo "after the click on MENU: $changed pixels of the lower right quarter changed"
[ "${changed%% *}" -gt $((w * h / 40)) ] 2>/dev/null || fail "the pause menu does not show: $changed pixels changed"
escape_ends_game "$wid"
echo "shrunk to ${w}x${h} on the 800x600 desktop, MENU opens the pause menu: screenshot $build/small-desktop-menu.png"
