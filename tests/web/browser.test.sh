#!/usr/bin/env bash
# The browser build in a real headless Chromium (tests/web/browser.mjs):
# the headless runner of the desktop build the page's data came from draws
# the scenes to expect, playwright-core (from npm, once, into the build)
# drives Debian's chromium through them. Screenshots go to BUILD_WEB/shots/.
set -uo pipefail
web=${1:?usage: browser.test.sh BUILD_WEB}
web=$(cd "$web" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# The version this test was written against; the browser is the system's.
playwright=playwright-core@1.66.0

native=$(sed -n 's/^QUORVATH_NATIVE_BUILD:[A-Z]*=//p' "$web/CMakeCache.txt")
[ -x "$native/quorvath-sim" ] || fail "no headless runner in the desktop build '$native'"
[ -f "$web/quorvath.wasm" ] || fail "$web holds no browser build"
command -v node >/dev/null || fail "node is needed"

tools="$web/test-tools"
if [ ! -d "$tools/node_modules/playwright-core" ]; then
    command -v npm >/dev/null || fail "npm is needed to install $playwright"
    npm install --prefix "$tools" --no-audit --no-fund --no-save --silent "$playwright" ||
        fail "could not install $playwright"
fi

# The runner's frames of each scene at two or three moments: a game
# started at step 200, the opening news clicked away at step 420, the
# merchant called at step 600 and sent away at 760, the equip bar opened at
# step 900 and closed at 1040.
frames="$web/shots/runner"
rm -rf "$frames" && mkdir -p "$frames"
printf '%s\n' '200 click 170 240' '420 click 240 160' '600 click 445 245' '760 click 432 240' \
    '900 click 336 192' '1040 click 377 85' >"$frames/script.txt"
shots=()
for entry in 100:title-1 150:title-2 180:title-3 300:news-1 400:news-2 560:audience-1 590:audience-2 \
             700:shop-1 740:shop-2 960:equip-1 1000:equip-2; do
    shots+=(--shot "${entry%%:*}:$frames/${entry#*:}.png")
done
(cd "$native" && ./quorvath-sim --seed 1 --steps 1000 --script "$frames/script.txt" "${shots[@]}" >/dev/null) ||
    fail "the headless runner could not draw the scenes"

NODE_PATH="$tools/node_modules" node "$here/browser.mjs" "$web" "$frames" "$web/shots"
