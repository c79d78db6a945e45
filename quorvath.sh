#!/usr/bin/env bash
# Installs what is missing, builds, and then plays, tests or packages the game.
#   ./quorvath.sh play      only what building and playing needs: build the game and its data, start it
#   ./quorvath.sh check     the quick loop: the format of the changed C++ lines, then the unit tests
#                           and the headless script tests, built in build-check/ (ctest -L 'unit|headless')
#   ./quorvath.sh test      everything: build it all, run each fuzzer for 30 s, run every test, then
#                           every test again built with the sanitizers, then the browser build's test
#   ./quorvath.sh package   build the Debian package build/quorvath_<version>_<arch>.deb
#   ./quorvath.sh web       build the game for a browser into build-web/ (serve it, open index.html)
#   ./quorvath.sh windows   build the game for 64-bit Windows into build-windows/, with its zip
#                           and its installer
#
# The test command ends with the browser build played in headless Chromium
# and the Windows build played under Wine; QUORVATH_WEB_TEST=0 and
# QUORVATH_WINDOWS_TEST=0 leave them out.
set -euo pipefail
cd "$(dirname "$0")"

# What the commands need, as Debian packages.
# Building and playing: the compiler and CMake, SDL2, SDL2_ttf and FluidSynth
# (with GLib, whose warnings the game turns off, and X11, whose keyboard it
# asks), the soundfont and the font the game opens, GNU Unifont for the
# glyph sheets.
PLAY_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libfluidsynth-dev
               libglib2.0-dev libx11-dev timgm6mb-soundfont fonts-ipafont-gothic unifont)
# Making and checking the Debian package: stb for the icons, dpkg-shlibdeps
# and file for CPack, lintian, appstreamcli and desktop-file-validate.
PACKAGE_PACKAGES=(libstb-dev dpkg-dev file lintian appstream desktop-file-utils)
# The tests, the benchmarks, the fuzzers and the measuring scripts;
# clang-format for the format of changed lines, gettext for msgfmt --check
# of the message catalogue.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick sox
               fluidsynth openbox clang libclang-rt-14-dev time clang-format gettext)
# The quick check: GoogleTest (and Google Benchmark, which configuring the
# tests asks for), stb for the runner's screenshots, ImageMagick for the
# README examples' test, clang-format for the format of changed lines,
# gettext for msgfmt --check of the message catalogue.
CHECK_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libstb-dev imagemagick clang-format gettext)
# The browser build, beside a desktop build that makes the data it packs:
# Debian's emscripten, Ninja and dpkg-source to build SDL2, freetype and
# SDL2_ttf from Debian's sources (tools/web/deps.sh), stb for the icon and
# the Ogg Vorbis decoder, sox to encode the tunes, fontTools to cut the
# system font to what the page needs of it.
WEB_PACKAGES=(emscripten ninja-build dpkg-dev libstb-dev sox fonttools)
# Its test: Debian's chromium, driven from node with playwright-core from npm.
WEB_TEST_PACKAGES=(chromium)
# The Windows build, beside a desktop build that makes its data: Debian's
# mingw-w64 (posix threads, for std::thread), Ninja and dpkg-source to build
# SDL2, freetype and SDL2_ttf from Debian's sources (tools/windows/deps.sh),
# stb, sox and fontTools (to cut the font) as for the browser, NSIS and zip
# for the downloads.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix ninja-build dpkg-dev libstb-dev sox fonttools nsis zip)
# Its test: the game, its zip and its installer under Wine in Xvfb.
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb openbox xdotool x11-utils imagemagick sox unzip)

install_missing() {  # PACKAGE...
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    # Waiting, as long as another apt or dpkg holds its lock, rather than failing.
    $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
}

