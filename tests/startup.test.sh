#!/usr/bin/env bash
# The real start-up with its data missing or broken and in a poor
# environment. Each case copies the programs and their data into a folder
# of its own (they find their data beside the executable, so they are
# copied, not linked), takes something away or breaks it, starts the
# program there and checks what the player gets: one message naming every
# missing or broken picture, where it was looked for and why, and the game
# going on without it; one line when the sound folder, the soundfont or the
# font is missing, one line for each sound or piece of music that is
# missing, broken or not a regular file; one clear line and a failing exit code when there is no display.
set -uo pipefail
build=${1:?usage: startup.test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

textures=(system button bg bg2 uuefont00 uuefont01 unit00 logo enemy effect staff)
sounds=(ok hit1 hit2 hit3 hit4 hit5 hit6 hit7)

# Start a game, click the opening news away, call the merchant (shop.mid)
# and send him off again (main.mid).
printf '100 click 170 240\n200 click 240 20\n240 click 433 235\n300 click 418 226\n' >"$work/shop.txt"

fresh() {
    local dir="$work/$1"
    rm -rf "$dir"
    mkdir -p "$dir/sound"
    cp "$build/quorvath-sim" "$build/quorvath" "$dir/"
    cp -r "$build/texture" "$dir/"
    cp "$build"/sound/* "$dir/sound/" 2>/dev/null
    echo "$dir"
}

# Runs the headless game in DIR: sets out (its state line), err (what it
# wrote to standard error) and code.
sim() {
    local dir=$1
    shift
    out=$(cd / && "$dir/quorvath-sim" "$@" 2>"$dir/stderr")
    code=$?
    err=$(cat "$dir/stderr")
}

key() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$out"; }

# The game ran to its last step and said exactly what was expected (or,
# given "like", what matches the pattern: for words of SDL's own).
expect_run() {
    local what=$1 steps=$2 said=$3 like=${4:-}
    [ "$code" -eq 0 ] || fail "$what: exit code $code"
    [ "$(sed -n 's/^step=\([0-9]*\) .*/\1/p' <<<"$out")" = "$steps" ] || fail "$what: did not run $steps steps: $out"
    if [ -n "$like" ]; then
        # shellcheck disable=SC2053
        [[ $err == $said ]] || fail "$what: standard error was '$err', expected something like '$said'"
    else
        [ "$err" = "$said" ] || fail "$what: standard error was '$err', expected '$said'"
    fi
}
# What is said of pictures that could not be loaded: a heading, then one
# line for each, "NAME.bmp in FOLDER: WHY".
pictures_said() {
    echo "quorvath: These pictures could not be loaded; the game goes on without them:"
    printf 'quorvath: %s\n' "$@"
}

# A copy of a bitmap whose header claims a width no slot can take.
forge() {
    cp "$build/texture/$2.bmp" "$1"
    printf '\xa0\x86\x01\x00' | dd of="$1" bs=1 seek=18 conv=notrunc status=none
}

# --- the data as built: nothing to say ---
dir=$(fresh base)
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "as built" 360 ""
all_sounds=$(key sounds)
[ "$all_sounds" = 8 ] || fail "as built: $all_sounds effect slots hold a sound, not 8"
[ "$(key textures)" = 16 ] || fail "as built: $(key textures) texture slots hold a picture, not 16"
[ "$(key fonts)" = 1 ] || fail "as built: no system fonts"
[ "$(key music)" = 1 ] || fail "as built: no music"
[ "$(key scene)" = Kingdom ] || fail "as built: not on the kingdom screen: $out"
echo "as built: $out"

# --- an odd place: blanks, Japanese and a path far longer than 256 bytes,
#     started from somewhere else ---
long="odd place/ゲーム/$(printf 'folder-%02d/' $(seq 1 30))"
dir=$(fresh "$long")
sim "$dir" --steps 30
expect_run "in $dir" 30 ""
[ "$(key textures)" = 16 ] || fail "in an odd place: $(key textures) texture slots hold a picture, not 16"
echo "in a folder of ${#dir} bytes with blanks and Japanese: the data is found"

# --- every texture missing in turn, the game played on into the kingdom ---
for name in "${textures[@]}"; do
    dir=$(fresh "no-$name")
    rm "$dir/texture/$name.bmp"
    sim "$dir" --steps 360 --script "$work/shop.txt"
    expect_run "without $name.bmp" 360 "$(pictures_said "$name.bmp in $dir/texture: missing")"
    [ "$(key textures)" = 15 ] || fail "without $name.bmp: $(key textures) slots filled, not 15"
    [ "$(key scene)" = Kingdom ] || fail "without $name.bmp: the game did not go on: $out"
done
echo "each of ${#textures[@]} textures missing: one message naming it and its folder, the game goes on"

# --- the half-width glyphs: read only when English is first used, so that
#     Japanese never misses them; in English a missing sheet is named and
#     the game goes on (its English then draws nothing) ---
dir=$(fresh no-latin)
rm "$dir/texture/latin.bmp"
QUORVATH_LANG=ja sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "in Japanese without latin.bmp" 360 ""
[ "$(key textures)" = 16 ] || fail "in Japanese without latin.bmp: $(key textures) slots filled, not 16"
QUORVATH_LANG=en sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "in English without latin.bmp" 360 "$(pictures_said "latin.bmp in $dir/texture: missing")"
[ "$(key scene)" = Kingdom ] || fail "in English without latin.bmp: the game did not go on: $out"
dir=$(fresh english)
QUORVATH_LANG=en sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "in English" 360 ""
[ "$(key textures)" = 17 ] || fail "in English: $(key textures) slots filled, not 17 with the half-width glyphs"
echo "latin.bmp: read in English only, named when it is missing there, the game goes on"

# --- no texture folder at all: every path named once, in slot order ---
dir=$(fresh no-texture-folder)
rm -r "$dir/texture"
sim "$dir" --steps 360 --script "$work/shop.txt"
lines=()
for name in "${textures[@]}"; do lines+=("$name.bmp in $dir/texture: missing (there is no such folder)"); done
expect_run "without texture/" 360 "$(pictures_said "${lines[@]}")"
[ "$(key textures)" = 5 ] || fail "without texture/: $(key textures) slots filled, not the 5 blank ones"
echo "without texture/: one message with a line for each of the 11 pictures, the game goes on"

# --- every texture broken in turn, in one of five ways ---
kinds=(empty truncated text forged folder)
i=0
for name in "${textures[@]}"; do
    for kind in "${kinds[@]}"; do
        dir=$(fresh "bad-$name-$kind")
        file="$dir/texture/$name.bmp"
        case $kind in
            empty) : >"$file" ;;
            truncated) head -c 100 "$build/texture/$name.bmp" >"$file" ;;
            text) echo "not a picture" >"$file" ;;
            forged) forge "$file" "$name" ;;
            folder) rm "$file" && mkdir "$file" ;;
        esac
        sim "$dir" --steps 30
        case $kind in
            empty | text) why="not a bitmap (no bitmap header)" ;;
            truncated) why="not a bitmap (*)" ;;  # as SDL words it
            forged) why="not a bitmap (unsupported size)" ;;
            folder) why="unreadable (it is a folder)" ;;
        esac
        expect_run "$name.bmp $kind" 30 "$(pictures_said "$name.bmp in $dir/texture: $why")" like
        [ "$(key textures)" = 15 ] || fail "$name.bmp $kind: $(key textures) slots filled, not 15"
        i=$((i + 1))
    done
