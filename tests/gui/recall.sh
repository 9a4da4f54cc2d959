#!/usr/bin/env bash
# recall.sh PROGRAM: the Command window's history by the arrows, as by Page Up and Page Down. Up
# brings back the command before the one shown, Down the one after; past the oldest and past the
# newest the window is empty. In a text of several lines (a long line wrapped) the arrows first
# move between its lines: only Up on its first line brings back a command.
source "$(dirname "$0")/lib.sh"

shown() { sed -n 's/^@@ text: [a-z,]* *"\(.*\)" bounds=.*/\1/p' out.txt | tr '\n' '|'; }
run 'display 5' 'display 6' '@@ key Up' '@@ dump command' '@@ key Up' '@@ dump command' '@@ key Up' '@@ dump command' \
    '@@ key Down' '@@ dump command' '@@ key Down' '@@ dump command' '@@ key Down' '@@ dump command'
[ "$(shown)" = "display 6|display 5||display 6|||" ] || fail "Up, Up, Up, Down, Down, Down showed '$(shown)'"

long="display \"$(printf 'abcdefghij%.0s' $(seq 1 20))\""
run 'display 5' "@@ type $long" '@@ dump command'
lines=$(sed -n 's/^@@ text lines: \([0-9]*\) .*/\1/p' out.txt | head -1)
[ "${lines:-0}" -ge 3 ] || fail "the long line shows on ${lines:-0} lines, three or more expected"
ups=()
for _ in $(seq 2 "${lines:-1}"); do ups+=('@@ key Up'); done
run 'display 5' "@@ type $long" "${ups[@]}" '@@ dump command' '@@ key Up' '@@ dump command'
[ "$(shown)" = "${long//\"/\\\"}|display 5|" ] || fail "Up from the long line's last line to its first, then once more, showed '$(shown)'"
finish
