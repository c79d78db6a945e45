#!/usr/bin/env bash
# The message catalogue's tool (tools/po) on PO files a translator's editor
# could leave behind: each broken one is refused with its file and line and
# a failing exit code, never a crash; a good one is checked and made into a
# table; a missing, fuzzy or reordered translation fails the check.
set -uo pipefail
build=${1:?usage: po_tool.test.sh BUILD_DIR}
tool="$build/quorvath-po"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$tool" ] || fail "no $tool"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the tool; prints its exit code, keeps what it said in $work/said.
run() { "$tool" "$@" >"$work/said" 2>&1; echo $?; }

# The template: two messages, one of them a format.
cat >"$work/t.pot" <<'EOF'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

#: flow/title.cpp
msgid "はじめる"
msgstr ""

#, c-format
msgid "%sは%d歩"
msgstr ""
EOF
good='msgid "はじめる"
msgstr "Start"

#, c-format
msgid "%sは%d歩"
msgstr "%s: %d steps"'
printf '%s\n' "$good" >"$work/good.po"
[ "$(run check "$work/t.pot" "$work/good.po")" = 0 ] || fail "a good catalogue failed the check: $(cat "$work/said")"
[ "$(run table "$work/table.cpp" "$work/good.po")" = 0 ] || fail "a good catalogue made no table: $(cat "$work/said")"
grep -q 'kEnglishMessageCount = 2;' "$work/table.cpp" || fail "the table does not hold both messages: $(cat "$work/table.cpp")"

# Broken files: refused by both commands, with the line named, never a crash.
while IFS='|' read -r name line text; do
    printf '%b' "$text" >"$work/$name.po"
    for command in check table; do
        if [ $command = check ]; then code=$(run check "$work/t.pot" "$work/$name.po")
        else code=$(run table "$work/table.cpp" "$work/$name.po"); fi
        [ "$code" = 1 ] || fail "$name: '$command' exited with $code, not 1: $(cat "$work/said")"
        grep -q "$name.po:$line:" "$work/said" || fail "$name: '$command' did not name line $line: $(cat "$work/said")"
    done
done <<'EOF'
unclosed|1|msgid "abc\nmsgstr "x"\n
no-msgid|2|#: a\nmsgstr "x"\n
bad-escape|2|msgid "a"\nmsgstr "b\\q"\n
plural|2|msgid "a"\nmsgid_plural "as"\nmsgstr[0] "b"\n
stray|3|msgid "a"\nmsgstr "b"\nsomething\n
lone-quote|1|msgid "\n
EOF
# An empty reference comment and a file ending inside a string are read, not a crash.
printf '#:\n#\n%s\n"' "$good" >"$work/odd.po"
code=$(run check "$work/t.pot" "$work/odd.po")
[ "$code" -le 1 ] || fail "odd comments: the check crashed with $code: $(cat "$work/said")"

# What the check finds: a message without its translation, a fuzzy one,
# one whose %s and %d change order.
while IFS='|' read -r name what po; do
    printf '%b\n' "$po" >"$work/$name.po"
    [ "$(run check "$work/t.pot" "$work/$name.po")" = 1 ] || fail "$name passed the check"
    grep -q "$what" "$work/said" || fail "$name: not said as '$what': $(cat "$work/said")"
done <<'EOF'
missing|has no entry|msgid "はじめる"\nmsgstr "Start"
empty|not translated|msgid "はじめる"\nmsgstr "Start"\n\nmsgid "%sは%d歩"\nmsgstr ""
fuzzy|marked fuzzy|msgid "はじめる"\nmsgstr "Start"\n\n#, fuzzy, c-format\nmsgid "%sは%d歩"\nmsgstr "%s: %d steps"
reordered|differ|msgid "はじめる"\nmsgstr "Start"\n\nmsgid "%sは%d歩"\nmsgstr "%d steps of %s"
EOF
echo "broken catalogues refused with their line, a good one checked and tabled, faults in translations found"
