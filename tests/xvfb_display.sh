# Sourced by the script tests that need a real X display: installs what is
# missing, starts Xvfb on a free display of its choosing and exports DISPLAY.
# `start_xvfb [WIDTHxHEIGHTxDEPTH]` (1280x800x24 unless told).
# The caller's EXIT trap must call stop_xvfb.
need() { command -v "$1" >/dev/null 2>&1; }

# A test that cannot run here (no X server, a tool missing) says why in one
# line and exits with 77, which CTest counts as skipped.
skip() { echo "SKIP: $*"; exit 77; }

start_xvfb() {
    if ! need Xvfb || ! need xdotool || ! need xmessage; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq xvfb xdotool x11-utils
    fi
    need Xvfb && need xdotool && need xmessage || skip "Xvfb, xdotool and xmessage are needed for a real window"
    # Xvfb picks a free display itself and writes its number, so script
    # tests running side by side never race for one.
    local number_file
    number_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 "${1:-1280x800x24}" -noreset >"$number_file" 2>/dev/null &
    xvfb_pid=$!
    local number=""
    # The limits only guard against a hang: a loaded machine is slow, not wrong.
    for _ in $(seq 600); do
        number=$(head -n 1 "$number_file")
        [ -n "$number" ] && break
        sleep 0.1
    done
    rm -f "$number_file"
    # Xvfb is there but would not start: a fault of this machine that the
    # test must not pass over as skipped.
    [ -n "$number" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$number"
    for _ in $(seq 600); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "FAIL: Xvfb did not answer on $DISPLAY"
    exit 1
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}
