# Shared by the script tests that open the real game: an X display of
# their own (tests/xvfb_display.sh), the game's window found by its title,
# the game's own state read from its memory and waited on, clicks the game
# is sure to see, Escape to end the game, and a clean-up that ends what they
# started. Source it, call start_x11, and set `game` to the game's process id
# once it runs (and `other` to any other window's).
#
# A test waits on the game's own state (game_wait), never on the wall clock:
# on a loaded machine the game runs later, not differently. While gdb has
# the game stopped the frame clock loses the time (it catches up at most
# five steps); but gdb starting up before it attaches takes a while on a
# busy machine, and the game runs on meanwhile, so a test should not leave
# it racing (fast-forward held) while it looks.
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

# The running game's state, read with gdb from its memory (the builds carry
# debug information). Prints what gdb prints for each expression over the
# game's globals, one line each, or nothing for one it cannot read:
#   game_value FrameCounter Scene Campaign.VisitStage NewsBanner.state
# prints "123", "SceneId::Kingdom", "Visit::Audience", "0". One attach reads
# them all at the same moment.
game_value() {
    local args=() out=""
    for e in "$@"; do args+=(-ex "print $e"); done
    # An attach can fail now and then on a busy machine: it is tried again
    # until every expression has its line (an expression gdb cannot read
    # never has one, so a few tries only).
    for _ in 1 2 3 4 5; do
        # The game's own symbols are enough: the libraries' are not read.
        out=$(gdb -q -batch -nx -iex 'set auto-solib-add off' -p "$game" "${args[@]}" 2>/dev/null |
            sed -n 's/^\$[0-9]* = //p')
        [ "$(grep -c '' <<<"$out")" -eq $# ] && [ -n "$out" ] && break
        kill -0 "$game" 2>/dev/null || break
    done
    [ -n "$out" ] && echo "$out"
}

# Whether the game's state can be read here: gdb is there and may attach.
game_readable() { need gdb && [ -n "$(game_value FrameCounter)" ]; }

# Whether an expression of the game's state prints as the value given:
#   game_is Scene SceneId::Title
game_is() { [ "$(game_value "$1")" = "$2" ]; }

# Whether the title has come in with its buttons, so that a click counts.
game_title_ready() { game_is Scene SceneId::Title && game_is SceneStage 1; }

# Fails unless the game still runs, with the end of its standard error when
# the caller keeps it in $game_err.
game_alive() {
    kill -0 "$game" 2>/dev/null || fail "the game has ended${game_err:+: $(tail -n 3 "$game_err")}"
}

# Waits until the command succeeds, checking four times a second that the
# game still runs. The limit in seconds only guards against a hang; make it
# generous. While it waits, $game_waiting_for says for what.
#   game_wait 120 "the first audience" game_is Campaign.VisitStage Visit::Audience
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

# Steps the game has run since the frame counter stood at the value given
# (it wraps at 65536).
game_steps_since() {
    local now
    now=$(game_value FrameCounter)
    [ -n "$now" ] && echo $(((now - $1 + 65536) % 65536)) || echo -1
}
game_ran_steps() { [ "$(game_steps_since "$1")" -ge "$2" ]; }  # FROM COUNT

# Waits until the game has run this many more steps.
game_wait_steps() {  # COUNT [LIMIT]
    local from
    from=$(game_value FrameCounter)
    game_wait "${2:-120}" "$1 steps of the game" game_ran_steps "$from" "$1"
}

# The game stopped while a test looks at a screenshot at length (ImageMagick
# is slow on a busy machine), and let go again: the frame clock drops the
# time it stood, so the game goes on where it was. No gdb read in between.
game_pause() { kill -STOP "$game"; }
game_resume() { kill -CONT "$game"; }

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
