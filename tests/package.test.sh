#!/usr/bin/env bash
# The Debian package as a player meets it: cpack makes it from this build;
# its files, control fields, menu entry and AppStream metadata are checked
# and lintian finds no errors or warnings; apt installs it into this
# machine, /usr/games/quorvath started from elsewhere under Xvfb shows the
# title with its pictures from /usr/share/games/quorvath and Escape ends it;
# apt purges it and none of its files remain.
#
# It installs into the machine it runs on, so it runs only as root (as CI
# does, on a throwaway machine), one at a time, and never over a quorvath
# already installed. Under the sanitizers it stands aside: the package is
# made from the ordinary build.
set -uo pipefail
build=${1:?usage: package.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"

skip() { echo "SKIP: $*"; exit 77; }
[ -z "${QUORVATH_SANITIZED:-}" ] || skip "the package is made from the ordinary build, not the sanitizers'"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
for tool in cpack dpkg-deb apt-get lintian appstreamcli desktop-file-validate identify objdump; do
    need "$tool" || fail "$tool is missing (./quorvath.sh test installs what the tests need)"
done

# Test runs in other build folders would install and purge the same package.
exec 9>/var/lock/quorvath-package-test.lock
flock -w 900 9 || fail "another package test holds /var/lock/quorvath-package-test.lock"
if dpkg-query -W -f='${db:Status-Status}' quorvath 2>/dev/null | grep -qv '^not-installed$'; then
    skip "a quorvath package is installed on this machine already; the test does not replace it"
fi
for path in /usr/games/quorvath /usr/share/games/quorvath; do
    [ ! -e "$path" ] || skip "$path is there already; the test does not overwrite it"
done

# Another apt or dpkg at work (an upgrade, another test's install) holds
# dpkg's lock for a while: apt waits for it instead of failing at once.
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"; }

work=$(mktemp -d)
installed=""
clean_up() {
    stop_x11
    [ -n "$installed" ] && apt_get purge -y -qq quorvath >/dev/null 2>&1
    rm -rf "$work"
}
trap clean_up EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 5 "$work/cpack.log")"
deb="$work/quorvath_${version}_${arch}.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb"): $(ls "$work")"
echo "made $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- the files, exactly, with their owners and modes
expected_files() {
    echo "-rwxr-xr-x usr/games/quorvath"
    for sheet in system button bg bg2 uuefont00 uuefont01 latin unit00 logo enemy effect staff; do
        echo "-rw-r--r-- usr/share/games/quorvath/texture/$sheet.bmp"
    done
    for sound in ok.wav hit1.wav hit2.wav hit3.wav hit4.wav hit5.wav hit6.wav hit7.wav main.mid shop.mid clr.mid; do
        echo "-rw-r--r-- usr/share/games/quorvath/sound/$sound"
    done
    for size in 16 32 48 64 128 256; do
        echo "-rw-r--r-- usr/share/icons/hicolor/${size}x${size}/apps/quorvath.png"
    done
    echo "-rw-r--r-- usr/share/applications/quorvath.desktop"
    echo "-rw-r--r-- usr/share/metainfo/org.quorvath.Quorvath.metainfo.xml"
    echo "-rw-r--r-- usr/share/man/man6/quorvath.6.gz"
    echo "-rw-r--r-- usr/share/doc/quorvath/copyright"
    echo "-rw-r--r-- usr/share/doc/quorvath/changelog.gz"
}
expected_files | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6 }' | sort >"$work/files"
diff "$work/expected" "$work/files" >"$work/files.diff" || fail "the package's files differ (< expected, > packed):
$(cat "$work/files.diff")"
owners=$(dpkg-deb -c "$deb" | awk '$2 != "root/root"' | head -n 3)
[ -z "$owners" ] || fail "files not owned by root: $owners"
echo "files: $(wc -l <"$work/files"), as expected, all root's"

# --- the control fields; Depends names the package of every library the
# game links, and the soundfont and the font it opens by name
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quorvath ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
depends=$(field Depends)
echo "Depends: $depends"
dpkg-deb -x "$deb" "$work/root"
libraries=$(objdump -p "$work/root/usr/games/quorvath" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$libraries" ] || fail "the game links no libraries?"
# With /lib merged into /usr/lib, dpkg knows each file by one of its two names.
owner_of() {
    local path
    for path in "$1" "$(readlink -f "$1")" "${1/#\/lib\//\/usr\/lib\/}" "${1/#\/usr\/lib\//\/lib\/}"; do
        dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d: -f1 && return 0
    done
}
for library in $libraries; do
    path=$(ldconfig -p | awk -v l="$library" '$1 == l { print $NF; exit }')
    owner=$([ -n "$path" ] && owner_of "$path")
    [ -n "$owner" ] || fail "no package holds $library"
    [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
        fail "Depends lacks $owner, which holds $library"
done
for package in fonts-ipafont-gothic timgm6mb-soundfont; do
    [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package"
done

# --- the menu entry, the icons, the metadata
entry="$work/root/usr/share/applications/quorvath.desktop"
desktop-file-validate "$entry" || fail "the menu entry is not valid"
grep -qx "Exec=/usr/games/quorvath" "$entry" || fail "the menu entry does not start /usr/games/quorvath"
for size in 16 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/quorvath.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
metainfo="$work/root/usr/share/metainfo/org.quorvath.Quorvath.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
    fail "the AppStream metadata is not valid: $(cat "$work/appstream.log")"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata's release is not $version"
grep -q '<content_rating type="oars-1.1">' "$metainfo" || fail "the metadata has no content rating"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metadata has no screenshot"
echo "menu entry, icons at six sizes and AppStream metadata are valid"

# --- lintian: errors and warnings fail; its notes (I:) are shown
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1
lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log"
[ "$lintian_status" -eq 0 ] || fail "lintian found errors or warnings"
echo "lintian: no errors, no warnings"

# --- installed by apt, played, purged
installed=yes
apt_get install -y -q "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install failed: $(tail -n 5 "$work/apt.log")"
[ "$(dpkg-query -W -f='${db:Status-Status}' quorvath)" = installed ] || fail "apt did not install quorvath"
echo "apt installed quorvath $version"

start_x11
trap clean_up EXIT  # start_x11 set its own
(cd / && SDL_AUDIODRIVER=dummy exec /usr/games/quorvath) &
game=$!
wid=$(find_game_window) || exit 1
xdotool windowfocus "$wid"
wait_for_title_logo "$wid" "$build/package_title.png"
# Its data are read from /usr/share/games/quorvath by their full path; the
# working folder stays the one it was started in.
[ "$(readlink "/proc/$game/cwd")" = / ] ||
    fail "the game runs in $(readlink "/proc/$game/cwd"), not in / where it was started"
escape_ends_game "$wid"

apt_get purge -y -q quorvath >"$work/apt.log" 2>&1 ||
    fail "apt-get purge failed: $(tail -n 5 "$work/apt.log")"
installed=""
dpkg-query -W -f='${db:Status-Status}' quorvath 2>/dev/null | grep -qv '^not-installed$' &&
    fail "quorvath is still known to dpkg after the purge"
left=$(cut -d' ' -f2 "$work/files" | while read -r file; do [ -e "/$file" ] && echo "/$file"; done)
for folder in /usr/share/games/quorvath /usr/share/doc/quorvath; do
    [ -e "$folder" ] && left="$left $folder"
done
[ -z "$left" ] || fail "left behind after the purge: $left"
echo "purged: none of the package's files remain"
