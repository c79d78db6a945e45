#!/usr/bin/env bash
# Playing in the real window, as a person would: under Xvfb the real game
# is started, the start button clicked with xdotool at the window's own
# coordinates (a logical point x, y is window pixel 2x, 2y), the opening news
# waited for and clicked away, the first hero sent out and the road watched
# until his first fight. SDL's disk audio driver writes what
# the game plays into a file: after the fight starts there must be sound.
# Every wait is on the game's own state, read through its state channel
# (tests/x11_session.sh);
# the screenshots show each moment and check that it looks as it should.
# Escape ends the game.
set -uo pipefail
build=${1:?usage: play_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
source "$(dirname "$0")/x11_session.sh"
need sox || skip "sox is needed for stand-in sounds"
start_x11
tmp=$(mktemp -d)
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

game_err="$tmp/game.err"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" "$tmp/game/quorvath" 2>"$game_err" &
game=$!
wid=$(find_game_window) || exit 1
xdotool windowfocus "$wid"
game_readable || fail "the game does not answer on its state channel"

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
# The game's own moments.
news_at_rest() {
    local line
    line=$(game_state)
    [ "$(state_key "$line" news) $(state_key "$line" newspos)" = "1 0" ]
}
no_news() { game_is news 0; }
# The kingdom must stand all the way: a lost kingdom ends the test at once,
# with what it shows, rather than passing for the moment waited for.
still_running() {
    local phase
    phase=$(game_key phase)
    [ "$phase" = "Running" ] ||
        { shot lost; fail "the game is no longer running ($phase) while waiting for the $game_waiting_for: see $build/play_lost.png"; }
}
audience_open() { still_running && game_is visit Audience && no_news; }
# A dark band across the screen with a white line in it: the news, as shown.
news_in() {  # SHOT
    awk -v b="$(brightness "$1" 0 64 480 32)" -v w="$(whiteness "$1" 0 64 480 32)" \
        'BEGIN { exit !(b < 0.3 && w > 0.01) }'
}
# Whether a shot shows an icon of the button sheet at a logical place, pixel
# for pixel where the icon is opaque: an icon is drawn at twice its size,
# nearest texel, untinted. ICON is its cell's top-left corner on the sheet.
icon_shown() {  # SHOT ICON_X ICON_Y X Y
    convert "$build/texture/button.bmp" -crop "64x64+$2+$3" +repage -scale 200% "$tmp/icon.png"
    convert "$tmp/icon.png" -fill white +opaque black "$tmp/mask.png"
    convert "$build/play_$1.png" -crop "128x128+$(($4 * 2))+$(($5 * 2))" +repage "$tmp/place.png"
    local off covered
    off=$(convert "$tmp/place.png" "$tmp/icon.png" -compose difference -composite "$tmp/mask.png" \
        -compose multiply -composite -format '%[fx:mean]' info:)
    covered=$(convert "$tmp/mask.png" -format '%[fx:mean]' info:)
    awk -v off="$off" -v covered="$covered" 'BEGIN { exit !(covered > 0.1 && off / covered < 0.01) }'
}
# Equip, sortie and charge before the king (their cells on the sheet, their
# places in the ButtonRow of the audience).
audience_buttons_shown() {  # SHOT
    icon_shown "$1" 128 128 312 168 && icon_shown "$1" 64 128 368 168 && icon_shown "$1" 192 64 368 224
}
audio_bytes() { stat -c %s "$tmp/audio.raw" 2>/dev/null || echo 0; }
# Bytes of sound (not silence) written by the audio device after an offset.
sound_after() { tail -c +$(($1 + 1)) "$tmp/audio.raw" | tr -d '\0' | wc -c; }
sound_since_start_of_fight() { [ "$(sound_after "$before")" -gt 1000 ]; }
# The hero sent out, the only one on the road, has been in a clash: every
# blow he lands brings some experience, every blow he takes costs hit points.
hero_in_a_fight() {
    still_running && [ "$(game_key fought)" -ge 1 ] 2>/dev/null
}

game_wait 120 "title with its buttons" game_title_ready
shot title
echo "screenshot: $build/play_title.png"
# The check of the audience's buttons tells a screen without them.
audience_buttons_shown title && fail "the title passes for the audience's buttons"
game_click 176 248  # the start button
game_wait 120 "game started" game_is scene Kingdom
game_wait 120 "opening news at rest" news_at_rest  # the road stands still while it is shown
shot news
news_in news || fail "the news band does not show (brightness $(brightness news 0 64 480 32))"
echo "screenshot: $build/play_news.png (the news band's brightness: $(brightness news 0 64 480 32))"
game_click 240 120  # the news away
game_wait 120 "news gone" no_news
game_wait 60 "frame without the news" eval 'shot after_news && ! news_in after_news'
game_wait 120 "audience at the throne" audience_open
game_wait_steps 2  # the buttons are drawn from the audience's first step on
hero=$(game_key visitor)
[ -n "$hero" ] && [ "$hero" -ge 0 ] || fail "no hero stands before the king (visitor=$hero)"
[ "$(game_key fought)" = 0 ] || fail "a hero has fought before any was sent out"
# The monsters walk on while the test looks: the game waits for it.
game_pause
shot audience
audience_buttons_shown audience || fail "no buttons before the king in the audience: see $build/play_audience.png"
game_resume
echo "screenshot: $build/play_audience.png"
game_click 392 192  # send him out
# He leaves the head of the waiting queue.
game_wait 120 "hero sent out" eval 'still_running && ! game_is visitor "$hero"'
game_wait_steps 60  # the click's own sound dies away

# From here only the road can make a sound: no button is clicked and no music
# plays until the merchant is called. (Fast-forward is not held: it would
# race the road past a day between two looks on a busy machine.)
before=$(audio_bytes)
game_wait 300 "first fight of hero $hero" hero_in_a_fight
shot fight
echo "screenshot: $build/play_fight.png"
# The blows were played; a loaded machine may write them to the device later.
game_wait 300 "sound from the first fight" sound_since_start_of_fight
echo "audio after the fight began: $(($(audio_bytes) - before)) bytes, $(sound_after "$before") of them not silence"

escape_ends_game "$wid"
