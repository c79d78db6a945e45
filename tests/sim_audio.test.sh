#!/usr/bin/env bash
# quorvath-sim --audio writes everything mixed during the run, in step
# time, as a 16-bit PCM WAV: 735 stereo frames of 44100 Hz per step.
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

"$build/quorvath-sim" --seed 1 --steps 120 --audio "$out/run.wav" >/dev/null 2>"$out/stderr"
head="$(od -A n -t x1 -N 44 "$out/run.wav" | tr -d ' \n')"
# RIFF, WAVE, "fmt " of 16 bytes, PCM, 2 channels, 44100 Hz, 176400 bytes/s, align 4, 16 bits, data
expected_fmt="52494646........57415645666d7420100000000100020044ac000010b102000400100064617461"
if ! [[ "$head" =~ ^${expected_fmt//./[0-9a-f]} ]]; then
    echo "unexpected WAV header: $head" >&2
    exit 1
fi
size=$(stat -c %s "$out/run.wav")
want=$((44 + 120 * 735 * 4))
if [ "$size" -ne "$want" ]; then
    echo "WAV is $size bytes, want $want" >&2
    exit 1
fi

# A path that cannot be written is reported and fails the run.
if "$build/quorvath-sim" --steps 1 --audio "$out/no/such/dir/x.wav" >/dev/null 2>"$out/stderr"; then
    echo "an unwritable --audio path did not fail" >&2
    exit 1
fi
grep -q "cannot write" "$out/stderr"
echo "sim audio: ok"
