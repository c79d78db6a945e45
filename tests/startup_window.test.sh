#!/usr/bin/env bash
# The real game in a real window (under Xvfb) with pictures missing and
# with an audio driver that cannot open a device: missing pictures show one
# message box that names them all, the same lines go to standard error and
# the game goes on once it is closed; a missing sound folder is named on
# standard error; without a sound device the game runs silently and says
# nothing. Escape ends them all with exit code 0.
set -uo pipefail
build=${1:?usage: startup_window.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
. "$(dirname "$0")/x11_session.sh"
work=$(mktemp -d)
cleanup() {
    stop_x11
    rm -rf "$work"
}
start_x11
trap cleanup EXIT

copy_game() {
    mkdir -p "$work/$1/sound"
    cp "$build/quorvath" "$work/$1/"
    cp -r "$build/texture" "$work/$1/"
    cp "$build"/sound/* "$work/$1/sound/" 2>/dev/null
}

# Every visible window other than the game's and the screen's own.
other_windows() {
    local root
    root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
    xdotool search --onlyvisible --name '' 2>/dev/null | grep -vx -e "$1" -e "$((root))"
}

# One message box comes up and is closed with Return; the game runs on.
one_message_box() {  # NAME
    local box=""
    for _ in $(seq 600); do
        box=$(other_windows "$wid" | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box appeared for the missing pictures"
    # The box is drawn once it is mapped; its picture is only for looking at.
    sleep 0.5
    import -window "$box" "$build/startup-$1.png" 2>/dev/null && echo "message box: $build/startup-$1.png"
    [ "$(other_windows "$wid" | wc -l)" -eq 1 ] || fail "more than one message box"
    xdotool windowfocus "$box" 2>/dev/null
    xdotool key --window "$box" Return
    for _ in $(seq 600); do [ -z "$(other_windows "$wid")" ] && break; sleep 0.1; done
    [ -z "$(other_windows "$wid")" ] || fail "the message box did not close on Return"
    # Every picture is loaded before the first step: once steps run (the
    # window has the focus), no other box can come.
    xdotool windowfocus "$wid"
    game_wait 120 "first step after the message box" game_ran_steps 0 1
    [ -z "$(other_windows "$wid")" ] || fail "a second message box came up"
}
heading="quorvath: These pictures could not be loaded; the game goes on without them:"

# --- one picture missing: one message box naming it, then the game ---
copy_game no-logo
rm "$work/no-logo/texture/logo.bmp"
SDL_AUDIODRIVER=dummy "$work/no-logo/quorvath" 2>"$work/no-logo.err" &
game=$!
wid=$(find_game_window)
one_message_box message-box
printf '%s\n' "$heading" "quorvath: logo.bmp in $work/no-logo/texture: missing" >"$work/no-logo.want"
diff "$work/no-logo.want" "$work/no-logo.err" || fail "standard error did not name the missing picture as it should"
escape_ends_game "$wid"
echo "without logo.bmp: one message box, the same on standard error, then the game ran; Escape ended it with 0"

# --- no texture folder and no sound folder: one box naming all eleven ---
mkdir -p "$work/bare"
cp "$build/quorvath" "$work/bare/"
SDL_AUDIODRIVER=dummy "$work/bare/quorvath" 2>"$work/bare.err" &
game=$!
wid=$(find_game_window)
one_message_box no-textures
{
    echo "$heading"
    for name in system button bg bg2 uuefont00 uuefont01 unit00 logo enemy effect staff; do
        echo "quorvath: $name.bmp in $work/bare/texture: missing (there is no such folder)"
    done
    echo "quorvath: there is no sound folder $work/bare/sound: the game plays without sound effects and music"
} >"$work/bare.want"
diff "$work/bare.want" "$work/bare.err" || fail "standard error did not name what is missing as it should"
escape_ends_game "$wid"
echo "without the texture and sound folders: one message box naming the eleven pictures, the sound folder named on standard error"

# --- no sound device: ALSA asked for a card that is not there ---
copy_game no-audio
SDL_AUDIODRIVER=alsa AUDIODEV=hw:77 "$work/no-audio/quorvath" 2>"$work/no-audio.err" &
game=$!
wid=$(find_game_window)
# A second of the game: every service started before its first step.
xdotool windowfocus "$wid"
game_wait 120 "second of the game without a sound device" game_ran_steps 0 60
[ -z "$(other_windows "$wid")" ] || fail "a window other than the game's appeared without a sound device"
[ -s "$work/no-audio.err" ] && fail "without a sound device the game said: $(cat "$work/no-audio.err")"
escape_ends_game "$wid"
echo "without a sound device: silent, nothing said; Escape ended it with 0"