configure() {  # DIR [CMAKE OPTION...]
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# A new build folder gets only the game and the tools that make its data;
# one that the test command made keeps its tests.
configure_player_build() {
    if [ -f build/CMakeCache.txt ]; then
        configure build
    else
        configure build -DQUORVATH_TESTS=OFF
    fi
}

# The browser build in build-web/: the desktop build in build/ makes the
# pictures, sounds, icons and the tunes' renderings, build-web-deps/ keeps
# the libraries built for the browser. Options go to its CMake.
build_web() {  # [CMAKE OPTION...]
    configure_player_build
    cmake --build build -j "$(nproc)" --target textures sounds menu_icons web_icons web_music cut_font messages_table
    tools/web/deps.sh build-web-deps
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DQUORVATH_WEB_PREFIX="$PWD/build-web-deps/prefix" -DQUORVATH_NATIVE_BUILD="$PWD/build" "$@" >/dev/null
    cmake --build build-web -j "$(nproc)"
}

# The Windows build in build-windows/: the desktop build in build/ makes the
# pictures, sounds, the icon and the tunes' renderings, build-windows-deps/
# keeps the libraries built for Windows. Options go to its CMake.
build_windows() {  # [CMAKE OPTION...]
    configure_player_build
    cmake --build build -j "$(nproc)" --target textures sounds windows_icon web_music cut_font messages_table
    tools/windows/deps.sh build-windows-deps
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/tools/windows/mingw64.cmake" \
        -DQUORVATH_WINDOWS_PREFIX="$PWD/build-windows-deps/prefix" -DQUORVATH_NATIVE_BUILD="$PWD/build" "$@" >/dev/null
    cmake --build build-windows -j "$(nproc)" --target all windows_package
}

cmd_play() {
    install_missing "${PLAY_PACKAGES[@]}"
    configure_player_build
    cmake --build build -j "$(nproc)" --target quorvath
    exec ./build/quorvath
}

cmd_package() {
    install_missing "${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    configure_player_build
    cmake --build build -j "$(nproc)"
    (cd build && cpack -G DEB)
}

# In build-check/, a folder of its own: the same build as the test
# command's but without debug information, which takes a third of the
# compiler's time (build/ keeps it, for a debugger), and the suites' own
# sources optimised less, which takes a fifth of theirs.
cmd_check() {
    install_missing "${PLAY_PACKAGES[@]}" "${CHECK_PACKAGES[@]}"
    local status=0
    tools/check_format.sh || status=1
    configure build-check -DQUORVATH_TESTS=ON -DQUORVATH_WERROR=ON -DQUORVATH_TEST_CXX_FLAGS=-O1 \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
    cmake --build build-check -j "$(nproc)"
    (cd build-check && ctest --output-on-failure -j "$(nproc)" -L '^(unit|headless)$') || status=1
    exit $status
}

# A cross build's part of the test command: once its libraries, built in
# the background by PID into DEPS/, are there, BUILD makes it with warnings
# as errors and its tests run in FOLDER.
test_cross_build() {  # WHAT PID DEPS BUILD FOLDER
    local what=$1 pid=$2 deps=$3 build=$4 folder=$5
    if wait "$pid" && "$build" -DQUORVATH_WERROR=ON; then
        (cd "$folder" && ctest --output-on-failure)
    else
        tail -n 30 "$deps/build.log" >&2
        echo "the $what build could not be made" >&2
        return 1
    fi
}

cmd_test() {
    # The browser build's test and the Windows build's (QUORVATH_WEB_TEST=0
    # and QUORVATH_WINDOWS_TEST=0 leave them out) install with everything else.
    local web=1 windows=1 packages=("${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}")
    [ "${QUORVATH_WEB_TEST:-1}" = 0 ] && web=0
    [ "${QUORVATH_WINDOWS_TEST:-1}" = 0 ] && windows=0
    [ $web = 1 ] && packages+=("${WEB_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}")
    [ $windows = 1 ] && packages+=("${WINDOWS_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}")
    install_missing "${packages[@]}"
    # npm comes with some systems' nodejs, on others as Debian's npm.
    [ $web = 1 ] && ! command -v npm >/dev/null && install_missing npm
    local format_status=0
    tools/check_format.sh || format_status=1
    configure build -DQUORVATH_TESTS=ON -DQUORVATH_WERROR=ON
    cmake --build build -j "$(nproc)"
    # The browser's libraries take minutes to build, mostly on one core:
    # they are built meanwhile, beside the fuzzers, which use one core each.
    local web_libraries=""
    if [ $web = 1 ]; then
        mkdir -p build-web-deps
        tools/web/deps.sh build-web-deps >build-web-deps/build.log 2>&1 &
        web_libraries=$!
    fi
    # So are Windows', in under a minute.
    local windows_libraries=""
    if [ $windows = 1 ]; then
        mkdir -p build-windows-deps
        tools/windows/deps.sh build-windows-deps >build-windows-deps/build.log 2>&1 &
        windows_libraries=$!
    fi
    # The fuzzers run first (QUORVATH_FUZZ_SECONDS each, 30 by default, 0
    # for none), so that the tests' summaries close the output.
    local fuzz_status=0
    if [ "${QUORVATH_FUZZ_SECONDS:-30}" -gt 0 ]; then
        tools/fuzz/run.sh "${QUORVATH_FUZZ_SECONDS:-30}" || fuzz_status=$?
    fi
    local status=0
    (cd build && ctest --output-on-failure -j "$(nproc)") || status=1
    # Everything again, the soak and the real window too, built with
    # AddressSanitizer and UndefinedBehaviorSanitizer.
    configure build-sanitize -DQUORVATH_TESTS=ON -DQUORVATH_SANITIZE=ON -DQUORVATH_WERROR=ON
    cmake --build build-sanitize -j "$(nproc)"
    (cd build-sanitize && ctest --output-on-failure -j "$(nproc)") || status=1
    # Last, the browser build played in headless Chromium, then the Windows
    # build, its zip and its installer played under Wine.
    if [ $web = 1 ]; then
        test_cross_build browser "$web_libraries" build-web-deps build_web build-web || status=1
    fi
    if [ $windows = 1 ]; then
        test_cross_build Windows "$windows_libraries" build-windows-deps build_windows build-windows || status=1
    fi
    [ "$format_status" -eq 0 ] || status=1
    if [ "$fuzz_status" -ne 0 ]; then
        echo "a fuzzer found a fault or could not be built (see build-fuzz/)" >&2
        exit 1
    fi
    exit $status
}

cmd_web() {
    install_missing "${PLAY_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    build_web
    echo
    echo "The game for a browser is in build-web/. To play it on this machine:"
    echo "    python3 -m http.server --directory build-web --bind 127.0.0.1 8000"
    echo "and open http://127.0.0.1:8000/ in a browser."
}

cmd_windows() {
    install_missing "${PLAY_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
    build_windows
    echo
    echo "The game for Windows is in build-windows/:"
    ls build-windows/Quorvath-*-win64.zip build-windows/Quorvath-*-setup.exe
}

case "${1:-play}" in
    play) cmd_play ;;
    check) cmd_check ;;
    test) cmd_test ;;
    package) cmd_package ;;
    web) cmd_web ;;
    windows) cmd_windows ;;
    *)
        echo "usage: $0 play|check|test|package|web|windows" >&2
        exit 2
        ;;
esac
