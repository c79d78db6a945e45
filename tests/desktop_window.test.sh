#!/usr/bin/env bash
# The game's window on a desktop of 2000x1400 under Xvfb: it opens at the
# frame's size times the largest whole factor that fits (here 2, 1920x1280),
# centred; resized to 1500x1000 and 700x500 and made fullscreen with F11
# and Alt+Enter it shows the frame by whole steps (or shrunk) between black
# bars, and clicks at the scaled places of the title's start button and of
# the audience's buttons are the clicks the game acts on; an inactive
# window uncovered by another shows its last frame again; Escape ends the
# game from fullscreen as from the window. Everything waits
# on the game's own state (read through its state channel,
# tests/x11_session.sh) or on its pixels, never on a
# fixed delay. Screenshots land in the build folder.
set -uo pipefail
build=${1:?usage: desktop_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need openbox || {
    # Fullscreen asks the window manager for it, so this test runs one.
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq openbox >/dev/null
}
need openbox || skip "openbox is needed for fullscreen"
start_x11 2000x1400x24
tmp=$(mktemp -d)
trap 'stop_x11; rm -rf "$tmp"' EXIT

alive() { [ -z "$game" ] || kill -0 "$game" 2>/dev/null || fail "the game has ended: $(tail -n 3 "$tmp/game.err")"; }
# Waits until the test passes, checking the game is still running; the
# limit guards against a hang only (a loaded machine is slow, not wrong).
wait_until() {  # WHAT TEST...
    local what=$1
    shift
    for _ in $(seq 300); do
        alive
        "$@" && return 0
        sleep 0.2
    done
    fail "no $what"
}
is() { game_is "$1" "$2"; }
scene_is() { is scene "$1"; }
visit_is() { is visit "$1"; }
ripple_at() { is ripple "$1,$2"; }
# The title with its buttons; a hero before the king with no news over him.
title_ready() { game_title_ready; }
audience_ready() {
    local line
    line=$(game_state)
    [ "$(state_key "$line" visit)" = Audience ] && [ "$(state_key "$line" news)" = 0 ]
}
geometry() { xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p'; }
geometry_is() { [ "$(geometry)" = "$1" ]; }

# Where the frame lies in a window of W x H (platform/viewport.h): the
# largest whole step of 480x320 from 960x640 up, kept where it covers 85%
# of the limiting side, else that side filled with the shape kept; shrunk
# below 960x640. Sets vx vy vw vh.
viewport() {  # W H
    local w=$1 h=$2 n fill=0 across
    n=$(( w / 480 < h / 320 ? w / 480 : h / 320 ))
    across=$(( w * 640 <= h * 960 ))  # the width limits
    vw=$((480 * n)); vh=$((320 * n))
    if [ "$n" -lt 2 ]; then
        fill=1
    elif [ "$across" = 1 ]; then
        [ $((vw * 100)) -lt $((w * 85)) ] && fill=1
    else
        [ $((vh * 100)) -lt $((h * 85)) ] && fill=1
    fi
    if [ "$fill" = 1 ] && [ "$across" = 1 ]; then
        vw=$w; vh=$((w * 640 / 960))
    elif [ "$fill" = 1 ]; then
        vh=$h; vw=$((h * 960 / 640))
    fi
    vx=$(((w - vw) / 2)); vy=$(((h - vh) / 2))
}
# A logical point (480x320) as a window pixel: the middle of the frame
# pixel (2x, 2y) at the window's scale.
window_x() { echo $((vx + (4 * $1 + 1) * vw / 1920)); }
window_y() { echo $((vy + (4 * $1 + 1) * vh / 1280)); }
# A click as a hand makes it: pressed for a tenth of a second.
click() {  # LOGICAL_X LOGICAL_Y
    xdotool mousemove --window "$wid" "$(window_x "$1")" "$(window_y "$2")" mousedown 1
    sleep 0.1
    xdotool mouseup 1
}

# The window as a picture, and the mean brightness (0..1) of a part of it.
snap() { import -window "$wid" "$1" 2>/dev/null; }
mean() {  # FILE W H X Y
    convert "$1" -crop "$2x$3+$4+$5" +repage -format '%[fx:mean]' info: 2>/dev/null
}
# The frame is shown as it should be at size W x H: the picture has that
# size, the bars around the frame are black to the last pixel, the frame
# is not, and at a whole scale every frame pixel is a uniform square.
shows_frame() {  # W H FILE
    local w=$1 h=$2 file=$3
    viewport "$w" "$h"
    snap "$file" || return 1
    [ "$(identify -format '%wx%h' "$file" 2>/dev/null)" = "${w}x${h}" ] || return 1
    local bars=0
    if [ "$vx" -gt 0 ]; then
        bars=$(mean "$file" "$vx" "$h" 0 0)$(mean "$file" "$((w - vx - vw))" "$h" "$((vx + vw))" 0)
    fi
    if [ "$vy" -gt 0 ]; then
        bars=$bars$(mean "$file" "$w" "$vy" 0 0)$(mean "$file" "$w" "$((h - vy - vh))" 0 "$((vy + vh))")
    fi
    [ -z "$(echo "$bars" | tr -d '0')" ] || return 1
    awk -v m="$(mean "$file" "$vw" "$vh" "$vx" "$vy")" 'BEGIN { exit !(m > 0.02) }' || return 1
    local k=$((vw / 960))
    if [ $((vw % 960)) -eq 0 ] && [ "$k" -gt 1 ]; then
        convert "$file" -crop "${vw}x${vh}+${vx}+${vy}" +repage "$tmp/frame.png"
        convert "$tmp/frame.png" -scale "$((100 / k))%" -scale "$((100 * k))%" "$tmp/squares.png"
        [ "$(compare -metric AE "$tmp/frame.png" "$tmp/squares.png" null: 2>&1)" = "0" ] || return 1
    fi
}
resize_to() {  # W H NAME
    xdotool windowsize "$wid" "$1" "$2"
    wait_until "${1}x${2} window" geometry_is "${1}x${2}"
    wait_until "frame in the ${1}x${2} window" shows_frame "$1" "$2" "$build/desktop-$3.png"
    echo "screenshot: $build/desktop-$3.png (${1}x${2}: frame ${vw}x${vh} at $vx,$vy)"
}
fullscreen_by() {  # KEY
    xdotool key --window "$wid" "$1"
    wait_until "fullscreen by $1" geometry_is 2000x1400
    wait_until "frame in fullscreen" shows_frame 2000 1400 "$build/desktop-fullscreen.png"
    echo "$1: fullscreen 2000x1400, frame ${vw}x${vh} at $vx,$vy"
}
window_by() {  # KEY W H
    xdotool key --window "$wid" "$1"
    wait_until "the window back by $1" geometry_is "${2}x${3}"
    wait_until "frame in the window again" shows_frame "$2" "$3" "$tmp/back.png"
    echo "$1: back to the ${2}x${3} window"
}
start_game() {
    SDL_AUDIODRIVER=dummy "$build/quorvath" 2>"$tmp/game.err" &
    game=$!
    wid=$(find_game_window) || exit 1
    xdotool windowfocus "$wid"
    game_readable || fail "the game does not answer on its state channel"
}

# --- the size it opens at, on a desktop without a window manager ---
start_game
wait_until "a 1920x1280 window" geometry_is 1920x1280
position=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "40,60" ] || fail "the window is at $position, not centred at 40,60"
wait_until "the title's buttons" title_ready
wait_until "frame at twice its size" shows_frame 1920 1280 "$build/desktop-1920x1280.png"
echo "opened at 1920x1280 at $position on the 2000x1400 desktop: screenshot $build/desktop-1920x1280.png"
escape_ends_game "$wid"

# --- resized, fullscreen and back, with a window manager ---
start_window_manager
start_game
wait_until "the title's buttons" title_ready
resize_to 1500 1000 1500x1000
click 176 248  # the start button
wait_until "a game started by the start button" scene_is Kingdom
wait_until "the start button's ripple" ripple_at 176 248
echo "the start button at its place in the 1500x1000 window started a game"

resize_to 700 500 700x500
# The opening news comes to rest and is clicked away; then the first hero
# stands before the king.
news_at_rest() {
    local line
    line=$(game_state)
    [ "$(state_key "$line" news) $(state_key "$line" newspos)" = "1 0" ]
}
wait_until "the opening news at rest" news_at_rest
click 240 160
wait_until "the news gone" is news 0
wait_until "the first audience" audience_ready
snap "$build/desktop-700x500-audience.png"
click 392 192  # sortie
wait_until "the sortie button's ripple" ripple_at 392 192
echo "the sortie button at its place in the shrunk 700x500 window sent the hero out"

fullscreen_by F11
wait_until "the next audience" audience_ready
snap "$build/desktop-fullscreen-audience.png"
click 336 192  # equip
wait_until "the equip bar open" visit_is EquipOpen
ripple_at 336 192 || fail "the equip button's ripple is not where the button is"
echo "the equip button at its place in fullscreen opened the equip bar"
window_by alt+Return 700 500
fullscreen_by alt+Return
window_by F11 700 500

# --- an inactive window uncovered by another shows its last frame again ---
xmessage -name other "another window" &
other=$!
owid=$(find_game_window other) || exit 1
xdotool windowmove "$owid" 1500 1200
xdotool windowactivate "$owid" 2>/dev/null || xdotool windowfocus "$owid"
wait_until "the game inactive" is active 0
# Where the game's window is on the screen.
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
WIDTH=700 HEIGHT=500
frame_before=$(game_key step)
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tmp/before.png"
game_region() { import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$tmp/now.png"; }
differs() { game_region && [ "$(compare -metric AE "$tmp/before.png" "$tmp/now.png" null: 2>&1)" != "0" ]; }
same() { game_region && [ "$(compare -metric AE "$tmp/before.png" "$tmp/now.png" null: 2>&1)" = "0" ]; }
xdotool windowmove "$owid" $((X + 100)) $((Y + 100))
wait_until "the other window over the game" differs
cp "$tmp/now.png" "$build/desktop-covered.png"
xdotool windowmove "$owid" 1500 1200
wait_until "the uncovered window showing its last frame" same
[ "$(game_key step)" = "$frame_before" ] || fail "steps ran while the window was inactive"
echo "uncovered while inactive, the window shows its last frame again (screenshots $build/desktop-covered.png)"
kill "$other" 2>/dev/null
other=""

# Escape still ends the game at once, fullscreen too.
xdotool windowactivate "$wid" 2>/dev/null
wait_until "the game active again" is active 1
fullscreen_by F11
[ -s "$tmp/game.err" ] && fail "the game wrote to standard error: $(cat "$tmp/game.err")"
escape_ends_game "$wid"
