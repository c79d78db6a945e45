#!/usr/bin/env bash
# The Windows build under Wine, in Xvfb with openbox, in a Wine prefix of
# its own: the zip unpacked into a folder whose name has a space and letters
# outside ASCII, the game started from another folder; the title as the
# headless runner draws it; held clicks start a game, click the news away,
# call the merchant and open the equip bar, each scene seen in the window's
# pixels; the
# merchant's tune heard in the captured sound; Escape ends the game with
# exit code 0; with a picture taken away, one message box, and the picture
# named with its folder as it is. Then the installer, silently; the game started from Program
# Files; the silent uninstaller; nothing of the game left in Program Files,
# the Start menu or the list of installed programs. Screenshots go to
# BUILD_WINDOWS/shots/.
#
# Waits are on the game's own output (its pixels, its sound), never on the
# wall clock; the limits only guard against a hang.
set -uo pipefail
win=${1:?usage: windows.test.sh BUILD_WINDOWS}
win=$(cd "$win" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../xvfb_display.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

native=$(sed -n 's/^QUORVATH_NATIVE_BUILD:[A-Z]*=//p' "$win/CMakeCache.txt")
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$win/CMakeCache.txt")
zip=$win/Quorvath-$version-win64.zip
setup=$win/Quorvath-$version-setup.exe
[ -x "$native/quorvath-sim" ] || fail "no headless runner in the desktop build '$native'"
[ -f "$zip" ] && [ -f "$setup" ] || fail "no $zip or $setup: build target windows_package"
for tool in wine wineserver openbox xdotool import convert sox unzip; do
    command -v "$tool" >/dev/null || fail "$tool is needed"
done

work=$win/wine-test
shots=$win/shots
rm -rf "$work" "$shots"
mkdir -p "$work/home" "$work/elsewhere" "$shots"
# A prefix of its own, no Mono or Gecko to offer, no menu entries made on
# the desktop outside it.
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all HOME=$work/home
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine answers the user's language from the machine's locale, and on a
# Windows that is not Japanese the game speaks English: it is asked for
# Japanese, its own language and the runner's, whatever the machine's.
export QUORVATH_LANG=ja
game="" openbox_pid=""
cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    wineserver -k 2>/dev/null
    [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
    stop_xvfb
    wait 2>/dev/null
}
trap cleanup EXIT

# ---- The program itself: a 64-bit GUI program needing only Windows' own DLLs.
exe_info=$(x86_64-w64-mingw32-objdump -p "$win/quorvath.exe" 2>/dev/null)
grep -q "^Magic.*PE32+" <<<"$exe_info" && grep -q "(Windows GUI)" <<<"$exe_info" ||
    fail "quorvath.exe is not a 64-bit GUI program"
dlls=$(sed -n 's/^\tDLL Name: //p' <<<"$exe_info" | tr 'A-Z' 'a-z' | sort | tr '\n' ' ')
for dll in $dlls; do
    case $dll in
        advapi32.dll|gdi32.dll|imm32.dll|kernel32.dll|msvcrt.dll|ole32.dll|oleaut32.dll|setupapi.dll|shell32.dll|\
        user32.dll|version.dll|winmm.dll) ;;
        *) fail "quorvath.exe needs $dll, which is not Windows' own" ;;
    esac
done
pass "quorvath.exe is a 64-bit GUI program needing only Windows' own DLLs: $dlls"
[ "$(strings -n 1 -e l "$win/quorvath.exe" | grep -A 1 -x ProductVersion | tail -n 1)" = "$version" ] ||
    fail "quorvath.exe's version information does not name $version"
strings "$win/quorvath.exe" | grep -q "PerMonitorV2" || fail "quorvath.exe's manifest is not per-monitor DPI aware"
sizes=$(identify "$native/icons/quorvath.ico" | awk '{print $3}' | tr '\n' ' ')
[ "$sizes" = "16x16 32x32 48x48 64x64 128x128 256x256 " ] || fail "the icon holds $sizes"
pass "version $version, a per-monitor DPI-aware manifest, an icon of $sizes"
listing=$(unzip -Z1 "$zip")
grep -qi '\.dll$' <<<"$listing" && fail "the zip holds DLLs"
for file in quorvath.exe README.txt COPYING.txt font/quorvath-gothic-ascii.ttf font/LICENSE-font.txt \
            texture/system.bmp sound/main.ogg licenses/SDL2.txt licenses/FreeType.txt licenses/SDL2_ttf.txt \
            licenses/stb_vorbis.txt; do
    grep -qx "Quorvath-$version/$file" <<<"$listing" || fail "the zip has no $file"
