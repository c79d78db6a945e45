#!/usr/bin/env bash
# One whole autoplayed game, from start-up to the title after its end, to be
# listened to and looked at: its capture (game-SEED.wav), its loudness
# figures from our meter and from ffmpeg's ebur128 filter (game-SEED.txt),
# and its spectrogram over its levels (game-SEED.png). Installs ffmpeg when
# it is missing (QUORVATH_FFMPEG=0 leaves ffmpeg out).
#
#   tools/loudness/whole_game.sh [BUILD_DIR] [SEED] [OUT_DIR]
#   tools/loudness/whole_game.sh build 1 build/loudness
set -euo pipefail
build="${1:-build}"
seed="${2:-1}"
out="${3:-$build/loudness}"
max_steps=36000  # the headless capture's limit: ten minutes

for tool in quorvath-sim quorvath-loudness; do
    if [ ! -x "$build/$tool" ]; then
        echo "no $build/$tool: build first (cmake -S . -B $build && cmake --build $build -j8)" >&2
        exit 2
    fi
done
mkdir -p "$out"

# The game's length, found by a quick run that neither paints nor renders
# sound: the first step back on the title once the game has an outcome.
steps="$("$build/quorvath-sim" --seed "$seed" --autoplay --steps "$max_steps" --no-pixels --silent --trace 10 |
    awk '!found && /outcome=(victory|defeat)/ && / scene=Title / { sub("step=", "", $1); print $1; found = 1 }')"
if [ -z "$steps" ]; then
    echo "the game of seed $seed does not end within $max_steps steps; try another seed" >&2
    exit 1
fi
outcome="$("$build/quorvath-sim" --seed "$seed" --autoplay --steps "$steps" --no-pixels \
    --audio "$out/game-$seed.wav" | grep -o 'outcome=[a-z]*')"

{
    echo "seed $seed: $steps steps ($outcome), $out/game-$seed.wav"
    echo "quorvath-loudness:"
    "$build/quorvath-loudness" "$out/game-$seed.wav" --plot "$out/game-$seed.png" \
        --title "A whole autoplayed game: seed $seed, $steps steps, ${outcome#outcome=}"
} >"$out/game-$seed.txt"

if [ "${QUORVATH_FFMPEG:-1}" != 0 ]; then
    if ! command -v ffmpeg >/dev/null; then
        sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        echo "Installing: ffmpeg (for its ebur128 meter)" >&2
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq ffmpeg >&2
    fi
    {
        echo "ffmpeg ebur128:"
        # The filter logs every 100 ms, then its summary last.
        ffmpeg -nostats -hide_banner -i "$out/game-$seed.wav" -af ebur128=peak=true -f null - 2>&1 |
            awk '/Summary:/ { block = "" } { block = block $0 "\n" } END { printf "%s", block }' |
            grep -E '^ +(I|LRA|Peak):' |
            awk '{ printf "%s%s %s %s", (NR > 1 ? " " : ""), $1, $2, $3 } END { print "" }'
    } >>"$out/game-$seed.txt"
fi
cat "$out/game-$seed.txt"
echo "picture: $out/game-$seed.png"
