#!/usr/bin/env bash
# quorvath-sim never loses output without saying so: a screenshot, the
# audio or the recorded input that cannot be written whole (a full disk, a
# file size limit) fails the run with a message and exit status 1, and
# leaves no partial file behind; options that do not go together, or that
# would be silently ignored, are refused with a message and exit status 2.
set -uo pipefail
build=${1:?usage: sim_outputs.test.sh BUILD_DIR}
sim="$build/quorvath-sim"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the runner with a limit on the size of the files it writes (in KB;
# 0: none), and checks its exit status and that standard error holds WORDS.
expect() {  # STATUS WORDS LIMIT ARGS...
    local status=$1 words=$2 limit=$3
    shift 3
    (
        # Past the limit a write fails instead of the signal ending the run.
        trap '' XFSZ
        [ "$limit" -gt 0 ] && ulimit -f "$limit"
        exec "$sim" "$@"
    ) >"$tmp/out" 2>"$tmp/err"
    local got=$?
    [ "$got" -eq "$status" ] || fail "quorvath-sim $*: exit status $got, not $status ($(cat "$tmp/err"))"
    grep -q -- "$words" "$tmp/err" || fail "quorvath-sim $*: no '$words' on standard error: $(cat "$tmp/err")"
    echo "quorvath-sim $*: exit $got, $(head -n 1 "$tmp/err")"
}

# --- writes that cannot be made whole ---
expect 1 "cannot write /dev/full: No space left" 0 --steps 2 --shot 1:/dev/full
expect 1 "cannot write /dev/full: No space left" 0 --steps 2 --audio /dev/full
expect 1 "cannot write /dev/full: No space left" 0 --autoplay --steps 300 --no-pixels --record /dev/full
expect 1 "cannot write $tmp/shot.png: File too large" 8 --steps 2 --shot 2:"$tmp/shot.png"
[ -e "$tmp/shot.png" ] && fail "the partial screenshot was left behind"
expect 1 "cannot write $tmp/run.wav: File too large" 8 --steps 60 --audio "$tmp/run.wav"
[ -e "$tmp/run.wav" ] && fail "the partial audio file was left behind"
expect 1 "cannot write $tmp/no/such/folder.png" 0 --steps 2 --shot 1:"$tmp/no/such/folder.png"
# A screenshot that fails does not stop the others, nor the state line.
expect 1 "cannot write /dev/full" 0 --steps 3 --shot 1:/dev/full --shot 3:"$tmp/last.png"
[ -s "$tmp/last.png" ] || fail "the screenshot after a failed one was not written"
grep -q '^step=3 ' "$tmp/out" || fail "no state line after a failed screenshot"

# A device is written to, never removed.
[ -c /dev/full ] || fail "/dev/full is gone"

# --- options that do not go together ---
mkdir "$tmp/folder"
expect 2 "cannot read $tmp/folder: Is a directory" 0 --steps 10 --script "$tmp/folder"
expect 2 "cannot read $tmp/missing.txt: No such file" 0 --steps 10 --script "$tmp/missing.txt"
expect 2 "comes after the last step (--steps 30)" 0 --steps 30 --shot 31:"$tmp/late.png"
expect 2 "comes after the last step (--steps 0)" 0 --shot 1:"$tmp/late.png"
echo "30 click 170 240" >"$tmp/script.txt"
for extra in "--script $tmp/script.txt" "--shot 1:$tmp/soak.png" "--audio $tmp/soak.wav" "--record $tmp/soak.txt" \
             "--trace 10" "--autoplay --passive-king"; do
    # shellcheck disable=SC2086
    expect 2 "do not go with it" 0 --soak 100 $extra
done
[ -e "$tmp/soak.png" ] || [ -e "$tmp/soak.wav" ] || [ -e "$tmp/soak.txt" ] && fail "a refused run wrote a file"
expect 2 "choose one" 0 --steps 10 --autoplay --script "$tmp/script.txt"

# --- and what goes together still runs ---
"$sim" --steps 30 --script "$tmp/script.txt" --shot 30:"$tmp/ok.png" >/dev/null 2>"$tmp/err" || fail "a good run failed: $(cat "$tmp/err")"
[ -s "$tmp/ok.png" ] || fail "a good run wrote no screenshot"
echo "sim outputs: ok"
