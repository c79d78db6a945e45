#!/usr/bin/env bash
# tools/web/deps.sh DIR: builds SDL2, freetype and SDL2_ttf for the browser
# with Debian's emscripten, from Debian's own source packages, into
# DIR/prefix. Done once: a later call finds DIR/prefix/.built made by the
# same emscripten and the same version of this script and returns at once.
#
# The sources come through apt-get source with a private copy of apt's
# state under DIR/apt, whose list names the system's own archives as
# deb-src: the system's apt configuration is left as it is. apt checks every
# file against the archive's signed index.
set -euo pipefail

dir=$(realpath -m "$1")
prefix=$dir/prefix

# Debian source package, then the CMake options of its build, in the order
# they are built (SDL2_ttf needs the other two).
LIBRARIES=(
    "libsdl2|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF"
    "freetype|-DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON"
    "libsdl2-ttf|-DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2_DIR=$prefix/lib/cmake/SDL2 -DCMAKE_PREFIX_PATH=$prefix -DCMAKE_FIND_ROOT_PATH=$prefix"
)

wanted="$(emcc --version | sed -n 1p) / $(sha256sum "$0" | cut -c 1-16)"
if [ -f "$prefix/.built" ] && [ "$(head -n 1 "$prefix/.built")" = "$wanted" ]; then
    exit 0
fi

# The system's archives (one-line and deb822 lists) as source archives.
private_apt() {
    local apt=$dir/apt
    rm -rf "$apt"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    : >"$apt/sources.list"
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$file" >>"$apt/sources.list"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] && sed 's/^Types:.*$/Types: deb-src/' "$file" >"$apt/parts/$(basename "$file")"
    done
    APT_OPTIONS=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                 -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    apt-get "${APT_OPTIONS[@]}" -qq update
}

# DIR/src/PACKAGE: the unpacked source with Debian's patches applied.
fetch_sources() {
    rm -rf "$dir/src"
    mkdir -p "$dir/src"
    local entry package
    for entry in "${LIBRARIES[@]}"; do
        package=${entry%%|*}
        (cd "$dir/src" && apt-get "${APT_OPTIONS[@]}" -qq source --download-only "$package")
        # Without Debian's keyring the .dsc's own signature goes unchecked
        # (apt has checked every file against the signed index): that
        # warning is not shown.
        dpkg-source -x "$(ls "$dir/src/${package}"_*.dsc)" "$dir/src/$package" >"$dir/src/$package.log" 2>&1 ||
            { cat "$dir/src/$package.log" >&2; exit 1; }
    done
}

build_libraries() {
    rm -rf "$dir/build" "$prefix"
    mkdir -p "$dir/build"
    local entry package options
    for entry in "${LIBRARIES[@]}"; do
        package=${entry%%|*}
        read -r -a options <<<"${entry#*|}"
        echo "Building $package for the browser"
        emcmake cmake -S "$dir/src/$package" -B "$dir/build/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$dir/build/$package.log" 2>&1 ||
            { tail -n 30 "$dir/build/$package.log" >&2; exit 1; }
        cmake --build "$dir/build/$package" >>"$dir/build/$package.log" 2>&1 &&
            cmake --install "$dir/build/$package" >>"$dir/build/$package.log" 2>&1 ||
            { tail -n 30 "$dir/build/$package.log" >&2; exit 1; }
    done
}

private_apt
fetch_sources
build_libraries
{
    echo "$wanted"
    for entry in "${LIBRARIES[@]}"; do
        package=${entry%%|*}
        ls "$dir/src/${package}"_*.dsc | sed 's#.*/##; s#\.dsc$##'
    done
} >"$prefix/.built"