done
pass "the zip holds the game, its data, the font, the licences and no DLL ($(wc -l <<<"$listing") entries)"

# ---- What the window must show: the runner's still pixels of each scene
# (a game started at step 200, the news clicked away at 420, the merchant
# called at 600 and sent away at 760, the equip bar opened at 900), and the
# level of the merchant's tune in its sound.
frames=$work/runner
mkdir -p "$frames"
printf '%s\n' '200 click 170 240' '420 click 240 160' '600 click 445 245' '760 click 432 240' \
    '900 click 336 192' >"$frames/script.txt"
runner_shots=()
for entry in 100:title-1 150:title-2 180:title-3 300:news-1 400:news-2 560:audience-1 590:audience-2 \
             700:shop-1 740:shop-2 960:equip-1 1000:equip-2; do
    runner_shots+=(--shot "${entry%%:*}:$frames/${entry#*:}.png")
done
(cd "$native" && ./quorvath-sim --seed 1 --steps 1000 --script "$frames/script.txt" --audio "$frames/sound.wav" \
    "${runner_shots[@]}" >/dev/null) || fail "the headless runner could not draw the scenes"

# A scene's mask: white where every frame of it has the same pixel, inside
# the rectangles (LEFT,TOP,RIGHT,BOTTOM in frame pixels).
make_mask() {  # NAME RECTS FRAME...
    local name=$1 rects=$2 draw="" r l t rr b f
    shift 2
    for r in $rects; do
        IFS=, read -r l t rr b <<<"$r"
        draw+="rectangle $l,$t $((rr - 1)),$((b - 1)) "
    done
    convert -size 960x640 xc:black -fill white -draw "$draw" "$frames/$name-mask.png"
    for f in "${@:2}"; do
        convert "$frames/$1" "$frames/$f" -compose difference -composite -separate -evaluate-sequence max \
            -threshold 0 -negate "$frames/$name-mask.png" -compose multiply -composite "$frames/$name-mask.png"
    done
    cp "$frames/$1" "$frames/$name-want.png"
}
# Rectangles as the browser's test takes them: the title without its
# parade, the band of the opening news, the audience's buttons, the shelf,
# the equip bar: every pixel of the game's own rasteriser is the same to the
# bit.
make_mask title "0,0,960,296 0,470,960,640" title-1.png title-2.png title-3.png
make_mask news "0,120,960,200" news-1.png news-2.png
make_mask audience "620,330,960,560" audience-1.png audience-2.png
make_mask shop "290,30,930,420" shop-1.png shop-2.png
make_mask equip "0,320,760,580" equip-1.png equip-2.png
count_white() { convert "$1" -format "%[fx:round(mean*w*h)]" info:; }

