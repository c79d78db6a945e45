#!/usr/bin/env bash
# The real window under Xvfb is put only the rectangles of each frame that
# changed; after hundreds of such frames it must show exactly the frame the
# game holds. Between two steps (the last frame finished and shown, the next
# not begun) the game is paused through its state channel, the window
# captured and the game's framebuffer written out, and the two must agree
# to the pixel: on the title
# (its marching heroes redrawn every step) and on the options screen, in a
# window of the frame's own size and in one twice as large (every frame
# pixel a 2x2 square).
set -uo pipefail
build=${1:?usage: window_redraw.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need convert || skip "ImageMagick is needed to compare the pictures"
tmp=$(mktemp -d)
cleanup() {
    stop_x11
    rm -rf "$tmp"
}

game_err="$tmp/game.err"

# Between two steps: the window captured while the game stands still there,
# and the framebuffer as a picture.
compare_window() {  # NAME SCALE
    local name=$1 k=$2 step
    game_pause
    rm -f "$tmp/window.png"
    import -window "$wid" "$tmp/window.png" 2>/dev/null || fail "$name: the window could not be captured"
    step=$(state_key "$(game_request frame)" step)
    game_resume
    [ -s "$QUORVATH_STATE_FRAME" ] || fail "$name: the game wrote no frame"
    convert -size 960x640 -depth 8 "bgra:$QUORVATH_STATE_FRAME" -alpha off "$tmp/frame.png" || fail "$name: no frame picture"
    [ "$(identify -format '%wx%h' "$tmp/window.png")" = "$((960 * k))x$((640 * k))" ] || fail "$name: the window is not at scale $k"
    # Every frame pixel a k x k square: each square's corner stands for it,
    # and the squares are uniform.
    convert "$tmp/window.png" -alpha off -sample "$((100 / k))%" "$tmp/shown.png"
    convert "$tmp/shown.png" -sample "$((100 * k))%" "$tmp/squares.png"
    local differing squares
    differing=$(compare -metric AE "$tmp/frame.png" "$tmp/shown.png" null: 2>&1)
    squares=$(compare -metric AE "$tmp/window.png" "$tmp/squares.png" null: 2>&1)
    cp "$tmp/window.png" "$build/window-redraw-$name.png"
    [ "$differing" = 0 ] && [ "$squares" = 0 ] ||
        fail "$name: the window differs from the game's frame in $differing pixels ($squares off their squares)"
    echo "$name at scale $k: the window shows the game's frame to the pixel (step $step)"
}

for screen in 1280x800x24 2000x1400x24; do
    start_x11 "$screen"
    trap cleanup EXIT
    SDL_AUDIODRIVER=dummy "$build/quorvath" 2>"$tmp/game.err" &
    game=$!
    wid=$(find_game_window) || exit 1
    xdotool windowfocus "$wid"
    game_readable || fail "the game does not answer on its state channel"
    k=1
    [ "$screen" = 2000x1400x24 ] && k=2
    game_wait 60 "title with its buttons" game_title_ready
    game_wait_steps 120
    compare_window "title-$k" "$k"
    # The options button, the middle one of the title's row (game_click
    # doubles the point for the frame; k more for the window's scale).
    game_click $(((208 + 24) * k)) $(((224 + 24) * k))
    game_wait 60 "options screen" game_is scene OptionsScreen
    game_wait_steps 120
    compare_window "options-$k" "$k"
    kill "$game" 2>/dev/null
    wait "$game" 2>/dev/null
    game=""
    stop_x11
done
echo "the real window shows every frame drawn and shown only where it changed as the game holds it"
