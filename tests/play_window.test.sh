#!/usr/bin/env bash
# Playing in the real window, as a person would: under Xvfb the real game
# is started, the start button clicked with xdotool at the window's own
# coordinates (a logical point x, y is window pixel 2x, 2y), the opening news
# waited for and clicked away, the first hero sent out and the road
# fast-forwarded into the first fight. SDL's disk audio driver writes what
# the game plays into a file: after the fight starts there must be sound.
# Screenshots go to the build folder; Escape ends the game.
set -uo pipefail
build=${1:?usage: play_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need sox || fail "sox is needed for stand-in sounds"
tmp=$(mktemp -d)
trap 'stop_x11; rm -rf "$tmp"' EXIT
start_x11
trap 'stop_x11; rm -rf "$tmp"' EXIT

# The game finds its data beside its executable: a folder of its own with
# the build's pictures and sounds. Until the build makes the blows' sounds,
# short tones stand in for them, so that what is tested is the way from the
# fight to the speaker, not the sounds themselves.
mkdir -p "$tmp/game/sound"
cp "$build/quorvath" "$tmp/game/"
ln -s "$build/texture" "$tmp/game/texture"
cp "$build"/sound/* "$tmp/game/sound/" 2>/dev/null
for n in 1 2 3 4 5 6 7; do
    [ -f "$tmp/game/sound/hit$n.wav" ] ||
        sox -n -r 44100 -c 2 -b 16 "$tmp/game/sound/hit$n.wav" synth 0.2 square $((200 + 40 * n)) vol 0.5
done

SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" "$tmp/game/quorvath" 2>"$tmp/game.err" &
game=$!
wid=$(find_game_window) || exit 1
xdotool windowfocus "$wid"

# A click at a logical point: pressed for a tenth of a second, as a hand does.
click() {
    xdotool mousemove --window "$wid" $(($1 * 2)) $(($2 * 2)) mousedown 1
    sleep 0.1
    xdotool mouseup 1
}
shot() {
    import -window "$wid" "$build/play_$1.png" 2>/dev/null || fail "no screenshot of the $1"
    echo "screenshot: $build/play_$1.png"
}
# The mean brightness (0..1) of a logical rectangle of the last screenshot.
brightness() {
    convert "$build/play_$1.png" -crop "$(($4 * 2))x$(($5 * 2))+$(($2 * 2))+$(($3 * 2))" -format '%[fx:mean]' info:
}
alive() { kill -0 "$game" 2>/dev/null || fail "the game has ended: $(tail -n 3 "$tmp/game.err")"; }

sleep 1.5  # the boot steps and the title's fade-in
shot title
click 176 248  # the start button
sleep 2.5      # the opening comes at field step 61 and slides in for 22 steps
alive
shot news
# The news line sits in a dark band across the screen, its text in white.
band=$(brightness news 0 64 480 32)
echo "the news band's brightness: $band"
awk -v b="$band" 'BEGIN { exit !(b > 0.005 && b < 0.3) }' || fail "no dark band with a line of news in it"
click 240 120  # the news away
sleep 2.5      # audiences open at field step 81; the first hero walks in
shot audience
click 392 192  # send him out
sleep 1        # the click's own sound dies away

# From here only the road can make a sound: no button is clicked and no music
# plays until the merchant is called.
before=$(stat -c %s "$tmp/audio.raw")
xdotool mousemove --window "$wid" 894 384 mousedown 1  # fast-forward, held
sleep 1.5  # 10 or 20 field steps a frame: the hero meets the first slimes after about 800
shot fight
xdotool mouseup 1
sleep 0.5
alive
after=$(stat -c %s "$tmp/audio.raw")
[ "$after" -gt "$before" ] || fail "the audio device wrote nothing"
sound=$(tail -c +$((before + 1)) "$tmp/audio.raw" | head -c $((after - before)) | tr -d '\0' | wc -c)
echo "audio after the fight began: $((after - before)) bytes, $sound of them not silence"
[ "$sound" -gt 1000 ] || fail "no sound once the fight started"

escape_ends_game "$wid"
