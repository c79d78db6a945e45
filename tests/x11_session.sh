# Shared by the script tests that open the real game: an X display of
# their own (tests/xvfb_display.sh), the game's window found by its title,
# the game's own state read from its state channel and waited on, clicks the game
# is sure to see, Escape to end the game, and a clean-up that ends what they
# started. Source it, call start_x11, and set `game` to the game's process id
# once it runs (and `other` to any other window's).
#
# A test waits on the game's own state (game_wait, game_wait_steps), never
# on the wall clock: on a loaded machine the game runs later, not
# differently.
. "$(dirname "${BASH_SOURCE[0]}")/xvfb_display.sh"

title="Quorvath - T o r b a n - "
game=""
other=""
wm=""

fail() { echo "FAIL: $*" >&2; exit 1; }

stop_x11() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    close_state_channel
    [ -n "$other" ] && kill "$other" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    stop_xvfb
    wait 2>/dev/null
}

# The caller may set its own EXIT trap afterwards, calling stop_x11 in it.
start_x11() {  # [SCREEN, as start_xvfb takes it]
    trap stop_x11 EXIT
    start_xvfb "$@"
    open_state_channel
}

# Openbox on the display, waited for until it manages windows; skips the
# test where there is no openbox.
start_window_manager() {
    need openbox || skip "openbox is needed for a window manager"
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "the window manager did not start"
}

# Prints the id of the game's window, or of the window with the name
# given, once it has appeared.
find_game_window() {  # [NAME]
    local name=${1:-$title} wid=""
    for _ in $(seq 600); do
        wid=$(xdotool search --name "^${name}\$" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window titled '$name' appeared"
    echo "$wid"
}

# The running game's state, read through its state channel
# (shell/state_channel.h): open_state_channel, before each game is started,
# makes two FIFOs and exports QUORVATH_STATE_FD, so that the game started
# next answers on them. Each request gets one line: the state line
# (shell/state_line.h), or one beginning "error ".
state_dir=""
state_req=""
state_ans=""
open_state_channel() {
    close_state_channel
    state_dir=$(mktemp -d)
    mkfifo "$state_dir/requests" "$state_dir/answers" || fail "no FIFOs for the state channel"
    # Opened for reading and writing, so that neither end waits for the other to open.
    exec {state_req}<>"$state_dir/requests" {state_ans}<>"$state_dir/answers"
    export QUORVATH_STATE_FD="$state_req,$state_ans" QUORVATH_STATE_FRAME="$state_dir/frame.bgra"
}
close_state_channel() {
    [ -n "$state_req" ] && exec {state_req}>&- {state_ans}>&-
    [ -n "$state_dir" ] && rm -rf "$state_dir"
    state_dir="" state_req="" state_ans=""
    unset QUORVATH_STATE_FD QUORVATH_STATE_FRAME
}

# Asks the game and prints its answer. The limit in seconds (120 unless
# told) only guards against a hang; while it waits, the game must run on.
game_request() {  # REQUEST [LIMIT]
    [ -n "$state_req" ] || fail "the game was started without a state channel (open_state_channel)"
    local line end=$((SECONDS + ${2:-120}))
    echo "$1" >&"$state_req"
    while [ "$SECONDS" -lt "$end" ]; do
        if IFS= read -r -t 0.25 line <&"$state_ans"; then
            [ "${line#error }" = "$line" ] || fail "the game answered '$1' with: $line"
            echo "$line"
            return 0
        fi
        kill -0 "$game" 2>/dev/null || return 1
    done
    return 1
}

# The state line now, and one key of a state line:
#   game_key scene          prints "Title"
#   state_key "$line" step  prints the step of a line read before
game_state() { game_request state; }
state_key() { sed -n "s/.* $2=\([^ ]*\).*/\1/p" <<<" $1"; }
game_key() { state_key "$(game_state)" "$1"; }

# Whether the game answers on its state channel.
game_readable() { [ -n "$(game_key step)" ]; }

# Whether a key of the state line has the value given:
#   game_is scene Kingdom
game_is() { [ "$(game_key "$1")" = "$2" ]; }

# Whether the title has come in with its buttons, so that a click counts.
game_title_ready() {
    local line
    line=$(game_state)
    [ "$(state_key "$line" scene)" = Title ] && [ "$(state_key "$line" scenestage)" = 1 ]
}

# Fails unless the game still runs, with the end of its standard error when
# the caller keeps it in $game_err.
game_alive() {
    kill -0 "$game" 2>/dev/null || fail "the game has ended${game_err:+: $(tail -n 3 "$game_err")}"
}

# Waits until the command succeeds, checking four times a second that the
# game still runs. The limit in seconds only guards against a hang; make it
# generous. While it waits, $game_waiting_for says for what.
#   game_wait 120 "the first audience" game_is visit Audience
game_wait() {  # LIMIT WHAT COMMAND...
    local limit=$1 what=$2
    shift 2
    game_waiting_for=$what  # for the command's own messages
    local end=$((SECONDS + limit))
    while [ "$SECONDS" -lt "$end" ]; do
        game_alive
        "$@" && return 0
        sleep 0.25
    done
    fail "no $what within $limit s"
}

# Steps the game has run since its step counter stood at the value given.
game_steps_since() {  # FROM
    local now
    now=$(game_key step)
    [ -n "$now" ] && echo $((now - $1)) || echo -1
}
game_ran_steps() { [ "$(game_steps_since "$1")" -ge "$2" ]; }  # FROM COUNT

# Waits until the game has run this many more steps; prints nothing.
game_wait_steps() {  # COUNT [LIMIT]
    game_alive
    game_request "steps $1" "${2:-120}" >/dev/null || {
        game_alive
        fail "no $1 steps of the game within ${2:-120} s"
    }
}

# The game held between two steps while a test looks at a screenshot at
# length (ImageMagick is slow on a busy machine), and let go again: the
# time it stood is drained as while the window is inactive, so the game
# goes on where it was.
game_pause() { game_request pause >/dev/null || fail "the game did not pause"; }
game_resume() { game_request resume >/dev/null || fail "the game did not resume"; }

# A click at a logical point (window pixel 2x, 2y in the 960x640 window), the
# button held until the game has run four steps with it down and then four
# with it up: the press and the release each reach a step, however late the
# game runs. The game's window must have the focus.
game_click() {  # X Y [WINDOW]
    xdotool mousemove --window "${3:-$wid}" $(($1 * 2)) $(($2 * 2)) mousedown 1
    game_wait_steps 4
    xdotool mouseup 1
    game_wait_steps 4
}

# Escape must end the game with exit code 0; the limit only guards against
# a hang.
escape_ends_game() {
    local wid=$1
    xdotool windowfocus "$wid"
    xdotool key --window "$wid" Escape
    for _ in $(seq 600); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$game" 2>/dev/null && fail "Escape did not end the game within 60 s"
    wait "$game"
    local code=$?
    game=""
    # The next game gets a channel of its own, with no answer left over.
    open_state_channel
    [ "$code" -eq 0 ] || fail "exit code $code"
    echo "Escape ended the game with exit code 0"
}

# Waits until the title's logo shows in the window: its part of the screen
# bright and varied as the finished title's is (mean about 0.21, deviation
# about 0.29), not black as with a missing sheet nor the even grey of the
# first frames of the fade-in. Keeps the last look in the file given.
wait_for_title_logo() {
    local wid=$1 shot=$2 look="0 0"
    for _ in $(seq 600); do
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