done
echo "$i broken textures: one message naming each and why, the game goes on"

# What is said of a sound or a tune that is not played.
unplayed() { echo "quorvath: the $1 $2 in $3 is not played: $4"; }

# --- sounds: all missing, all broken: silent, each named ---
dir=$(fresh no-sounds)
rm -f "$dir"/sound/*.wav
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "without sounds" 360 "$(for n in "${sounds[@]}"; do unplayed sound "$n.wav" "$dir/sound" missing; done)"
[ "$(key sounds)" = 0 ] || fail "without sounds: $(key sounds) effect slots filled"
dir=$(fresh bad-sounds)
for name in "${sounds[@]}"; do
    printf 'RIFF\xff\xff\xff\x7fWAVEfmt \x10\x00\x00\x00' >"$dir/sound/$name.wav"
done
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "with broken sounds" 360 \
    "$(for n in "${sounds[@]}"; do unplayed sound "$n.wav" "$dir/sound" "a chunk runs past the end of the file"; done)"
[ "$(key sounds)" = 0 ] || fail "with broken sounds: $(key sounds) effect slots filled"
echo "sounds missing or broken: silent, each named (as built: $all_sounds of 8 sounds)"

dir=$(fresh no-sound-folder)
rm -r "$dir/sound"
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "without sound/" 360 \
    "quorvath: there is no sound folder $dir/sound: the game plays without sound effects and music"
[ "$(key sounds)" = 0 ] || fail "without sound/: $(key sounds) effect slots filled"
echo "without sound/: silent, the folder named on standard error"

# --- music: broken and missing pieces while the shop opens and closes ---
dir=$(fresh bad-music)
head -c 3000 /dev/zero | tr '\0' 'q' >"$dir/sound/shop.mid"
printf 'MThd\x00\x00\x00\x06\x00\x01\x00\x05\x00\x60' >"$dir/sound/main.mid"  # five tracks, none there
: >"$dir/sound/clr.mid"
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "with broken music" 360 "$(unplayed tune shop.mid "$dir/sound" "not a MIDI file the synthesiser can play")
$(unplayed tune main.mid "$dir/sound" "not a MIDI file the synthesiser can play")"
[ "$(key visit)" != Shop ] || fail "with broken music: the shop did not close: $out"
dir=$(fresh no-music)
rm -f "$dir"/sound/*.mid
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "without music" 360 "$(unplayed tune shop.mid "$dir/sound" missing)
$(unplayed tune main.mid "$dir/sound" missing)"
echo "music missing or broken: silent, each piece named"

# --- a shop tune that ends within microseconds: looping, it would be
#     started again at every step with all its notes; it is refused and
#     named, and the shop opens and closes as ever ---
dir=$(fresh tempo1-loop)
cp "$(dirname "$0")/data/tempo1-loop.mid" "$dir/sound/shop.mid"
sim "$dir" --steps 360 --script "$work/shop.txt"
expect_run "with tempo1-loop.mid in the shop" 360 \
    "$(unplayed tune shop.mid "$dir/sound" "it loops after 0.000008 s, shorter than a few steps")"
[ "$(key visit)" != Shop ] || fail "with tempo1-loop.mid: the shop did not close: $out"
echo "a tune too short to loop: refused and named, the game goes on"

# --- a named pipe in place of a picture, a sound and a tune: refused at
#     once and named, the game goes on through the shop. (A pipe no one
#     writes to would hold a plain open for good; the timeout only ends
#     such a hang so that it is reported.) ---
for file in texture/logo.bmp sound/ok.wav sound/shop.mid; do
    dir=$(fresh "fifo-${file//\//-}")
    rm "$dir/$file"
    mkfifo "$dir/$file"
    out=$(cd / && timeout 120 "$dir/quorvath-sim" --steps 360 --script "$work/shop.txt" 2>"$dir/stderr")
    code=$?
    err=$(cat "$dir/stderr")
    name=$(basename "$file")
    case $file in
        texture/*) said=$(pictures_said "$name in $dir/texture: unreadable (it is a pipe)") ;;
        sound/*.wav) said=$(unplayed sound "$name" "$dir/sound" "unreadable (it is a pipe)") ;;
        *) said=$(unplayed tune "$name" "$dir/sound" "unreadable (it is a pipe)") ;;
    esac
    expect_run "with a pipe at $file" 360 "$said"
    [ "$(key visit)" != Shop ] || fail "with a pipe at $file: the shop did not close: $out"
done
echo "a pipe at a picture, a sound or a tune: refused at once and named, the game goes on"

# --- the disk audio driver writes where the game was started, not into
#     its data folder ---
dir=$(fresh disk-audio)
mkdir -p "$work/started-here"
(cd "$work/started-here" && exec env SDL_AUDIODRIVER=disk SDL_VIDEODRIVER=dummy SDL_DISKAUDIODELAY=0 \
    "$dir/quorvath" >/dev/null 2>&1) &
game=$!
# Until the driver has written something (or the game has ended by itself).
for _ in $(seq 1 1200); do
    [ -s "$work/started-here/sdlaudio.raw" ] || [ -s "$dir/sdlaudio.raw" ] && break
    kill -0 $game 2>/dev/null || break
    sleep 0.1
done
kill $game 2>/dev/null
wait $game 2>/dev/null
[ -s "$work/started-here/sdlaudio.raw" ] || fail "disk audio: nothing written where the game was started"
[ ! -e "$dir/sdlaudio.raw" ] || fail "disk audio: written into the data folder"
echo "the disk audio driver writes where the game was started"

# --- little address space (ulimit -v): the soundfont that would not fit
#     is not loaded, said so, and the game plays on without music. The
#     sanitizers reserve terabytes of shadow memory, so under them a
#     limited address space cannot even start the program ---
if [ -n "${QUORVATH_SANITIZED:-}" ]; then
    echo "under ulimit -v 120000: not tried, the sanitizers' shadow memory needs more address space"
elif [ -f /usr/share/sounds/sf2/TimGM6mb.sf2 ]; then
    dir=$(fresh low-memory)
    out=$(cd / && ulimit -v 120000 && "$dir/quorvath-sim" --steps 360 --script "$work/shop.txt" 2>"$dir/stderr")
    code=$?
    err=$(cat "$dir/stderr")
    expect_run "under ulimit -v 120000" 360 "quorvath: the soundfont /usr/share/sounds/sf2/TimGM6mb.sf2 cannot be \
loaded (it needs about * MB of address space, and the process may have only 117 MB)*: the game plays without music" like
    [ "$(key music)" = 0 ] || fail "under ulimit -v 120000: music is ready: $out"
    [ "$(key visit)" != Shop ] || fail "under ulimit -v 120000: the shop did not close: $out"
    echo "under ulimit -v 120000: silent, the soundfont named, the game goes on"
fi

# --- the system's soundfont and font hidden (a mount namespace of our own) ---
hidden=$(mktemp -d)
if unshare -m --propagation private true 2>/dev/null; then
    hide_and_run() {
        local folder=$1
        shift
        out=$(unshare -m --propagation private sh -c 'mount --bind "$1" "$2" && shift 2 && cd / && exec "$@"' \
              sh "$hidden" "$folder" "$@" 2>"$dir/stderr")
        code=$?
        err=$(cat "$dir/stderr")
    }
    dir=$(fresh no-soundfont)
    hide_and_run /usr/share/sounds/sf2 "$dir/quorvath-sim" --steps 360 --script "$work/shop.txt"
    expect_run "without a soundfont" 360 "quorvath: there is no General MIDI soundfont (looked for \
/usr/share/sounds/sf2/TimGM6mb.sf2, /usr/share/sounds/sf2/default-GM.sf2): the game plays without music"
    [ "$(key music)" = 0 ] || fail "without a soundfont: music is ready: $out"
    dir=$(fresh no-font)
    hide_and_run /usr/share/fonts/opentype/ipafont-gothic "$dir/quorvath-sim" --steps 360 --script "$work/shop.txt"
    expect_run "without IPAGothic" 360 "quorvath: the font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf \
cannot be opened (*): text in the system font is not drawn" like
    [ "$(key fonts)" = 0 ] || fail "without IPAGothic: the fonts are ready: $out"
    # A named pipe where the font should be: refused at once, not waited on.
    piped=$(mktemp -d)
    mkfifo "$piped/ipag.ttf"
    hidden_was=$hidden
    hidden=$piped
    dir=$(fresh fifo-font)
    hide_and_run /usr/share/fonts/opentype/ipafont-gothic timeout 120 "$dir/quorvath-sim" --steps 360 --script "$work/shop.txt"
    hidden=$hidden_was
    rm -r "$piped"
    expect_run "with a pipe at IPAGothic" 360 "quorvath: the font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf \
cannot be opened (unreadable (it is a pipe)): text in the system font is not drawn"
    [ "$(key fonts)" = 0 ] || fail "with a pipe at IPAGothic: the fonts are ready: $out"
    echo "no soundfont, no IPAGothic, a pipe at IPAGothic: each named on standard error, the game goes on"
else
    echo "skipped: hiding the soundfont and the font needs a mount namespace (root)"
fi
rmdir "$hidden"

# --- no display at all: one line, a failing exit code, at once ---
dir=$(fresh no-display)
err=$(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 120 "$dir/quorvath" 2>&1 >/dev/null)
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || fail "without a display: exit code $code (124: it ran on unseen)"
[ "$(wc -l <<<"$err")" -eq 1 ] && [[ $err == quorvath:* ]] || fail "without a display: said '$err'"
echo "without a display: exit code $code, '$err'"
free=""
for n in $(seq 171 220); do [ ! -e "/tmp/.X11-unix/X$n" ] && { free=":$n"; break; }; done
err=$(cd / && env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$free" timeout 120 "$dir/quorvath" 2>&1 >/dev/null)
code=$?
[ "$code" -ne 0 ] && [ "$code" -ne 124 ] || fail "with DISPLAY=$free and no server: exit code $code"
[ "$(wc -l <<<"$err")" -eq 1 ] && [[ $err == quorvath:*"$free"* ]] || fail "with DISPLAY=$free and no server: said '$err'"
echo "with a display that is not there: exit code $code, '$err'"

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "all start-up cases passed"
