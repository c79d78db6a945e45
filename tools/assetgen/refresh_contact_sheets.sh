#!/usr/bin/env bash
# Builds the contact sheets and copies them into docs/art/ for the README.
#   tools/assetgen/refresh_contact_sheets.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-build}"
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G "Unix Makefiles"
fi
cmake --build "$build" --target contact_sheets -j8
mkdir -p docs/art
cp "$build"/contact/*.png docs/art/
echo "contact sheets copied to docs/art/:"
ls docs/art/*.png
