#!/usr/bin/env bash
# The C++ lines changed since main's merge base (on main itself, since the
# last commit), including what is not yet committed, formatted as
# .clang-format says. Prints what clang-format would change and fails if
# anything. Only the changed lines are held to it: older code is formatted
# when it is next changed.
#   tools/check_format.sh [BASE]
set -uo pipefail
cd "$(dirname "$0")/.."
git rev-parse --git-dir >/dev/null 2>&1 || { echo "format: not a git checkout; not checked"; exit 0; }
formatter=$(command -v git-clang-format-14 || command -v git-clang-format) ||
    { echo "format: git-clang-format (Debian package clang-format) is missing" >&2; exit 1; }
# A branch: what it has that main has not. Main itself (or no main): its
# last commit. A branch main has taken in whole: what is not yet committed.
base=${1:-}
if [ -z "$base" ]; then
    head=$(git rev-parse HEAD)
    main=$(git rev-parse --verify -q main || true)
    if [ -z "$main" ] || [ "$main" = "$head" ]; then
        base=$(git rev-parse -q --verify HEAD~1 || echo "$head")
    else
        base=$(git merge-base HEAD main 2>/dev/null || echo "$head")
    fi
fi
binary=$(command -v clang-format-14 || command -v clang-format)
out=$("$formatter" --binary "$binary" --diff --extensions c,cc,cpp,h,hpp "$base" -- 2>&1)
if grep -q '^diff ' <<<"$out" || grep -q '^[-+]' <<<"$out"; then
    echo "format: the changed C++ lines since $(git rev-parse --short "$base") are not formatted as .clang-format says:" >&2
    echo "$out" >&2
    echo "format: '$formatter --binary $binary $base' formats them" >&2
    exit 1
fi
echo "format: the C++ lines changed since $(git rev-parse --short "$base") are formatted"
