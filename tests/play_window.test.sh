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
}
# The mean brightness (0..1) of a logical rectangle of a screenshot, and the
# share of its pixels that are pure white.
brightness() {
    convert "$build/play_$1.png" -crop "$(($4 * 2))x$(($5 * 2))+$(($2 * 2))+$(($3 * 2))" -format '%[fx:mean]' info:
}
whiteness() {
    convert "$build/play_$1.png" -crop "$(($4 * 2))x$(($5 * 2))+$(($2 * 2))+$(($3 * 2))" \
        -fill black +opaque white -format '%[fx:mean]' info:
}
alive() { kill -0 "$game" 2>/dev/null || fail "the game has ended: $(tail -n 3 "$tmp/game.err")"; }
# A machine under load runs the game's steps later than the clock on the
# wall: the test waits for what it should see, up to a limit, instead of
# trusting a fixed delay.
wait_for() {  # SECONDS WHAT TEST...
    local limit=$1 what=$2
    shift 2
    for _ in $(seq $((limit * 4))); do
        alive
        "$@" && return 0
        sleep 0.25
    done
    fail "no $what within $limit s"
}
# The news: a dark band across the screen with a white line in it.
news_in() {  # SHOT
    shot "$1"
    awk -v b="$(brightness "$1" 0 64 480 32)" -v w="$(whiteness "$1" 0 64 480 32)" \
        'BEGIN { exit !(b < 0.3 && w > 0.01) }'
}
news_shown() { news_in news; }
news_gone() { ! news_in after_news; }
# The throne's command buttons have appeared where nothing stood before.
buttons_place() { convert "$build/play_$1.png" -crop 224x160+624+336 +repage "$tmp/$1_buttons.png"; }
audience_shown() {
    shot audience
    buttons_place audience
    local changed
    changed=$(compare -metric AE "$tmp/idle_buttons.png" "$tmp/audience_buttons.png" null: 2>&1)
    [ "${changed%%.*}" -gt 4000 ] 2>/dev/null
}
audio_bytes() { stat -c %s "$tmp/audio.raw" 2>/dev/null || echo 0; }
# Bytes of sound (not silence) written by the audio device after an offset.
sound_after() { tail -c +$(($1 + 1)) "$tmp/audio.raw" | tr -d '\0' | wc -c; }
sound_since_start_of_fight() { [ "$(sound_after "$before")" -gt 1000 ]; }

sleep 1.5  # the boot steps and the title's fade-in
shot title
echo "screenshot: $build/play_title.png"
click 176 248  # the start button
wait_for 20 "news" news_shown
echo "screenshot: $build/play_news.png (the news band's brightness: $(brightness news 0 64 480 32))"
sleep 0.6  # it takes clicks once it has come to rest
for _ in 1 2 3; do
    click 240 120  # the news away
    sleep 0.5
    news_gone && break
done
news_gone || fail "the news did not go away"
shot idle
buttons_place idle
wait_for 20 "audience at the throne" audience_shown
echo "screenshot: $build/play_audience.png"
click 392 192  # send him out
sleep 1        # the click's own sound dies away

# From here only the road can make a sound: no button is clicked and no music
# plays until the merchant is called.
before=$(audio_bytes)
xdotool mousemove --window "$wid" 894 384 mousedown 1  # fast-forward, held
wait_for 30 "sound from the first fight" sound_since_start_of_fight
shot fight
xdotool mouseup 1
echo "screenshot: $build/play_fight.png"
echo "audio after the fight began: $(($(audio_bytes) - before)) bytes, $(sound_after "$before") of them not silence"

escape_ends_game "$wid"
