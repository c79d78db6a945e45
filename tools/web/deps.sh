#!/usr/bin/env bash
# tools/web/deps.sh DIR: builds SDL2, freetype and SDL2_ttf for the browser
# with Debian's emscripten, from Debian's own source packages, into
# DIR/prefix. Done once: a later call finds DIR/prefix/.built made by the
# same emscripten and the same version of this script and returns at once.
#
# The sources are Debian's, as tools/debian_sources.sh fetches them.
set -euo pipefail
. "$(dirname "$0")/../debian_sources.sh"

dir=$(realpath -m "$1")
prefix=$dir/prefix

# Debian source package, then the CMake options of its build, in the order
# they are built (SDL2_ttf needs the other two).
LIBRARIES=(
    "libsdl2|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF"
    "freetype|-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
    "libsdl2-ttf|-DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR=$prefix/lib/cmake/SDL2 -DCMAKE_PREFIX_PATH=$prefix -DCMAKE_FIND_ROOT_PATH=$prefix"
)

wanted="$(emcc --version | sed -n 1p) / $(cat "$0" "$(dirname "$0")/../debian_sources.sh" | sha256sum | cut -c 1-16)"
if [ -f "$prefix/.built" ] && [ "$(head -n 1 "$prefix/.built")" = "$wanted" ]; then
    exit 0
fi

packages=()
for entry in "${LIBRARIES[@]}"; do packages+=("${entry%%|*}"); done
debian_private_apt "$dir"
debian_fetch_sources "$dir/src" "${packages[@]}"
debian_build_libraries "$dir" "$prefix" "the browser" "" emcmake cmake
debian_mark_built "$dir" "$prefix" "$wanted"
