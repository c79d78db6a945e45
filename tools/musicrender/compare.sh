#!/usr/bin/env bash
# compare.sh BUILD OUT [QUALITY...]: how the browser's renderings of the
# tunes compare with what the desktop's synthesiser plays. Each tune of
# BUILD/sound/ is rendered as the desktop's FluidSynth backend plays it,
# encoded at each Ogg Vorbis quality (sox -C; by default -1 to 4) and decoded
# again; for each: its size and bitrate, the loudness meter's figures of
# the rendering and of the decoded file, the level of their difference, and
# a spectrogram of both and of the difference (OUT/NAME-qQUALITY.png).
# render.sh encodes at the quality these figures chose (docs name it).
set -euo pipefail
build=$(cd "${1:?usage: compare.sh BUILD OUT [QUALITY...]}" && pwd)
out=${2:?usage: compare.sh BUILD OUT [QUALITY...]}
shift 2
qualities=("$@")
[ ${#qualities[@]} -eq 0 ] && qualities=(-1 0 1 2 4)
mkdir -p "$out"
out=$(cd "$out" && pwd)
meter="$build/quorvath-loudness"
render="$build/quorvath-musicrender"
[ -x "$meter" ] && [ -x "$render" ] || {
    echo "build quorvath-loudness and quorvath-musicrender first (cmake --build BUILD --target quorvath-loudness quorvath-musicrender)" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figure() { "$meter" "$1" | head -n 1 | tr ' ' '\n' | sed -n "s/^$2=//p"; }
spectrogram() { sox "$1" -n remix 1,2 spectrogram -x 1200 -y 400 -z 110 -t "$2" -o "$3"; }

printf '%-6s %7s %9s %8s %6s %8s %8s %10s\n' tune quality bytes kbit/s LUFS "peak dB" "ref LUFS" "diff LUFS"
for midi in "$build"/sound/*.mid; do
    name=$(basename "$midi" .mid)
    "$render" "$midi" "$work/$name.f32" >/dev/null
    sox -t f32 -r 44100 -c 2 "$work/$name.f32" -b 16 "$work/$name.wav"
    spectrogram "$work/$name.wav" "$name: the desktop's synthesiser" "$work/$name-ref.png"
    for q in "${qualities[@]}"; do
        sox -t f32 -r 44100 -c 2 "$work/$name.f32" -C "$q" "$work/$name-q$q.ogg"
        sox "$work/$name-q$q.ogg" -b 16 "$work/$name-q$q.wav"
        sox -m -v 1 "$work/$name.wav" -v -1 "$work/$name-q$q.wav" -b 16 "$work/$name-diff.wav" 2>/dev/null
        bytes=$(stat -c %s "$work/$name-q$q.ogg")
        seconds=$(soxi -D "$work/$name.wav")
        printf '%-6s %7s %9d %8.1f %6s %8s %8s %10s\n' "$name" "$q" "$bytes" "$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { print b * 8 / s / 1000 }')" \
            "$(figure "$work/$name-q$q.wav" integrated_lufs)" "$(figure "$work/$name-q$q.wav" true_peak_dbtp)" \
            "$(figure "$work/$name.wav" integrated_lufs)" "$(figure "$work/$name-diff.wav" integrated_lufs)"
        spectrogram "$work/$name-q$q.wav" "$name: Ogg Vorbis quality $q" "$work/$name-q$q-spectrogram.png"
        spectrogram "$work/$name-diff.wav" "$name: the difference at quality $q" "$work/$name-diff-spectrogram.png"
        convert "$work/$name-ref.png" "$work/$name-q$q-spectrogram.png" "$work/$name-diff-spectrogram.png" -append "$out/$name-q$q.png"
    done
done
