#!/usr/bin/env bash
# Installs what is missing, builds, and then plays or tests the game.
#   ./quorvath.sh play    build and start the game
#   ./quorvath.sh test    build, run each fuzzer for 30 s, run every test, then every test again
#                         built with the sanitizers
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfluidsynth-dev libglib2.0-dev
          timgm6mb-soundfont fonts-ipafont-gothic unifont libstb-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-utils imagemagick sox fluidsynth gdb
          clang libclang-rt-14-dev desktop-file-utils time)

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
        # The fuzzers run first (QUORVATH_FUZZ_SECONDS each, 30 by default, 0
        # for none), so that the tests' summaries close the output.
        fuzz_status=0
        if [ "${QUORVATH_FUZZ_SECONDS:-30}" -gt 0 ]; then
            tools/fuzz/run.sh "${QUORVATH_FUZZ_SECONDS:-30}" || fuzz_status=$?
        fi
        status=0
        (cd build && ctest --output-on-failure -j "$(nproc)") || status=1
        # Everything again, the soak and the real window too, built with
        # AddressSanitizer and UndefinedBehaviorSanitizer.
        build build-sanitize -DQUORVATH_SANITIZE=ON
        (cd build-sanitize && ctest --output-on-failure -j "$(nproc)") || status=1
        if [ "$fuzz_status" -ne 0 ]; then
            echo "a fuzzer found a fault or could not be built (see build-fuzz/)" >&2
            exit 1
        fi
        exit $status
        ;;
    *)
        echo "usage: $0 play|test" >&2
        exit 2
        ;;
esac
