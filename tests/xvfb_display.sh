# Sourced by the script tests that need a real X display: installs what is
# missing, starts Xvfb on a free display of our own and exports DISPLAY.
# The caller's EXIT trap must call stop_xvfb.
need() { command -v "$1" >/dev/null 2>&1; }

start_xvfb() {
    if ! need Xvfb || ! need xdotool || ! need xmessage; then
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq xvfb xdotool x11-utils
    fi
    local display="" n
    for n in $(seq 71 120); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
    done
    [ -n "$display" ] || { echo "FAIL: no free X display"; exit 1; }
    # -noreset keeps the server up between clients.
    Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    echo "FAIL: Xvfb did not start on $display"
    exit 1
}

stop_xvfb() {
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
}
