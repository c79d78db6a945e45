#!/usr/bin/env bash
# Installs what is missing, builds, and then plays or tests the game.
#   ./quorvath.sh play    build and start the game
#   ./quorvath.sh test    build, run each fuzzer for 30 s, run every test, then every test again
#                         built with the sanitizers, then the browser build in headless Chromium
#   ./quorvath.sh web     build the game for a browser into build-web/ (serve it and open index.html)
set -euo pipefail
cd "$(dirname "$0")"

# What the commands install from Debian, as data.
PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfluidsynth-dev
          timgm6mb-soundfont fonts-ipafont-gothic unifont libstb-dev libgtest-dev libgmock-dev
          libbenchmark-dev xvfb xdotool x11-utils imagemagick sox fluidsynth gdb
          clang libclang-rt-14-dev desktop-file-utils time)
# The browser build, beside the desktop build whose data it packs: Debian's
# emscripten, and what fetches and builds SDL2, freetype and SDL2_ttf from
# Debian's sources (tools/web/deps.sh).
WEB_PACKAGES=(emscripten ninja-build dpkg-dev)
# The browser test: Debian's chromium, driven from node (tests/web/).
WEB_TEST_PACKAGES=(chromium)

install_missing() {  # PACKAGE...
    local missing=()
    for p in "$@"; do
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

# The browser build in build-web/: the desktop build makes the pictures,
# sounds and the tunes' renderings, build-web-deps/ keeps the libraries.
build_web() {
    build build
    cmake --build build -j "$(nproc)" --target web_music
    tools/web/deps.sh build-web-deps
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVATH_WEB_PREFIX="$PWD/build-web-deps/prefix" -DQUORVATH_NATIVE_BUILD="$PWD/build" >/dev/null
    cmake --build build-web -j "$(nproc)"
}

play_command() {
    install_missing "${PACKAGES[@]}"
    build build
    exec ./build/quorvath
}

test_command() {
    install_missing "${PACKAGES[@]}"
    build build
    # The fuzzers run first (QUORVATH_FUZZ_SECONDS each, 30 by default, 0
    # for none), so that the tests' summaries close the output.
    local fuzz_status=0 status=0
    if [ "${QUORVATH_FUZZ_SECONDS:-30}" -gt 0 ]; then
        tools/fuzz/run.sh "${QUORVATH_FUZZ_SECONDS:-30}" || fuzz_status=$?
    fi
    (cd build && ctest --output-on-failure -j "$(nproc)") || status=1
    # Everything again, the soak and the real window too, built with
    # AddressSanitizer and UndefinedBehaviorSanitizer.
    build build-sanitize -DQUORVATH_SANITIZE=ON
    (cd build-sanitize && ctest --output-on-failure -j "$(nproc)") || status=1
    # The browser build in headless Chromium (QUORVATH_WEB_TEST=0 leaves it out).
    if [ "${QUORVATH_WEB_TEST:-1}" != 0 ]; then
        install_missing "${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
        # npm comes with some systems' nodejs, with Debian's as a package of its own.
        command -v npm >/dev/null || install_missing npm
        build_web
        (cd build-web && ctest --output-on-failure) || status=1
    fi
    if [ "$fuzz_status" -ne 0 ]; then
        echo "a fuzzer found a fault or could not be built (see build-fuzz/)" >&2
        exit 1
    fi
    exit $status
}

web_command() {
    install_missing "${PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    build_web
    echo
    echo "The game for a browser is in build-web/. To play it here:"
    echo "    python3 -m http.server --directory build-web --bind 127.0.0.1 8000"
    echo "and open http://127.0.0.1:8000/ in the browser."
}

case "${1:-play}" in
    play) play_command ;;
    test) test_command ;;
    web) web_command ;;
    *)
        echo "usage: $0 play|test|web" >&2
        exit 2
        ;;
esac
