#!/usr/bin/env bash
# render.sh TOOL IN.mid OUT.ogg: renders a tune with quorvath-musicrender and
# encodes it as Ogg Vorbis with sox, the end of the piece kept in the
# comment MIDI_END_FRAME for the browser's music backend. Quality 1 (about
# 70 kbit/s): compared with the synthesiser's own output (compare.sh), its
# loudness and peaks are those of the rendering, the difference lies 15 LU
# and more below the music, and it keeps everything under 16 kHz, above
# which the soundfont gives next to nothing; quality 0 leaves holes between
# the harmonics over 4 kHz and cuts at 15 kHz.
set -euo pipefail
tool=$1 midi=$2 ogg=$3
raw="$ogg.f32"
trap 'rm -f "$raw"' EXIT
end=$("$tool" "$midi" "$raw")
sox -t f32 -r 44100 -c 2 "$raw" --comment "MIDI_END_FRAME=$end" -C 1 "$ogg"
