#!/usr/bin/env bash
# Installs what is missing, builds, and then plays or tests the game.
#   ./quorvath.sh play    build and start the game
#   ./quorvath.sh test    build and run every test, then again with the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfluidsynth-dev
          timgm6mb-soundfont fonts-ipafont-gothic unifont libstb-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-utils imagemagick sox fluidsynth gdb)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

build() {  # DIR [CMAKE OPTION...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

case "${1:-play}" in
    play)
        install_missing
        build build
        exec ./build/quorvath
        ;;
    test)
        install_missing
        build build
        status=0
        (cd build && ctest --output-on-failure -j "$(nproc)") || status=1
        # Everything again, the soak too, built with AddressSanitizer and
        # UndefinedBehaviorSanitizer. The real-window tests measure the step
        # rate and the CPU, which the sanitizers change, and the window
        # system's own libraries leave leaks behind: those run above only.
        build build-sanitize -DQUORVATH_SANITIZE=ON
        (cd build-sanitize &&
            ctest --output-on-failure -j "$(nproc)" -E '^script\.(window|play_window|install)$') || status=1
        exit $status
        ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac
