#!/usr/bin/env bash
# Start-up of the real game to its first presented frame, under Xvfb,
# beside the floor of it:
#   tools/perf/startup.sh BUILD_DIR [RUNS]
# Each run starts build/quorvath with the first-frame probe preloaded
# (tools/perf/first_frame_probe.cpp), which prints the time from the start
# of the process to the first frame shown, the CPU the process took until
# then, whether the audio device was open and the soundfont loaded (or
# found and loading on the synthesiser's thread, which the window does not
# wait for), and then closes the game. Sound goes to SDL's dummy driver, a
# real device as far as the game can tell. In turns with the game, the
# floor program build/quorvath-present-floor (tools/perf/present_floor.cpp:
# SDL, a window made as the game makes its own, one frame cleared and
# presented) is started the same way, so that both meet the same load.
# Prints every run and the medians of both; a run of the game without the
# device or the soundfont does not count (a start-up without music is not
# the one a player has).
set -uo pipefail
build=$(cd "${1:?usage: startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-10}
probe="$build/libquorvath-first-frame-probe.so"
[ -f "$probe" ] || { echo "no $probe: build first"; exit 1; }
[ -x "$build/quorvath-present-floor" ] || { echo "no $build/quorvath-present-floor: build first"; exit 1; }

display=""
for n in $(seq 121 170); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display"; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait 2>/dev/null' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

times=()
cpus=()
floors=()
for i in $(seq "$runs"); do
    start=${EPOCHREALTIME/[.,]/}
    line=$(SDL_AUDIODRIVER=dummy QUORVATH_PROBE_START_US=$start LD_PRELOAD="$probe" timeout 20 "$build/quorvath" \
           2>&1 >/dev/null | grep 'first frame presented')
    start=${EPOCHREALTIME/[.,]/}
    floor=$(QUORVATH_PROBE_START_US=$start LD_PRELOAD="$probe" timeout 20 "$build/quorvath-present-floor" \
            2>&1 >/dev/null | grep 'first frame presented')
    echo "run $i: ${line:-no frame was presented}; the floor: ${floor:-no frame was presented}"
    floor_ms=$(sed -n 's/first frame presented after \([0-9.]*\) ms.*/\1/p' <<<"$floor")
    [ -n "$floor_ms" ] && floors+=("$floor_ms")
    case "$line" in *"audio device open, soundfont load"*) ;; *) continue ;; esac
    ms=$(sed -n 's/first frame presented after \([0-9.]*\) ms.*/\1/p' <<<"$line")
    cpu=$(sed -n 's/.*, \([0-9.]*\) ms of CPU.*/\1/p' <<<"$line")
    [ -n "$ms" ] && times+=("$ms") && cpus+=("$cpu")
done
[ ${#times[@]} -gt 0 ] || { echo "no run had its audio device and soundfont"; exit 1; }
[ ${#floors[@]} -gt 0 ] || { echo "the floor program presented no frame"; exit 1; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
range() { printf '%s\n' "$@" | sort -n | awk 'NR==1{lo=$1} {hi=$1} END {print lo " to " hi}'; }
game=$(median "${times[@]}")
floor=$(median "${floors[@]}")
echo "median start-up to the first presented frame: $game ms ($(range "${times[@]}")) over ${#times[@]} runs"
echo "median CPU to the first presented frame: $(median "${cpus[@]}") ms ($(range "${cpus[@]}"))"
echo "the floor beside it: median $floor ms ($(range "${floors[@]}")) over ${#floors[@]} runs;" \
     "the game takes $(awk -v a="$game" -v b="$floor" 'BEGIN { printf "%.2f", a / b }') times the floor"
