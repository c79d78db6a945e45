#!/usr/bin/env bash
# tools/windows/deps.sh DIR: builds SDL2, freetype and SDL2_ttf for 64-bit
# Windows with Debian's mingw-w64, from Debian's own source packages, into
# DIR/prefix, as static libraries. Done once: a later call finds
# DIR/prefix/.built made by the same compiler, the same source versions and
# the same version of this script and returns at once.
#
# The versions are those of the system's own -dev packages (the desktop
# build's), fetched exactly, so the Windows game is built from the same
# sources as the Linux one (tools/debian_sources.sh fetches them).
set -euo pipefail

dir=$(realpath -m "$1")
prefix=$dir/prefix
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw64.cmake
. "$here/../debian_sources.sh"
jobs=${QUORVATH_JOBS:-$(nproc)}

# Debian source package, the -dev package whose version it is built at,
# then the CMake options of its build, in the order they are built (SDL2_ttf
# needs the other two).
LIBRARIES=(
    "libsdl2|libsdl2-dev|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF"
    "freetype|libfreetype-dev|-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
    "libsdl2-ttf|libsdl2-ttf-dev|-DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR=$prefix/lib/cmake/SDL2 -DCMAKE_PREFIX_PATH=$prefix -DCMAKE_FIND_ROOT_PATH=$prefix"
)

# package=version for each library, from the installed -dev package.
versions=()
for entry in "${LIBRARIES[@]}"; do
    IFS='|' read -r package dev _ <<<"$entry"
    version=$(dpkg-query -W -f='${source:Version}' "$dev" 2>/dev/null) ||
        { echo "$dev is not installed: its version names the sources to build" >&2; exit 1; }
    versions+=("$package=$version")
done

wanted="$(x86_64-w64-mingw32-g++-posix --version | sed -n 1p) / ${versions[*]} / $(cat "$0" "$toolchain" "$here/../debian_sources.sh" | sha256sum | cut -c 1-16)"
if [ -f "$prefix/.built" ] && [ "$(head -n 1 "$prefix/.built")" = "$wanted" ]; then
    exit 0
fi

debian_private_apt "$dir"
debian_fetch_sources "$dir/src" "${versions[@]}"
debian_build_libraries "$dir" "$prefix" Windows "$jobs" cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain"
debian_mark_built "$dir" "$prefix" "$wanted"
