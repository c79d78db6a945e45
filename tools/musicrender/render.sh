#!/usr/bin/env bash
# render.sh TOOL IN.mid OUT.ogg: renders a tune with quorvath-musicrender and
# encodes it as Ogg Vorbis with sox, the end of the piece kept in the
# comment MIDI_END_FRAME for the browser's music backend.
set -euo pipefail
tool=$1 midi=$2 ogg=$3
raw="$ogg.f32"
trap 'rm -f "$raw"' EXIT
end=$("$tool" "$midi" "$raw")
sox -t f32 -r 44100 -c 2 "$raw" --comment "MIDI_END_FRAME=$end" -C 4 "$ogg"
