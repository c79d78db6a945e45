# Sourced by the scripts that build libraries from Debian's own source
# packages (tools/web/deps.sh, tools/windows/deps.sh). The sources come
# through apt-get source with a private copy of apt's state under DIR/apt,
# whose list names the system's own archives as deb-src: the system's apt
# configuration is left as it is. apt checks every file against the
# archive's signed index.

# debian_private_apt DIR: the system's archives (one-line and deb822 lists)
# as source archives; sets APT_OPTIONS for apt-get.
debian_private_apt() {
    local apt=$1/apt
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

# debian_fetch_sources SRC PACKAGE[=VERSION]...: SRC/PACKAGE, each package's
# unpacked source with Debian's patches applied.
debian_fetch_sources() {
    local src=$1 wanted package
    shift
    rm -rf "$src"
    mkdir -p "$src"
    for wanted in "$@"; do
        package=${wanted%%=*}
        (cd "$src" && apt-get "${APT_OPTIONS[@]}" -qq source --download-only "$wanted")
        # Without Debian's keyring the .dsc's own signature goes unchecked
        # (apt has checked every file against the signed index): that
        # warning is not shown.
        dpkg-source -x "$(ls "$src/${package}"_*.dsc)" "$src/$package" >"$src/$package.log" 2>&1 ||
            { cat "$src/$package.log" >&2; exit 1; }
    done
}

# debian_build_libraries DIR PREFIX FOR JOBS CONFIGURE...: builds each
# "PACKAGE|...|OPTIONS" of the caller's LIBRARIES (its CMake options the last
# field) from DIR/src/PACKAGE and installs it into PREFIX, configured by the
# command CONFIGURE... (cmake, with whatever wraps it or it needs first),
# JOBS at a time (empty: as many as the build tool likes). FOR says in what
# it prints whom the libraries are for.
debian_build_libraries() {
    local dir=$1 prefix=$2 target=$3 jobs=$4
    shift 4
    rm -rf "$dir/build" "$prefix"
    mkdir -p "$dir/build"
    local entry package options log
    for entry in "${LIBRARIES[@]}"; do
        package=${entry%%|*}
        read -r -a options <<<"${entry##*|}"
        log=$dir/build/$package.log
        echo "Building $package for $target"
        "$@" -S "$dir/src/$package" -B "$dir/build/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
        cmake --build "$dir/build/$package" ${jobs:+-j "$jobs"} >>"$log" 2>&1 &&
            cmake --install "$dir/build/$package" >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
    done
}

# debian_mark_built DIR PREFIX WANTED: PREFIX/.built says what was built
# (WANTED, then the source package of each of LIBRARIES), so that a later
# call that wants the same returns at once.
debian_mark_built() {
    local dir=$1 prefix=$2 wanted=$3 entry
    {
        echo "$wanted"
        for entry in "${LIBRARIES[@]}"; do
            ls "$dir/src/${entry%%|*}"_*.dsc | sed 's#.*/##; s#\.dsc$##'
        done
    } >"$prefix/.built"
}
