#!/usr/bin/env bash
# Games back to back with the autoplayer at fast-forward, at least two
# million field steps; after every step the runner checks what must always
# hold (see tools/sim/invariants.h) and stops at the first breach.
# QUORVATH_SOAK_STEPS asks for a longer (or shorter) soak.
set -uo pipefail
build=${1:?usage: soak.test.sh BUILD_DIR}
steps=${QUORVATH_SOAK_STEPS:-20000000}
fail() { echo "FAIL: $*"; exit 1; }

out=$("$build/quorvath-sim" --seed 11 --soak "$steps" 2>&1)
status=$?
echo "$out" | grep -v '^quorvath: no '
[ "$status" -eq 0 ] || fail "the soak stopped (exit status $status)"
summary=$(echo "$out" | grep '^soak: field_steps=')
[ -n "$summary" ] || fail "no summary line"
ran=$(echo "$summary" | sed 's/.*field_steps=\([0-9]*\).*/\1/')
won=$(echo "$summary" | sed 's/.*victories=\([0-9]*\).*/\1/')
[ "$ran" -ge "$steps" ] || fail "only $ran field steps"
[ "$won" -ge 2 ] || fail "only $won games were won"
