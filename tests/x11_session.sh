# Shared by the script tests that open the real game: a private Xvfb display,
# the game's window found by its title, and a clean-up that ends what they
# started. Source it, then call start_x11; the caller sets `game` to the
# game's process id once it runs.

title="Quorvath - T o r b a n - "
game=""
other=""
xvfb=""

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null 2>&1; }

install_x11_tools() {
    if ! need Xvfb || ! need xdotool || ! need xmessage || ! need import; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq &&
            DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq xvfb xdotool x11-utils imagemagick
    fi
}

stop_x11() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$other" ] && kill "$other" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}

# A free display of our own; -noreset keeps the server up between clients.
start_x11() {
    install_x11_tools
    local display=""
    for n in $(seq 71 140); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || fail "no free X display"
    Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
    xvfb=$!
    trap stop_x11 EXIT
    export DISPLAY=$display
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "Xvfb did not start on $display"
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
