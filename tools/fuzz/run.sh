#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for SECONDS.
#   tools/fuzz/run.sh SECONDS [NAME...]     NAME: bitmap wav midi text script
# QUORVATH_FUZZ_JOBS=N runs N fuzzers at once (default 1, one after another).
# QUORVATH_FUZZ_FORK=1 keeps each fuzzer going past what it finds
# (libFuzzer's fork mode): every finding is written and counted, and the
# run goes on to its end, so a long run reports all it finds.
# The corpus each fuzzer grows is kept in build-fuzz/fuzz-corpus/NAME, so
# later runs start where earlier ones stopped; each run also starts from the
# seeds and from tests/fuzz/regressions/NAME, the inputs earlier findings
# left behind. Findings are written to build-fuzz/fuzz-crashes/ (an input
# that runs longer than 20 s counts as a hang); a new finding goes into
# tests/fuzz/regressions/NAME once it is mended. Exits non-zero when any
# fuzzer found a fault.
set -uo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:?usage: tools/fuzz/run.sh SECONDS [NAME...]}
shift
names=("$@")
[ ${#names[@]} -eq 0 ] && names=(bitmap wav midi text script)
build=${QUORVATH_FUZZ_BUILD:-build-fuzz}
jobs=${QUORVATH_FUZZ_BUILD_JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null 2>&1; then
    echo "tools/fuzz/run.sh: clang++ is needed (Debian: apt-get install clang libclang-rt-14-dev)" >&2
    exit 2
fi

cmake -S . -B "$build" -DQUORVATH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 2
cmake --build "$build" -j "$jobs" >"$build/fuzz-build.log" 2>&1 || { tail -n 40 "$build/fuzz-build.log"; exit 2; }

# FluidSynth and SDL are not built with the sanitizers; what they keep for
# the life of the process is not ours to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

mkdir -p "$build/fuzz-crashes"

fork=${QUORVATH_FUZZ_FORK:-0}

# Runs one fuzzer and prints one line of figures; the exit code says
# whether it found a fault.
run_one() {
    local name=$1
    local fuzzer="$build/fuzz-$name"
    [ -x "$fuzzer" ] || { echo "fuzz $name: FAILED: no fuzzer $fuzzer"; return 1; }
    local corpus="$build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    local dict=() regressions=() mode=()
    [ -f "tests/fuzz/$name.dict" ] && dict=(-dict="tests/fuzz/$name.dict")
    [ -d "tests/fuzz/regressions/$name" ] && regressions=("tests/fuzz/regressions/$name")
    [ "$fork" != 0 ] && mode=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    local log="$build/fuzz-$name.log" started="$build/fuzz-$name.started"
    touch "$started"
    "$fuzzer" "$corpus" "$build/fuzz-seeds/$name" "${regressions[@]}" "${dict[@]}" "${mode[@]}" \
        -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-crashes/$name-" -close_fd_mask=3 >"$log" 2>&1
    local code=$?
    local findings
    findings=$(find "$build/fuzz-crashes" -name "$name-*" -newer "$started" | sort)
    local runs cov ft files peak
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    # Fork mode's own status lines: "#RUNS: cov: N ft: N corp: N ...".
    [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1)
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1)
    files=$(find "$corpus" -type f | wc -l)
    peak=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n 1)
    if [ $code -eq 0 ] && [ -z "$findings" ]; then
        echo "fuzz $name: ${seconds}s, ${runs:-?} runs, ${cov:-cov: ?}, ${ft:-ft: ?}, corpus $files files, peak ${peak:-?} MB, no finding"
        return 0
    fi
    echo "fuzz $name: FAILED (exit $code) after ${runs:-?} runs, $(echo "$findings" | grep -c .) findings; see $log"
    [ -n "$findings" ] && echo "$findings" | sed 's/^/    /'
    grep -m 5 -E 'ERROR|SUMMARY|runtime error|deadly' "$log"
    return 1
}

status=0
parallel=${QUORVATH_FUZZ_JOBS:-1}
pids=()
for name in "${names[@]}"; do
    if [ "$parallel" -le 1 ]; then
        run_one "$name" || status=1
        continue
    fi
    run_one "$name" > "$build/fuzz-$name.summary" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$parallel" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
if [ "$parallel" -gt 1 ]; then
    for name in "${names[@]}"; do cat "$build/fuzz-$name.summary"; done
fi
exit $status
