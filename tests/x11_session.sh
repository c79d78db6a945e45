# Shared by the script tests that open the real game: an X display of
# their own (tests/xvfb_display.sh), the game's window found by its title,
# Escape to end the game, and a clean-up that ends what they started.
# Source it, call start_x11, and set `game` to the game's process id once it
# runs (and `other` to any other window's).
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

title="Quorvath - T o r b a n - "
game=""
other=""

fail() { echo "FAIL: $*" >&2; exit 1; }

stop_x11() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$other" ] && kill "$other" 2>/dev/null
    stop_xvfb
    wait 2>/dev/null
}

# The caller may set its own EXIT trap afterwards, calling stop_x11 in it.
start_x11() {  # [SCREEN, as start_xvfb takes it]
    trap stop_x11 EXIT
    start_xvfb "$@"
}

# Prints the id of the game's window once it has appeared.
find_game_window() {
    local wid=""
    for _ in $(seq 100); do
        wid=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window titled '$title' appeared"
    echo "$wid"
}

# Escape must end the game at once with exit code 0.
escape_ends_game() {
    local wid=$1
    xdotool windowfocus "$wid"
    xdotool key --window "$wid" Escape
    for _ in $(seq 20); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "Escape did not end the game within 2 s"
    wait "$game"
    local code=$?
    game=""
    [ "$code" -eq 0 ] || fail "exit code $code"
    echo "Escape ended the game with exit code 0"
}

# Waits until the title's logo shows in the window: its part of the screen
# bright and varied as the finished title's is (mean about 0.21, deviation
# about 0.29), not black as with a missing sheet nor the even grey of the
# first frames of the fade-in. Keeps the last look in the file given.
wait_for_title_logo() {
    local wid=$1 shot=$2 look="0 0"
    for _ in $(seq 100); do
        if import -window "$wid" "$shot" 2>/dev/null; then
            look=$(convert "$shot" -crop 960x256+0+64 -format '%[fx:mean] %[fx:standard_deviation]' info:)
            if awk -v look="$look" 'BEGIN { split(look, v, " "); exit !(v[1] > 0.1 && v[2] > 0.1) }'; then
                echo "the title's logo area: brightness and deviation $look"
                return 0
            fi
        fi
        sleep 0.1
    done
    fail "the title shows no logo (brightness and deviation $look)"
}
