#!/usr/bin/env bash
# tools/check_format.sh in a repository of its own: badly formatted C++
# lines that a branch changes fail it, committed or not; the same lines
# formatted pass; an old badly formatted line the branch leaves alone is
# not held against it.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
command -v git-clang-format-14 >/dev/null || command -v git-clang-format >/dev/null ||
    { echo "SKIP: git-clang-format (Debian package clang-format) is needed"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
repo=$(mktemp -d)
trap 'rm -rf "$repo"' EXIT
mkdir -p "$repo/tools"
cp "$source_dir/tools/check_format.sh" "$repo/tools/"
cp "$source_dir/.clang-format" "$repo/"
cd "$repo" || exit 1
git init -q -b main . && git config user.email check@example.org && git config user.name check
printf 'int   old ( ) { return 1; }\n' >a.cpp
git add -A && git commit -qm start
git checkout -qb work
printf 'int   old ( ) { return 1; }\nint fresh() { return 2; }\n' >a.cpp
git commit -qam formatted
tools/check_format.sh >/dev/null 2>&1 || fail "a formatted change failed, or the old line was held against it"
printf 'int   old ( ) { return 1; }\nint fresh() { return 2; }\nint  bad (){return 3;}\n' >a.cpp
tools/check_format.sh >/dev/null 2>&1 && fail "an uncommitted badly formatted line passed"
git commit -qam bad
out=$(tools/check_format.sh 2>&1) && fail "a committed badly formatted line passed"
grep -q 'bad' <<<"$out" || fail "the failure does not show the line: $out"
printf 'int   old ( ) { return 1; }\nint fresh() { return 2; }\nint bad() { return 3; }\n' >a.cpp
git commit -qam mended
tools/check_format.sh >/dev/null 2>&1 || fail "the mended line still fails"
echo "changed lines badly formatted fail, committed or not; formatted ones and old lines pass"