wid=""
grab() { import -window "$wid" "$1" 2>/dev/null; }
# How many still pixels of the scene the picture shows otherwise.
differing() {  # NAME PICTURE
    convert "$2" "$frames/$1-want.png" -compose difference -composite -separate -evaluate-sequence max \
        "$frames/$1-mask.png" -compose multiply -composite -threshold 0 -format "%[fx:round(mean*w*h)]" info: 2>/dev/null
}
wait_scene() {  # NAME WHAT
    local seen=$work/seen.png n=""
    for _ in $(seq 1200); do
        grab "$seen" && n=$(differing "$1" "$seen") && [ "$n" = 0 ] && break
        sleep 0.1
    done
    [ "$n" = 0 ] || { cp "$seen" "$shots/$1-seen.png"; fail "$2: the window never showed the $1 as the runner draws it ($n of $(count_white "$frames/$1-mask.png") still pixels differ, last look in $shots/$1-seen.png)"; }
    pass "$2: the window shows the $1 as the runner draws it ($(count_white "$frames/$1-mask.png") still pixels)"
}
# A click held, as a hand holds it, until the window's picture has changed
# twice since the press: the game has run steps with the button down.
held_click() {  # X Y (frame pixels)
    local changes=0
    xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
    grab "$work/before.png"
    for _ in $(seq 1200); do
        grab "$work/now.png"
        if [ "$(convert "$work/before.png" "$work/now.png" -compose difference -composite -separate \
                  -evaluate-sequence max -threshold 0 -format "%[fx:mean>0]" info: 2>/dev/null)" = 1 ]; then
            changes=$((changes + 1))
            mv "$work/now.png" "$work/before.png"
            [ $changes -ge 2 ] && break
        fi
        sleep 0.05
    done
    xdotool mouseup 1
    [ $changes -ge 2 ] || fail "the window's picture stood still while the button was held at $1,$2"
}
find_window() {
    wid=""
    for _ in $(seq 1200); do
        wid=$(xdotool search --name "^Quorvath - T o r b a n - \$" 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        sleep 0.1
    done
    [ -n "$wid" ] || fail "no window of the game appeared"
}
# Escape, then the game's exit code.
escape_ends_it() {  # WHAT
    xdotool windowfocus "$wid" key Escape
    wait "$game"
    local status=$?
    game=""
    [ "$status" = 0 ] || fail "$1: Escape ended the game with exit code $status"
    pass "$1: Escape ended the game with exit code 0"
}

# The captured sound: 32-bit float stereo at 44100 Hz, as the game asks.
kBytesPerSecond=$((44100 * 2 * 4))
capture=$work/sound.raw
captured() { stat -c %s "$capture" 2>/dev/null || echo 0; }
wait_captured() {  # BYTES
    for _ in $(seq 1200); do [ "$(captured)" -ge "$1" ] && return 0; sleep 0.1; done
    fail "the game's sound stopped at $(captured) bytes"
}
rms() {  # FILE START SECONDS [RAW]
    local format=()
    [ -n "${4:-}" ] && format=(-t raw -e floating-point -b 32 -c 2 -r 44100)
    sox "${format[@]}" "$1" -n trim "$2" "$3" stat 2>&1 | awk '/^RMS +amplitude/ {print $3}'
}
seconds() { awk -v b="$1" -v r="$kBytesPerSecond" 'BEGIN {printf "%.3f", b / r}'; }

# ---- A display with a window manager, and the prefix.
start_xvfb 1280x800x24
openbox >/dev/null 2>&1 &
openbox_pid=$!
for _ in $(seq 600); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
wineboot -i >/dev/null 2>&1 && wineserver -w || fail "wineboot could not make the prefix"
pass "a fresh Wine prefix: $(wine --version)"

# ---- The zip, unpacked into a folder named with a space and letters outside ASCII.
folder="$work/Jeux vidéo ゲーム"
mkdir -p "$folder" && unzip -q "$zip" -d "$folder" || fail "the zip could not be unpacked"
(cd "$work/elsewhere" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$capture" \
    exec wine "$folder/Quorvath-$version/quorvath.exe" >"$work/zip-game.log" 2>&1) &
game=$!
find_window
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p')
[ "$geometry" = 960x640 ] || fail "the window is $geometry, not 960x640"
wait_scene title "from the zip in '$(basename "$folder")', started elsewhere"
import -window root "$shots/title.png"
held_click 340 480
wait_scene news "a held click on the start button"
import -window root "$shots/kingdom.png"
held_click 480 320
wait_scene audience "the news clicked away"
# The audience has no tune: a second of it is silent.
audience_at=$(captured)
wait_captured $((audience_at + kBytesPerSecond))
quiet=$(rms "$capture" "$(seconds "$audience_at")" 1 raw)
awk -v q="$quiet" 'BEGIN {exit !(q < 0.002)}' || fail "the audience is not silent (RMS $quiet)"
held_click 890 490
wait_scene shop "a held click on the bag"
shop_at=$(captured)
import -window root "$shots/shop.png"
# Half a second after the shelf is seen, two seconds of the merchant's tune,
# against the runner's from half a second after the click was seen.
wait_captured $((shop_at + 5 * kBytesPerSecond / 2))
heard=$(rms "$capture" "$(awk -v s="$(seconds "$shop_at")" 'BEGIN {print s + 0.5}')" 2 raw)
wanted=$(rms "$frames/sound.wav" "$(awk 'BEGIN {print 602 / 60 + 0.5}')" 2)
awk -v h="$heard" -v w="$wanted" 'BEGIN {exit !(w > 0.01 && h > w / 1.5 && h < w * 1.5)}' ||
    fail "the merchant's tune is not heard as the runner plays it (RMS $heard, the runner's $wanted)"
pass "the merchant's tune is heard (RMS $heard, the runner's $wanted; the audience before it $quiet)"
held_click 864 480
wait_scene audience "the merchant sent away"
held_click 672 384
wait_scene equip "a held click on the shield"
import -window root "$shots/equip.png"
escape_ends_it "from the zip"
# Wine hands the game's standard error on: not a word of a missing picture,
# sound, tune or font.
grep -v "disk i/o audio driver\|Writing to file" "$work/zip-game.log" | grep . && fail "the game complained (above)"
pass "the game found every picture, sound, tune and its font: nothing on its standard error"

# ---- A picture taken away: named in one message box, with its folder as it is.
rm "$folder/Quorvath-$version/texture/logo.bmp"
(cd "$work/elsewhere" && SDL_AUDIODRIVER=dummy exec wine "$folder/Quorvath-$version/quorvath.exe" \
    >"$work/missing-game.log" 2>&1) &
game=$!
# The window manager's windows: the game's, then the box over it.
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'; }
for _ in $(seq 1200); do [ "$(clients | wc -l)" -ge 2 ] && break; sleep 0.1; done
[ "$(clients | wc -l)" -ge 2 ] || fail "no message box came for the missing picture"
import -window root "$shots/missing.png"
box=$(clients | tail -n 1)
xdotool windowfocus "$box" key Return
for _ in $(seq 1200); do [ "$(clients | wc -l)" -le 1 ] && break; sleep 0.1; done
[ "$(clients | wc -l)" -le 1 ] || fail "the message box did not close on Return"
named="quorvath: logo.bmp in $(winepath -w "$folder/Quorvath-$version/texture" 2>/dev/null | tr -d '\r'): missing"
# (Windows' C library ends the lines with CR LF.)
tr -d '\r' <"$work/missing-game.log" | grep -qxF "$named" || fail "the missing picture is not named as '$named': $(cat "$work/missing-game.log")"
find_window
escape_ends_it "with a picture missing"
pass "a missing picture is named in one message box, the folder as it is: $named"

# ---- The installer, silently; the game from Program Files; the uninstaller.
wine "$setup" /S && wineserver -w || fail "the silent install failed"
programs="$WINEPREFIX/drive_c/Program Files"
installed="$programs/Quorvath"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvath'
[ -f "$installed/quorvath.exe" ] && [ -f "$installed/uninstall.exe" ] || fail "nothing installed in $installed"
[ "$(cd "$installed" && find . -type f ! -name uninstall.exe | sed 's#^\./##' | sort)" = \
  "$(grep -v '/$' <<<"$listing" | sed "s#^Quorvath-$version/##" | sort)" ] ||
    fail "the installed files are not the zip's"
[ -f "$menu/Quorvath.lnk" ] || fail "no Start menu entry"
registry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName|Quorvath" "DisplayVersion|$version" \
             "DisplayIcon|C:\\Program Files\\Quorvath\\quorvath.exe,0" \
             "UninstallString|\"C:\\Program Files\\Quorvath\\uninstall.exe\"" \
             "Publisher|The Quorvath developers"; do
    grep -qxF "    ${value%%|*}    REG_SZ    ${value#*|}" <<<"$registry" ||
        fail "the list of installed programs lacks ${value%%|*} ${value#*|}: $registry"
done
pass "installed silently: the zip's files in Program Files, a Start menu entry, an entry in the installed programs"
(cd "$work/elsewhere" && SDL_AUDIODRIVER=dummy exec wine 'C:\Program Files\Quorvath\quorvath.exe' \
    >"$work/installed-game.log" 2>&1) &
game=$!
find_window
wait_scene title "installed, started elsewhere"
escape_ends_it "installed"
wine "$installed/uninstall.exe" /S && wineserver -w || fail "the silent uninstall failed"
left=$(find "$programs" "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu" \
            "$WINEPREFIX/drive_c/users" -iname '*quorvath*' 2>/dev/null)
[ -z "$left" ] || fail "left behind: $left"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left its entry in the installed programs"
pass "uninstalled silently: nothing of the game left in Program Files, the Start menu or the installed programs"
echo "screenshots: $shots/title.png $shots/kingdom.png $shots/shop.png $shots/equip.png"
