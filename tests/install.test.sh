#!/usr/bin/env bash
# Installing into a prefix of its own: the game and its data in one folder,
# a launcher in bin/, a menu entry, its icons, the manual page and the
# AppStream metadata under share/. The launcher, started from elsewhere
# under Xvfb, must open the game with its pictures (the title's logo shows)
# from the installed folder; Escape ends it.
set -uo pipefail
build=${1:?usage: install.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
prefix=$(mktemp -d)
trap 'stop_x11; rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || fail "cmake --install failed: $(tail -n 3 "$prefix.log")"
rm -f "$prefix.log"

launcher="$prefix/bin/quorvath"
entry="$prefix/share/applications/quorvath.desktop"
[ -x "$launcher" ] || fail "no launcher $launcher"
[ -x "$prefix/lib/quorvath/quorvath" ] || fail "no game in lib/quorvath"
for sheet in system button bg bg2 uuefont00 uuefont01 latin unit00 logo enemy effect staff; do
    [ -f "$prefix/lib/quorvath/texture/$sheet.bmp" ] || fail "texture/$sheet.bmp was not installed"
done
[ -f "$entry" ] || fail "no menu entry"
grep -qx "Exec=$launcher" "$entry" || fail "the menu entry does not start $launcher: $(grep '^Exec' "$entry")"
grep -qx "Icon=quorvath" "$entry" || fail "the menu entry names no icon"
if need desktop-file-validate; then
    desktop-file-validate "$entry" || fail "the menu entry is not valid"
fi
for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quorvath.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "no ${size}x${size} icon"
done
[ -f "$prefix/share/man/man6/quorvath.6.gz" ] || fail "no manual page"
[ -f "$prefix/share/metainfo/org.quorvath.Quorvath.metainfo.xml" ] || fail "no AppStream metadata"
echo "installed: launcher, game and data, menu entry, icons, manual page, metadata"

start_x11
trap 'stop_x11; rm -rf "$prefix"' EXIT
(cd / && SDL_AUDIODRIVER=dummy exec "$launcher") &
game=$!
wid=$(find_game_window) || exit 1
xdotool windowfocus "$wid"
wait_for_title_logo "$wid" "$build/installed_title.png"
# Its data are read from the installed folder by their full path; the
# working folder stays the one it was started in.
[ "$(readlink "/proc/$game/cwd")" = / ] ||
    fail "the game runs in $(readlink "/proc/$game/cwd"), not in / where it was started"
escape_ends_game "$wid"
